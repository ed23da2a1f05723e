// The chrome every page shares: footer, separator and settings menu once per run, the titlebar per page,
// and the project and social cards for the components rendered later.
#include <string_view>

#include "lumora/core/number_text.h"
#include "site/pages/json_fields.h"
#include "site/pages/site_page_renderer.h"

namespace Quillmark {

namespace {

const double DEFAULT_LOGO_HEIGHT = 25;
const char* const BAR = "Site Titlebar/Bar";

std::vector<FieldMap> project_maps(const json& projects) {
    std::vector<FieldMap> maps;
    for (const json& project : projects) {
        // A family member is listed by its family; a project without a slug has no page to link to.
        if (!project.is_object() || project.contains("parent_slug")) continue;
        const std::string slug = text_of(project, "slug");
        if (slug.empty()) continue;
        // The address is built from the slug: "acme" gives "/acme.html".
        FieldMap fields{{"href", "/" + slug + ".html"}, {"title", text_of(project, "name")}};
        put_if_not_empty(fields, "logo", text_of(project, "logo"));
        put_if_not_empty(fields, "desc", text_of(project, "tagline"));
        maps.push_back(std::move(fields));
    }
    return maps;
}

// Keeps each social that is an object, in the order of the data. The icon and user name are left
// out of the fields when empty, and the external icon needs a flag that is a JSON true.
std::vector<FieldMap> social_maps(const json& socials) {
    std::vector<FieldMap> maps;
    for (const json& social : socials) {
        if (!social.is_object()) continue;
        FieldMap fields{{"href", text_of(social, "url")}, {"title", text_of(social, "label")}};
        put_if_not_empty(fields, "logo", text_of(social, "icon"));
        put_if_not_empty(fields, "desc", text_of(social, "username"));
        if (flag_of(social, "external")) fields["external_icon"] = EXTERNAL_LINK_ICON;
        maps.push_back(std::move(fields));
    }
    return maps;
}

// The type is tested as well because empty() is false for a plain string or number, which would
// otherwise pass as a filled list.
bool is_non_empty_array(const json& value) { return value.is_array() && !value.empty(); }

// The leading number of the text (leading blanks skipped); the default when there is none or it is not above 0.
double logo_height_of(const std::string& text) {
    // "40px" gives 40, while "0", "-3" and "tall" give the default of 25.
    double number = 0;
    return Lumora::read_leading_number(text, number) && number > 0 ? number : DEFAULT_LOGO_HEIGHT;
}

}  // namespace

// The keys follow the position in the list, from "card0" on, so they are unique within it.
Lumora::ListEntries make_numbered_cards(const std::vector<FieldMap>& maps) {
    Lumora::ListEntries entries;
    entries.reserve(maps.size());
    for (std::size_t i = 0; i < maps.size(); ++i) entries.push_back({"card" + std::to_string(i), maps[i]});
    return entries;
}

// Puts two cards in one entry, for components that lay cards out in rows of two. The prefix keeps
// their fields apart in the one map: the titles become "left_title" and "right_title".
Lumora::ListEntries make_entry_pairs(const std::vector<FieldMap>& maps) {
    Lumora::ListEntries entries;
    // The index counts pairs, so the left card is at 2 * i and the right one after it. Five cards
    // give three entries, and the last has no right fields.
    for (std::size_t i = 0; 2 * i < maps.size(); ++i) {
        Lumora::ListEntry entry{"pair" + std::to_string(i), {}};
        for (const auto& [key, value] : maps[2 * i]) entry.fields["left_" + key] = value;
        if (2 * i + 1 < maps.size())
            for (const auto& [key, value] : maps[2 * i + 1]) entry.fields["right_" + key] = value;
        entries.push_back(std::move(entry));
    }
    return entries;
}

// Must run before any page is rendered: it stores the configuration and the footer, separator and
// settings HTML, and registers the card lists. The page methods only read these, so a change to
// the configuration needs another call.
void SitePageRenderer::render_chrome(const json& config) {
    if (!ready()) return;
    site_config = config;

    Lumora::ListEntries links;
    for (const json& link : member_of(config, "footer_links")) {
        if (!link.is_object()) continue;
        // The number is the count of links kept so far, so a skipped item leaves no gap in the
        // keys.
        links.push_back({"link" + std::to_string(links.size()),
                         {{"label", text_of(link, "label")}, {"href", text_of(link, "href")}}});
    }
    app->set_list("footerLinks", std::move(links));
    app->set_text_override("Site Footer/Links Row/Copyright", text_of(config, "copyright"));

    // Makes the component the root before building the tree from it. A component that does not
    // exist gives an empty text, so the pages go without that part.
    auto emit_once = [this](const char* component) {
        app->set_root(component);
        return has_component(component) ? emitter->emit_html(build_tree()) : std::string();
    };
    footer_html = emit_once("Site Footer");
    separator_html = emit_once("Site Separator");

    // Both states are set before the menu is rendered, so that its HTML already has these tabs
    // selected.
    app->toggle_state("Site Settings Menu/Sidebar/Appearance Tab", "Selected");
    app->toggle_state("Site Settings Menu/Appearance Settings/Appearance Tabs/Theme Tab", "Selected");
    settings_html = render_responsive("Site Settings Menu", "settings");

    // The same maps are registered twice, as single cards and as pairs, so both kinds of list show
    // the same entries in the same order.
    const std::vector<FieldMap> projects = project_maps(member_of(config, "projects"));
    const std::vector<FieldMap> socials = social_maps(member_of(config, "socials"));
    app->set_list("projectCards", make_numbered_cards(projects));
    app->set_list("socialCards", make_numbered_cards(socials));
    app->set_list("projectPairs", make_entry_pairs(projects));
    app->set_list("socialPairs", make_entry_pairs(socials));

    // Registers the titlebar's classes and variants with a page tab present, whatever the first page is.
    render_titlebar({true, "Page", "projects", "/images/logo_quillmark.svg", "/", "/"});
}

// Fills the bar for one page from the tab given and from site_config, and returns its HTML with
// the separator after it. Without a tab the brand is marked as the active one instead.
std::string SitePageRenderer::render_titlebar(const PageTab& tab) {
    if (!ready()) return {};
    const std::string bar = BAR;
    Lumora::ListEntries page_tab;
    if (tab.show) {
        FieldMap fields{{"label", tab.label}, {"href", tab.href}, {"close_href", tab.close_href}};
        put_if_not_empty(fields, "icon", tab.icon);
        put_if_not_empty(fields, "logo", tab.logo);
        page_tab.push_back({"tab", std::move(fields)});
    }
    // Set even when the list is empty, as otherwise the tab of the page rendered before would
    // remain.
    app->set_list("pageTab", std::move(page_tab));
    app->set_visible(bar + "/Projects Button", is_non_empty_array(member_of(site_config, "projects")));
    app->set_visible(bar + "/Socials Button", is_non_empty_array(member_of(site_config, "socials")));

    const json& branding = member_of(site_config, "branding");
    const std::string logo_path = text_of(branding, "logo_path");
    const std::string logo = bar + "/Brand Tab/Brand Logo";
    app->set_source(logo, logo_path);
    app->set_visible(logo, !logo_path.empty());
    // An absent height is read as "25", and a text without a number above 0 also ends as the
    // default, so the override is always above 0.
    app->set_height_override(logo, logo_height_of(text_of(branding, "logo_height", "25")));
    set_text(bar + "/Brand Tab/Brand Text", text_of(branding, "tab_text"));

    std::string html = render_responsive("Site Titlebar", "titlebar");
    if (!tab.show) {
        // The class is put in front of those in the first class attribute of the HTML: class="x"
        // becomes class="ul-brand-active x". The blank at its end keeps the two names apart.
        const std::string_view opening = "class=\"";
        std::size_t at = html.find(opening);
        if (at != std::string::npos) html.insert(at + opening.size(), "ul-brand-active ");
    }
    return html + separator_html;
}

}  // namespace Quillmark
