// The sidebar switchers: the project family, a version's topic rows, its API header rows and groups.
// Rows are made by writing the same layer paths for each row and rendering the row component on its own.
#include "lumora/static_web/html_text.h"
#include "site/pages/json_fields.h"
#include "site/pages/site_page_renderer.h"

namespace Quillmark {

namespace {

const char* const TOPIC = "Site Doc Topic";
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
        entries.push_back(
            {list_entry_id(href), {{"label", text_of(item, label_key.c_str())}, {"href", prefix + href}}});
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

std::string sidebar_name(const std::string& name) {
    if (name.size() <= SIDEBAR_NAME_BYTES) return name;
    // The arguments of arguments go first: "formatter<std::basic_string<Char, Traits>, Char>" keeps its own
    // arguments and loses theirs.
    std::string shorter;
    int depth = 0;
    for (char c : name) {
        if (c == '<' && ++depth == 2) {
            shorter += "<\xE2\x80\xA6";
            continue;
        }
        if (c == '>' && depth > 0 && depth-- == 2) {
            shorter += '>';
            continue;
        }
        if (depth < 2) shorter += c;
    }
    if (shorter.size() <= SIDEBAR_NAME_BYTES) return shorter;
    // Cut on a character's first byte, never inside a UTF-8 sequence.
    std::size_t cut = SIDEBAR_NAME_BYTES - 3;
    while (cut > 0 && (static_cast<unsigned char>(shorter[cut]) & 0xC0) == 0x80) --cut;
    return shorter.substr(0, cut) + "\xE2\x80\xA6";
}

namespace {

// An attribute value that needs no quotes: nothing that ends or confuses an unquoted value.
bool plain_attribute_value(const std::string& value) {
    if (value.empty()) return false;
    for (unsigned char c : value)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '_' ||
              c == '-' || c == '~' || c == '/' || c == '#' || c == '%' || c == '+'))
            return false;
    return true;
}

// Element text with "&" and "<" as character references: nothing else can start markup in it.
void put_name_text(std::string& out, const std::string& text) {
    for (char c : text) {
        if (c == '&')
            out += "&amp;";
        else if (c == '<')
            out += "&lt;";
        else
            out += c;
    }
}

// One entry of the API list: a link with the name, shortened with the whole name as its tooltip. An entry
// is repeated on every page of its version, so it is written with no byte it can do without.
void put_api_link(std::string& out, const json& item, const char* name_key, const std::string& prefix, bool is_struct) {
    const std::string name = text_of(item, name_key);
    const std::string shown = sidebar_name(name);
    const std::string href = Lumora::safe_url(prefix + text_of(item, "href"), false);
    out += is_struct ? "<a class=s href=" : "<a href=";
    if (plain_attribute_value(href))
        out += href;
    else
        out += '"' + Lumora::escape_html_attribute(href) + '"';
    if (shown != name) out += " title=\"" + Lumora::escape_html_attribute(name) + '"';
    out += '>';
    put_name_text(out, shown);
    out += "</a>";
}

// The types of a header (or the ungrouped ones) as one line of links; empty for none.
void put_api_types(std::string& out, const json& types, const std::string& prefix) {
    std::string links;
    for (const json& type : types)
        if (type.is_object()) put_api_link(links, type, "name", prefix, text_of(type, "kind") == "struct");
    if (!links.empty()) out += "<p>" + links + "</p>\n";
}

}  // namespace

std::string SitePageRenderer::render_api_headers(const json& headers, const json& types, const std::string& prefix) {
    if (!ready()) return {};
    // Written as plain markup, not rendered row by row: every page of a version carries the whole list, so
    // an entry is a link and nothing else, styled by the site stylesheet through the list's one class.
    std::string rows;
    for (const json& header : headers) {
        if (!header.is_object()) continue;
        put_api_link(rows, header, "name", prefix, false);
        rows += '\n';
        put_api_types(rows, member_of(header, "types"), prefix);
    }
    put_api_types(rows, types, prefix);
    if (rows.empty()) return {};
    return std::string("<div class=\"") + API_LIST_CLASS + "\">\n" + rows + "</div>\n";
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
