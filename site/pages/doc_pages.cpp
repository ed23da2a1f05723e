// The frame of a published version's pages, split around its content, and the project's docs index with
// one block of topic and API rows per version.
#include <cstring>

#include "lumora/static_web/html_text.h"
#include "site/pages/json_fields.h"
#include "site/pages/site_page_renderer.h"

namespace Quillmark {

namespace {

const char* const DOC_PAGE = "Site Doc Page";
const char* const DOCS_INDEX = "Site Docs Index Page";
const char* const VERSION_OPTIONS = "/Version Switcher/Switcher Options/Version Options/";
const char* const BLOCKS = "/Switcher Options/Tray/Blocks";

// The docs index passes a null version, which counts as not archived.
bool is_archived(const json* version) { return version && text_of(*version, "status") == "archived"; }

// The block that carries the version's id is where a link to the index with the version as its fragment
// leads (the versions page's links do).
std::string version_block(const char* block_class, const std::string& label, bool shown, const std::string& rows,
                          bool with_id) {
    // The label is escaped because it stands inside a quoted attribute, where a quote in it would
    // end the value early.
    std::string block =
        std::string("<div class=\"") + block_class + "\" data-version=\"" + escape_html_basic(label) + '"';
    // An id must be unique in a page, so the caller asks for it on only one of the two blocks that
    // a version gets. An empty label gets none.
    if (with_id && !label.empty()) block += " id=\"" + escape_html_basic(label) + '"';
    if (!shown) block += " hidden";
    return block + ">\n" + rows + "</div>\n";
}

}  // namespace

// The same four references as the emitter's attribute escape; apostrophes and other bytes pass.
std::string escape_html_basic(const std::string& text) { return Lumora::escape_html_attribute(text); }

// Cuts at the first marker and drops the marker itself: "head", marker, "tail" gives the pair
// "head" and "tail". Without a marker the whole text is the first part and the second is empty.
std::pair<std::string, std::string> split_doc_html(const std::string& html) {
    const std::size_t marker_size = std::strlen(DOC_CONTENT_MARKER);
    const std::size_t at = html.size() < marker_size ? std::string::npos : html.find(DOC_CONTENT_MARKER);
    if (at == std::string::npos) return {html, std::string()};
    return {html.substr(0, at), html.substr(at + marker_size)};
}

// Fills the switchers and the column for this version, renders the whole page once, and cuts the
// result where fill_doc_column put the marker. The caller gets the HTML before and after the
// content and places the content between them.
std::pair<std::string, std::string> SitePageRenderer::render_doc_page(const json& project, const json& version) {
    if (!ready()) return {};
    const std::string sidebar = std::string(DOC_PAGE) + "/Body/Doc Sidebar";
    fill_family_switcher(sidebar + "/Switcher", project);
    fill_doc_switchers(sidebar, project, &version);
    fill_doc_column(DOC_PAGE, project, &version);
    const std::string html = render_responsive(DOC_PAGE, "doc-page");

    std::vector<std::string> options;
    // These paths must match the entries that fill_doc_switchers put in the "versionOptions" list,
    // so both build the key with list_entry_id from the label and both skip a version without one.
    for (const json& item : member_of(project, "versions"))
        if (std::string label = text_of(item, "label"); !label.empty())
            options.push_back(sidebar + VERSION_OPTIONS + list_entry_id(label));
    emit_selection_css("version", options);
    return split_doc_html(html);
}

// Uses the same helpers as a version's page, but the null version makes them build the index form:
// blocks for each version, no archived banner, and a prompt where the content would be.
std::string SitePageRenderer::render_docs_index_page(const json& project) {
    if (!ready()) return {};
    const std::string sidebar = std::string(DOCS_INDEX) + "/Body/Doc Sidebar";
    fill_family_switcher(sidebar + "/Switcher", project);
    fill_doc_switchers(sidebar, project, nullptr);
    fill_doc_column(DOCS_INDEX, project, nullptr);
    const std::string html = render_responsive(DOCS_INDEX, "docs-index");

    const json& versions = member_of(project, "versions");
    // The comparison with the end comes before the first element is read, so an absent or empty
    // list emits nothing. Only the first version's option is passed on, and only if it has a
    // label.
    if (auto first = versions.begin(); first != versions.end())
        if (std::string label = text_of(*first, "label"); !label.empty())
            emit_selection_css("version", {sidebar + VERSION_OPTIONS + list_entry_id(label)});
    return html;
}

void SitePageRenderer::fill_doc_column(const std::string& component, const json& project, const json* version) {
    if (!app) return;
    const std::string column = component + "/Body/Doc Column";
    const std::string sections = column + "/Page/Sections";
    fill_archived_banner(sections, project, version);
    // On a version's page the marker stands in for the content and is where split_doc_html cuts.
    // The index has no content, so it gets an empty text and the prompt instead.
    set_text(sections + "/Content", version ? DOC_CONTENT_MARKER : "");
    app->set_visible(sections + "/Select Prompt", !version);
    set_text(column + "/Footer", footer_html);
}

// Sets the banner's visibility on both paths, because the app object is used for one page after
// another and may still show the banner of an earlier archived version.
void SitePageRenderer::fill_archived_banner(const std::string& sections, const json& project, const json* version) {
    if (!app) return;
    const std::string banner = sections + "/Archived Banner";
    // Past this test the version is not null, since is_archived is false for null; the texts below
    // rely on that.
    if (!is_archived(version)) {
        app->set_visible(banner, false);
        return;
    }
    app->set_visible(banner, true);
    const std::string latest = text_of(project, "latest_label");
    // For the project "Acme", version "1.2" and latest label "2.0" this reads "Acme 1.2 is
    // archived. The latest version is 2.0."
    app->set_text_override(banner + "/Banner Text", text_of(project, "name") + " " + text_of(*version, "label") +
                                                        " is archived. The latest version is " + latest + ".");
    app->set_text_override(banner + "/Banner Link/Link Label", "Read the " + latest + " docs");
    // Without a page path the link would lead to "//docs/", another host: the banner keeps its text only.
    const std::string page_path = page_path_of(project);
    const std::string link = banner + "/Banner Link";
    // A page path of "tools/acme" gives "/tools/acme/docs/".
    app->set_href_override(link, page_path.empty() ? std::string() : "/" + page_path + "/docs/");
    app->set_visible(link, !page_path.empty());
}

// Fills the version options, then the topics and API switchers in one of two ways. With a version
// they hold that version's rows alone; without one they hold a block per version, of which the
// shown one starts visible.
void SitePageRenderer::fill_doc_switchers(const std::string& sidebar, const json& project, const json* version) {
    if (!ready()) return;
    const json& versions = member_of(project, "versions");
    Lumora::ListEntries options;
    for (const json& item : versions) {
        const std::string label = text_of(item, "label");
        if (label.empty()) continue;
        options.push_back(
            {list_entry_id(label), {{"label", text_of(item, "status") == "archived" ? label + " (archived)" : label}}});
    }
    app->set_list("versionOptions", std::move(options));

    const std::string topics = sidebar + "/Topics Switcher";
    const std::string api = sidebar + "/API Switcher";
    // One version needs no prefix and no wrapping block. Its own flags decide which switchers
    // appear, whereas the index below goes by the project's flags.
    if (version) {
        set_text(topics + BLOCKS, render_doc_topics(*version, "", true));
        set_text(api + BLOCKS, fill_api_switcher(*version, ""));
        app->set_visible(topics, flag_of(*version, "has_topics"));
        app->set_visible(api, flag_of(*version, "has_api"));
        return;
    }

    // The latest label names the block that starts visible; when it is empty, the first version's
    // label takes its place.
    std::string shown = text_of(project, "latest_label");
    if (auto first = versions.begin(); shown.empty() && first != versions.end() && first->is_object())
        shown = text_of(*first, "label");
    std::string topic_blocks, api_blocks;
    for (const json& item : versions) {
        if (!item.is_object()) continue;
        const std::string label = text_of(item, "label");
        // The rows of all versions stand in one page, so each version's rows get its label as a
        // prefix, such as "2.0/".
        const std::string prefix = label + "/";
        // The id goes to the topics block when the project has topics, else to the API block, so a
        // link with the version as its fragment leads to a switcher that is shown.
        const bool topics_shown = flag_of(project, "has_topics");
        // With the versions "2.0" and "1.0" and the latest label "2.0", the "2.0" blocks start
        // visible and the "1.0" blocks carry the hidden attribute.
        topic_blocks += version_block("version_topics", label, label == shown, render_doc_topics(item, prefix, false),
                                      topics_shown);
        api_blocks +=
            version_block("version_api", label, label == shown, fill_api_switcher(item, prefix), !topics_shown);
    }
    set_text(topics + BLOCKS, topic_blocks);
    set_text(api + BLOCKS, api_blocks);
    app->set_visible(topics, flag_of(project, "has_topics"));
    app->set_visible(api, flag_of(project, "has_api"));
}

}  // namespace Quillmark
