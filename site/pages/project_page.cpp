// A project's page: family switcher, sidebar slots, resources, facts and requirement cards, the body.
#include "site/pages/json_fields.h"
#include "site/pages/site_page_renderer.h"

namespace Quillmark {

namespace {

// Turns the project's facts into label and value rows. The key is the number of rows kept so far,
// so facts that are skipped leave no gap.
Lumora::ListEntries fact_entries(const json& project) {
    Lumora::ListEntries entries;
    for (const json& fact : member_of(project, "facts")) {
        if (!fact.is_object()) continue;
        const std::string id = "fact" + std::to_string(entries.size());
        // This preset takes its value and note from the project's latest release and ignores those
        // in the fact. Without a tag there is nothing to show and the row is dropped. With the tag
        // "v2.1" and no label of its own, the row reads "Latest:" and "v2.1".
        if (text_of(fact, "preset") == "stable_release") {
            const std::string tag = text_of(project, "latest_tag");
            if (tag.empty()) continue;
            FieldMap fields{{"label", text_of(fact, "label", "Latest") + ":"}, {"value", tag}};
            const std::string date = text_of(project, "latest_date");
            if (!date.empty()) fields["note"] = "(" + date + ")";
            entries.push_back({id, std::move(fields)});
            continue;
        }
        FieldMap fields{{"label", text_of(fact, "label") + ":"}, {"value", text_of(fact, "value")}};
        const std::string note = text_of(fact, "note");
        // The brackets are added only around a note that exists, so that an empty one does not
        // show as "()".
        if (!note.empty()) fields["note"] = "(" + note + ")";
        put_if_not_empty(fields, "href", text_of(fact, "href"));
        entries.push_back({id, std::move(fields)});
    }
    return entries;
}

}  // namespace

// The key and title come from the caller, which has to keep the keys unique within its list. The
// platform and size fields are set even when empty; the platform icon is left out instead.
Lumora::ListEntry make_download_entry(const json& download, const std::string& id, const std::string& title) {
    FieldMap fields{{"href", text_of(download, "url")}, {"title", title}};
    put_if_not_empty(fields, "platform_icon", text_of(download, "platform_icon"));
    fields["platform"] = text_of(download, "platform_label");
    fields["size"] = text_of(download, "size");
    return {id, std::move(fields)};
}

// Builds each list of the sidebar from the project, shows or hides its section by whether the list
// has entries, and renders once at the end, when everything is set.
std::string SitePageRenderer::render_project_page(const json& project, const std::string& body_html,
                                                  const std::string& sidebar_top_html,
                                                  const std::string& sidebar_bottom_html) {
    if (!ready()) return {};
    const std::string sidebar = "Site Project Page/Page/Sidebar";
    fill_family_switcher(sidebar + "/Switcher", project);
    set_text(sidebar + "/Top", sidebar_top_html);
    set_text(sidebar + "/Bottom", sidebar_bottom_html);

    // A version given for the downloads goes before the latest label. With the name "Acme" and the
    // version "2.1", every download is titled "Download Acme 2.1".
    const std::string version = or_else(text_of(project, "downloads_version"), text_of(project, "latest_label"));
    const std::string title = "Download " + text_of(project, "name") + " " + version;
    Lumora::ListEntries downloads;
    for (const json& download : member_of(project, "downloads"))
        if (download.is_object())
            downloads.push_back(make_download_entry(download, "download" + std::to_string(downloads.size()), title));

    Lumora::ListEntries repo_rows;
    // The repository is a single object, but it is passed as a list of at most one row, so that
    // its absence is simply an empty list.
    if (const json& repo = member_of(project, "repo"); repo.is_object())
        repo_rows.push_back({"repo",
                             {{"href", text_of(repo, "url")},
                              {"platform", text_of(repo, "platform")},
                              {"path", text_of(repo, "path")},
                              {"external_icon", EXTERNAL_LINK_ICON}}});

    Lumora::ListEntries tabs;
    for (const json& tab : member_of(project, "tabs")) {
        if (!tab.is_object()) continue;
        FieldMap fields{{"href", text_of(tab, "href")}, {"label", text_of(tab, "label")}};
        const std::string icon = text_of(tab, "icon");
        // A tab gets one of two fields: the icon's name when icon_for_image finds one for the
        // image, else the image path itself as a logo, provided it is not empty.
        if (std::string name = icon_for_image(icon); !name.empty())
            fields["icon"] = name;
        else
            put_if_not_empty(fields, "logo", icon);
        put_if_not_empty(fields, "subtext", text_of(tab, "subtext"));
        // The key comes from the tab's slug and not its position, so it stays the same when tabs
        // are added or reordered.
        tabs.push_back({list_entry_id("tab-" + text_of(tab, "slug")), std::move(fields)});
    }

    // The emptiness tests must come before the lists are moved into the app below, since a
    // moved-from list no longer tells whether it had entries.
    const bool any_resource = !downloads.empty() || !repo_rows.empty() || !tabs.empty();
    app->set_visible(sidebar + "/Resources/Downloads", !downloads.empty());
    app->set_visible(sidebar + "/Resources/Repo", !repo_rows.empty());
    app->set_visible(sidebar + "/Resources/Tab Buttons", !tabs.empty());
    app->set_visible(sidebar + "/Resources", any_resource);
    app->set_list("downloads", std::move(downloads));
    app->set_list("repoRows", std::move(repo_rows));
    app->set_list("projectTabs", std::move(tabs));

    Lumora::ListEntries facts = fact_entries(project);
    // The visibility is again set before the move, for the same reason as with the resources.
    app->set_visible(sidebar + "/Facts", !facts.empty());
    app->set_list("facts", std::move(facts));

    Lumora::ListEntries requires_cards;
    for (const json& requirement : member_of(project, "requires")) {
        if (!requirement.is_object()) continue;
        FieldMap fields{{"href", text_of(requirement, "url")}, {"title", text_of(requirement, "name")}};
        put_if_not_empty(fields, "logo", text_of(requirement, "icon"));
        if (flag_of(requirement, "external")) fields["external_icon"] = EXTERNAL_LINK_ICON;
        // The count is read before the entry is added, so the first card kept is "require0".
        requires_cards.push_back({"require" + std::to_string(requires_cards.size()), std::move(fields)});
    }
    app->set_visible(sidebar + "/Requires", !requires_cards.empty());
    app->set_list("requireCards", std::move(requires_cards));

    set_text("Site Project Page/Page/Sections/Body", body_html);
    // The footer is the HTML that render_chrome made once, so render_chrome has to run before this
    // method for the page to have it.
    set_text("Site Project Page/Footer", footer_html);
    return render_responsive("Site Project Page", "project");
}

}  // namespace Quillmark
