// A project's versions page: one card per published version with its badge, release line, links and
// downloads.
#include "site/pages/json_fields.h"
#include "site/pages/site_page_renderer.h"

namespace Quillmark {

namespace {

// Builds the versions page from the inside out: each version becomes a card's HTML, the joined
// cards become a text of the page, and the page is rendered last. All cards write the same layer
// paths in the shared model, so one card is emitted before the next is filled, and each field is
// set or hidden anew for every card. The footer is the stored chrome, so render_chrome has to run
// earlier for it to appear.
const char* const PAGE = "Site Versions Page";
const char* const CARD = "Site Version Card";

std::string badge_text(const std::string& status) {
    if (status == "latest") return "Latest";
    if (status == "supported") return "Supported";
    // Every other status, an empty one included, counts as archived.
    return "Archived";
}

}  // namespace

// Trailing slashes go first, so a GitHub address ending in "a/b/" with the tag "v1" ends in
// "a/b/tree/v1". On any other host it ends in "a/b/src/tag/v1".
std::string repo_tag_url(const json& project, const std::string& tag) {
    std::string address = text_of(member_of(project, "repo"), "url");
    while (!address.empty() && address.back() == '/') address.pop_back();
    if (address.empty() || tag.empty()) return {};
    const bool github = address.size() >= 14 && address.find("://github.com/") != std::string::npos;
    return address + (github ? "/tree/" : "/src/tag/") + tag;
}

std::string SitePageRenderer::render_versions_page(const json& project) {
    if (!ready()) return {};
    const std::string page = PAGE;
    const std::string page_path = page_path_of(project);
    const std::string crumbs = page + "/Page/Sections/Breadcrumb";
    // Without a page path the crumb would lead to "/.html": it is left out instead.
    app->set_href_override(crumbs + "/Project Crumb", page_path.empty() ? std::string() : "/" + page_path + ".html");
    app->set_visible(crumbs + "/Project Crumb", !page_path.empty());
    app->set_visible(crumbs + "/Docs Crumb", false);

    std::string cards;
    for (const json& version : member_of(project, "versions"))
        if (version.is_object()) cards += render_version_card(project, version);
    // Without versions the text is empty, and set_text hides the layer.
    set_text(page + "/Page/Sections/Version Cards", cards);
    set_text(page + "/Footer", footer_html);
    // Rendering the cards moved the root to the card component; this call sets it back to the
    // page.
    return render_responsive(page, "versions");
}

std::string SitePageRenderer::render_version_card(const json& project, const json& version) {
    if (!ready()) return {};
    const std::string card = CARD;
    const std::string label = text_of(version, "label");
    const std::string tag = text_of(version, "tag");
    const std::string date = text_of(version, "release_date");
    const std::string page_path = page_path_of(project);

    app->set_text_override(card + "/Card Head/Version Label", label);
    app->set_text_override(card + "/Card Head/Status Badge/Status Label", badge_text(text_of(version, "status")));
    // The tag "v2" with the date "May" gives "v2, released May"; with neither, the line is
    // "Unreleased".
    app->set_text_override(card + "/Release Line", or_else(tag, "Unreleased") + (date.empty() ? "" : ", released " + date));

    // Without a page path the docs link would be "//docs/#<label>", another host: it is left out instead.
    const std::string docs = card + "/Card Links/Docs Link";
    // The page path "lib" and the label "2.1" give "/lib/docs/#2.1".
    app->set_href_override(docs, page_path.empty() ? std::string() : "/" + page_path + "/docs/#" + label);
    app->set_visible(docs, !page_path.empty());

    const std::string source = repo_tag_url(project, tag);
    app->set_href_override(card + "/Card Links/Source Link", source);
    app->set_visible(card + "/Card Links/Source Link", !source.empty());

    const std::string title_start = "Download " + text_of(project, "name") + " ";
    Lumora::ListEntries downloads;
    // Ids count the entries accepted so far, so a skipped non-object leaves no gap between
    // "download0" and "download1".
    for (const json& download : member_of(version, "downloads"))
        if (download.is_object())
            downloads.push_back(make_download_entry(download, "download" + std::to_string(downloads.size()),
                                                    title_start + text_of(download, "version")));
    // Visibility is set before the list is moved away on the next line.
    app->set_visible(card + "/Downloads", !downloads.empty());
    app->set_list("versionDownloads", std::move(downloads));

    app->set_root(card);
    // Emitted directly, so last_tree stays as it was and no variants are written for the card.
    return has_component(card) ? emitter->emit_html(build_tree()) : std::string();
}

}  // namespace Quillmark
