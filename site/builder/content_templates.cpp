// The site's own page templates: the content folder rendered into the output folder, the home page among them.
#include "site/builder/site_builder.h"
#include "site/pages/site_page_renderer.h"

#include <array>
#include <filesystem>
#include <string_view>

namespace fs = std::filesystem;

namespace Quillmark {

namespace {

// Folders and files of the content folder that other steps render.
const std::array<std::string_view, 4> OWNED_FOLDERS = {"__project__/", "__page__/", "__policy__/", "includes/"};
const std::array<std::string_view, 2> MENU_INCLUDES = {"projects.html", "socials.html"};

bool owned_by_another_step(const std::string& relative) {
    for (std::string_view folder : OWNED_FOLDERS)
        if (relative.compare(0, folder.size(), folder) == 0) return true;
    for (std::string_view menu : MENU_INCLUDES)
        if (relative == menu) return true;
    return false;
}

// guide/index.html is written as guide.html; the content folder's own index.html stays.
std::string output_path_of(const std::string& relative) {
    const std::string_view index = "/index.html";
    if (relative.size() > 11 && relative.compare(relative.size() - index.size(), index.size(), index) == 0)
        return relative.substr(0, relative.size() - index.size()) + ".html";
    return relative;
}

}  // namespace

std::string SiteBuilder::home_title() const {
    if (const json* pages = object_member(config, "pages"); pages && pages->contains("home_title"))
        return string_member(*pages, "home_title");
    if (config.is_object() && config.contains("title")) return string_member(config, "title");
    return "Home";
}

bool SiteBuilder::render_page(const std::string& template_name, const std::string& page_path, const json& extras) {
    const auto html = render_page_html(template_name, extras);
    if (!html) return false;
    const auto page = output_page_path(page_path);
    return page && write_page(*page, *html);
}

void SiteBuilder::render_content_templates() {
    const fs::path content = content_dir();
    if (!fs::exists(content)) {
        log.error("Content templates not found: " + content.string());
        return;
    }
    const json extras_table = {{"index.html", {{"page", {{"title", home_title()}}}}}};
    int count = 0;
    for (const auto& entry : fs::recursive_directory_iterator(content)) {
        if (!entry.is_regular_file()) continue;
        // Lexically from the walk root: a linked template is still named by where it sits in the folder.
        const std::string relative = entry.path().lexically_relative(content).generic_string();
        if (owned_by_another_step(relative) || entry.path().extension() != ".html") continue;
        json extras = extras_table.contains(relative) ? extras_table[relative] : json();
        if (renderer && relative == "index.html")
            extras["ul"] = page_chrome(renderer->render_titlebar(PageTab{}), renderer->render_home_page(home_sections),
                                       "", "");
        render_page(relative, output_path_of(relative), extras);
        ++count;
    }
    log.info("Content: " + std::to_string(count) + " pages");
}

}  // namespace Quillmark
