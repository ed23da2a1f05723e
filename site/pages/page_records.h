// The records that the site builder hands the page renderer: a page's tab in the titlebar and the prepared
// sections of the home page. Plain data, so that the builder's files need not see the framework.
#pragma once

#include <cstdint>
#include <string>

namespace Quillmark {

// The page tab of the titlebar.
struct PageTab {
    bool show = false;
    std::string label;
    std::string icon;  // icon name; may be empty
    std::string logo;  // image path; may be empty
    std::string href;
    std::string close_href;
};

enum class HomeSectionKind : std::int32_t { Description = 0, Projects = 1, Socials = 2, Custom = 3 };

// One prepared section of the home page; the projects and socials sections are built by the home page itself.
struct HomeSection {
    HomeSectionKind kind = HomeSectionKind::Description;
    std::string html;
};

}  // namespace Quillmark
