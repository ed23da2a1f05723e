// Pages whose content is ready HTML: the home page, content and policy pages, a family's index page.
#include "site/pages/json_fields.h"
#include "site/pages/site_page_renderer.h"

namespace Quillmark {

// Joins the sections in the order given, then fills the page around them. Projects and socials
// sections ignore their own html and are rendered here. The title fallback and the footer come
// from site_config and footer_html, which render_chrome sets, so that must have run first.
std::string SitePageRenderer::render_home_page(const std::vector<HomeSection>& sections) {
    if (!ready()) return {};
    std::string html;
    for (const HomeSection& section : sections) {
        switch (section.kind) {
        case HomeSectionKind::Description:
        case HomeSectionKind::Custom: html += section.html; break;
        case HomeSectionKind::Projects:
            html += render_responsive("Site Home Sections/Projects Section", "home-projects");
            break;
        case HomeSectionKind::Socials:
            html += render_responsive("Site Home Sections/Socials Section", "home-socials");
            break;
        }
    }
    // Every page has one main heading: the home title, unless a section of the site's own brings one.
    std::string title;
    // The search runs over the joined text, so a heading that comes from the projects or socials
    // section counts as well. When one is found the title stays empty.
    if (html.find("<h1") == std::string::npos) {
        const json& pages = member_of(site_config, "pages");
        // An empty text counts as absent at each step: an empty home_title with the site title
        // "Acme" gives "Acme", and "Home" is used only when both are missing.
        title = or_else(text_of(pages, "home_title"), or_else(text_of(site_config, "title"), "Home"));
    }
    set_text("Site Home Page/Column/Home Title", title);
    set_text("Site Home Page/Column/Sections", html);
    set_text("Site Home Page/Column/Footer", footer_html);
    return render_responsive("Site Home Page", "home");
}

std::string SitePageRenderer::render_content_page(const std::string& body_html, const std::string& sidebar_html) {
    if (!ready()) return {};
    set_text("Site Content Page/Page/Sidebar", sidebar_html);
    set_text("Site Content Page/Page/Sections/Body", body_html);
    set_text("Site Content Page/Footer", footer_html);
    return render_responsive("Site Content Page", "content");
}

// The members become pairs for the list, the project itself fills the section head, and the body
// and footer are set before the one render at the end.
std::string SitePageRenderer::render_family_page(const json& project, const std::string& body_html) {
    if (!ready()) return {};
    std::vector<FieldMap> members;
    // Iterating a null value runs no steps, so a project without a family gives an empty list. A
    // plain value would be visited once as its own element, which the object test skips.
    for (const json& member : member_of(project, "family")) {
        if (!member.is_object()) continue;
        FieldMap fields{{"href", "/" + text_of(member, "url_path") + ".html"}, {"title", text_of(member, "label")}};
        if (std::string logo = text_of(member, "logo"); !logo.empty()) fields["logo"] = logo;
        if (std::string tagline = text_of(member, "tagline"); !tagline.empty()) fields["desc"] = tagline;
        members.push_back(std::move(fields));
    }
    // Two members share one entry: three members give "pair0" with left and right fields and
    // "pair1" with left fields only.
    app->set_list("familyPairs", make_entry_pairs(members));

    const std::string head = "Site Family Page/Page/Sections/Family Section/Family Panel/Section Head";
    const std::string logo = text_of(project, "logo");
    app->set_source(head + "/Family Logo", logo);
    app->set_visible(head + "/Family Logo", !logo.empty());
    app->set_text_override(head + "/Family Title", text_of(project, "name"));

    set_text("Site Family Page/Page/Sections/Body", body_html);
    set_text("Site Family Page/Footer", footer_html);
    return render_responsive("Site Family Page", "family");
}

}  // namespace Quillmark
