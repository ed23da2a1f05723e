// The sidebar switchers: the project family, a version's topic rows, its API header rows and groups.
// Rows are made by writing the same layer paths for each row and rendering the row component on its own.
#include "site/pages/json_fields.h"
#include "site/pages/site_page_renderer.h"

namespace Quillmark {

namespace {

const char* const TOPIC = "Site Doc Topic";
const char* const HEADER = "Site API Header";
const char* const TYPES = "Site API Types";
const char* const GROUP = "Site API Group";

}  // namespace

std::string list_entry_id(const std::string& text) {
    std::string id;
    id.reserve(text.size());
    for (char c : text) {
        if (c == '%')
            id += "%25";
        else if (c == '/')
            id += "%2F";
        else
            id += c;
    }
    return id;
}

std::vector<Lumora::ListEntry> make_link_entries(const json& items, const std::string& label_key,
                                                 const std::string& prefix) {
    std::vector<Lumora::ListEntry> entries;
    for (const json& item : items) {
        if (!item.is_object()) continue;
        const std::string href = text_of(item, "href");
        entries.push_back({list_entry_id(href), {{"label", text_of(item, label_key.c_str())}, {"href", prefix + href}}});
    }
    return entries;
}

std::vector<Lumora::ListEntry> make_api_item_entries(const json& items, const std::string& prefix) {
    std::vector<Lumora::ListEntry> entries;
    for (const json& item : items) {
        if (!item.is_object()) continue;
        const std::string href = text_of(item, "href");
        entries.push_back({list_entry_id(href),
                           {{"label", text_of(item, "name")},
                            {"href", prefix + href},
                            {"kind", text_of(item, "kind") == "struct" ? "Struct" : "Class"}}});
    }
    return entries;
}

std::vector<std::string> list_item_paths(const std::string& base, const json& items) {
    std::vector<std::string> paths;
    for (const json& item : items) {
        const std::string href = item.is_object() ? text_of(item, "href") : std::string();
        if (!href.empty()) paths.push_back(base + "/" + list_entry_id(href));
    }
    return paths;
}

void SitePageRenderer::fill_family_switcher(const std::string& switcher, const json& project) {
    if (!app) return;
    const json& family = member_of(project, "family");
    const bool shown = family.is_array() && !family.empty();
    app->set_visible(switcher, shown);
    if (!shown) {
        app->set_list("familyMembers", {});
        return;
    }
    const std::string current = page_path_of(project);
    Lumora::ListEntries members;
    for (const json& member : family) {
        if (!member.is_object()) continue;
        const std::string url_path = text_of(member, "url_path");
        FieldMap fields{{"label", text_of(member, "label")}, {"href", "/" + url_path + ".html"}};
        put_if_not_empty(fields, "tagline", text_of(member, "tagline"));
        put_if_not_empty(fields, "logo", text_of(member, "logo"));
        if (url_path == current) fields["active"] = "1";
        members.push_back({list_entry_id(url_path), std::move(fields)});
    }
    app->set_list("familyMembers", std::move(members));

    const std::string head = switcher + "/Switcher Header/Current";
    const std::string logo = text_of(project, "logo");
    app->set_source(head + "/Current Logo", logo);
    app->set_visible(head + "/Current Logo", !logo.empty());
    app->set_text_override(head + "/Current Texts/Current Title",
                           or_else(text_of(project, "family_label"), text_of(project, "name")));
    set_text(head + "/Current Texts/Current Tagline", text_of(project, "tagline"));
}

std::string SitePageRenderer::render_doc_topics(const json& version, const std::string& prefix, bool with_sections) {
    if (!ready()) return {};
    const std::string topic = TOPIC;
    static const json NO_SECTIONS;
    std::string rows;
    for (const json& item : member_of(version, "topics")) {
        if (!item.is_object()) continue;
        const json& sections = with_sections ? member_of(item, "sections") : NO_SECTIONS;
        app->set_text_override(topic + "/Topic Row/Row Label", text_of(item, "label"));
        app->set_href_override(topic + "/Topic Row", prefix + text_of(item, "href"));
        app->set_list("topicSections", make_link_entries(sections, "label", prefix));
        app->set_visible(topic + "/Topic Sections", !sections.empty());
        rows += render_component(topic);
        emit_selection_css("doctopic", {topic});
    }
    if (rows.empty()) return {};
    set_text("Site Doc Topics/Rows", rows);
    return render_component("Site Doc Topics");
}

std::string SitePageRenderer::fill_api_switcher(const json& version, const std::string& prefix) {
    std::string html = render_api_headers(member_of(version, "api_headers"), member_of(version, "api_types"), prefix);
    for (const json& group : member_of(version, "api_groups")) html += render_api_group(group, prefix);
    return html;
}

std::string SitePageRenderer::render_api_headers(const json& headers, const json& types, const std::string& prefix) {
    if (!ready()) return {};
    const std::string header_component = HEADER;
    std::string rows;
    for (const json& header : headers) {
        if (!header.is_object()) continue;
        const json& header_types = member_of(header, "types");
        app->set_text_override(header_component + "/Header Row/Row Label", text_of(header, "name"));
        app->set_href_override(header_component + "/Header Row", prefix + text_of(header, "href"));
        app->set_list("apiTypes", make_api_item_entries(header_types, prefix));
        app->set_visible(header_component + "/Types", !header_types.empty());
        rows += render_component(header_component);
        std::vector<std::string> paths = list_item_paths(header_component + "/Types", header_types);
        paths.push_back(header_component + "/Header Row");
        emit_selection_css("apirow", paths);
    }
    if (!types.empty()) {
        app->set_list("apiTypes", make_api_item_entries(types, prefix));
        rows += render_component(TYPES);
        emit_selection_css("apirow", list_item_paths(TYPES, types));
    }
    if (rows.empty()) return {};
    set_text("Site API Headers/Rows", rows);
    return render_component("Site API Headers");
}

std::string SitePageRenderer::render_api_group(const json& group, const std::string& prefix) {
    if (!ready() || !group.is_object()) return {};
    std::string inner = render_api_headers(member_of(group, "headers"), json::array(), prefix);
    for (const json& subgroup : member_of(group, "groups")) inner += render_api_group(subgroup, prefix);
    // Written only now: the subgroups wrote the same paths.
    const std::string component = GROUP;
    app->set_text_override(component + "/Switcher Header/Header Label", text_of(group, "name"));
    set_text(component + "/Switcher Options/Tray/Blocks", inner);
    return render_component(component);
}

}  // namespace Quillmark
