// Loading the project entries: merging project configurations, page paths, parents and families.
#include "site/builder/project_entries.h"

#include "common/config_files.h"
#include "common/project_config.h"
#include "common/text_escapes.h"
#include "site/builder/site_builder.h"

#include <filesystem>
#include <set>

namespace fs = std::filesystem;

namespace Quillmark {

// family_label and url_path count only when they are texts; otherwise name and slug stand in. An
// entry {"slug": "kit", "name": "Kit"} thus gives label "Kit" and url_path "kit". load_projects
// calls this after it has set url_path, so a member's path there already starts with its parent's
// slug.
json project_entry_json(const json& entry) {
    json summary = json::object();
    const auto family_label = entry.find("family_label");
    summary["label"] = family_label != entry.end() && family_label->is_string() ? family_label->get<std::string>()
                                                                                : string_member(entry, "name");
    const auto url_path = entry.find("url_path");
    summary["url_path"] =
        url_path != entry.end() && url_path->is_string() ? url_path->get<std::string>() : string_member(entry, "slug");
    for (const char* key : {"name", "tagline", "logo"}) {
        std::string value = string_member(entry, key);
        if (!value.empty()) summary[key] = value;
    }
    return summary;
}

// An empty slug passes, as does a name that merely starts with dots, such as "..a": only the exact
// "." and ".." are refused.
bool is_safe_slug(const std::string& slug) {
    if (slug == "." || slug == "..") return false;
    // The byte is read as unsigned so that the bytes of a non-ASCII character, 0x80 and up, do not
    // turn negative and count as control characters.
    for (unsigned char c : slug)
        if (c == '/' || c == '\\' || c < 0x20 || c == 0x7f) return false;
    return true;
}

// versions_json passes a PublishedStatus cast to int, so the order of that enum decides the word.
// A number other than 0 and 1, negative ones included, reads "archived".
std::string version_status_name(int status) {
    if (status == 0) return "latest";
    if (status == 1) return "supported";
    return "archived";
}

json docs_tab(const std::string& url_path) {
    return {{"slug", "docs"},
            {"label", "Documentation"},
            {"icon", "/images/definitions.svg"},
            {"subtext", "Read to learn more"},
            {"href", "/" + url_path + "/docs/"}};
}

json versions_tab(const std::string& url_path) {
    return {{"slug", "versions"},
            {"label", "Versions"},
            {"icon", "/images/versions.svg"},
            {"subtext", "Need a different version?"},
            {"href", "/" + url_path + "/versions.html"}};
}

// The value is changed in place and its key stays: a refused value becomes an empty list, so later
// readers find a list there. The order of the kept elements does not change.
void check_list_shape(json& value, const std::string& project, const std::string& key, const std::string& element,
                      bool of_texts, const PrefixedLog& log) {
    // An object is let through only for a project, and its members are not checked, so code
    // reading such a list must still test each value.
    if (value.is_null() || (!project.empty() && value.is_object())) return;
    const std::string list = (project.empty() ? "" : "Project '" + project + "': ") + "'" + key + "'";
    if (!value.is_array()) {
        log.error(list + " must be a list, each element " + element + ", not " + quoted_value(value) +
                  "; it is left out");
        value = json::array();
        return;
    }
    json kept = json::array();
    for (std::size_t i = 0; i < value.size(); ++i) {
        // Kept elements are moved out one by one while refused ones stay in place, so the message
        // below can still quote them. With [{}, 3, {}] and of_texts false, entry 2 is reported,
        // counted from 1, and two elements remain.
        if (of_texts ? value[i].is_string() : value[i].is_object()) {
            kept.push_back(std::move(value[i]));
            continue;
        }
        log.error("Skipping '" + key + "' entry " + std::to_string(i + 1) +
                  (project.empty() ? "" : " of project '" + project + "'") + ": it must be " + element + ", not " +
                  quoted_value(value[i]));
    }
    value = std::move(kept);
}

namespace {

const char* const SLUG_FORM = "lowercase letters and digits in dash-separated runs (like \"geom-kit\")";
const char* const SLUG_RULE = "a slug must not be \".\" or \"..\" or hold \"/\", \"\\\" or a control character";

// Keys the builder sets on a project entry for itself; a configuration's own value is never read.
const char* const BUILDER_KEYS[] = {
    "__config_dir",      "parent",          "family",           "is_family_index",
    "body_html",         "extra_head_html", "sidebar_top_html", "sidebar_bottom_html",
    "readme_md",         "latest_label",    "latest_tag",       "latest_date",
    "downloads_version", "has_topics",      "has_api",
};

// Removes those keys from an entry read from `where`, with one error for each.
void drop_builder_keys(json& entry, const std::string& where, const PrefixedLog& log) {
    if (!entry.is_object()) return;
    for (const char* key : BUILDER_KEYS) {
        // erase returns how many members it removed, so a key that is absent passes without an
        // error line.
        if (entry.erase(key) == 0) continue;
        log.error(where + ": \"" + key + "\" is ignored: the site builder sets it");
    }
}

// A project's lists that its pages read, each element an object.
const std::pair<const char*, const char*> PROJECT_LISTS[] = {
    {"downloads", "a download (an object)"},
    {"tabs", "a tab (an object)"},
    {"facts", "a fact (an object)"},
    {"requires", "a requirement (an object)"},
};

// An empty text counts as present; only a missing key or a value of another type does not.
bool has_text(const json& entry, const char* key) {
    auto it = entry.find(key);
    return it != entry.end() && it->is_string();
}

}  // namespace

// The passes build on each other: merging gives the slugs, the slug checks come before slugs are
// joined into page paths, doubles are dropped by page path, and families are gathered last from
// what remains. The work is done on copies, and config["projects"] is replaced only at the end.
void SiteBuilder::load_projects() {
    if (!config.is_object() || !config.contains("projects") || !config["projects"].is_array()) return;

    // Merge: an entry naming a configuration becomes that configuration with the entry's keys laid over it.
    json merged = json::array();
    std::set<fs::path> listed;  // the configurations named so far, links resolved
    for (json entry : config["projects"]) {
        // The entry is cleaned before it is laid over its configuration; otherwise its own
        // "__config_dir" would replace the one set below.
        drop_builder_keys(
            entry,
            "Project entry " + json_quote(entry.is_object() ? string_member(entry, "slug") : "") + " of " + config_path,
            log);
        // Such an entry stays in the list and can still be found as a parent or head a family. It
        // has no "__config_dir", though, so render_project returns false for it and writes
        // nothing.
        if (!entry.is_object() || !entry.contains("config")) {
            merged.push_back(std::move(entry));
            continue;
        }
        if (!entry["config"].is_string()) {
            log.error("Skipping project entry: 'config' must be a text, not " + entry["config"].dump());
            continue;
        }
        fs::path path(entry["config"].get<std::string>());
        if (!path.is_absolute()) path = fs::path(config_dir) / path;
        path = path.lexically_normal();
        std::error_code unresolved;
        // Resolving links makes two spellings of one file compare equal. weakly_canonical accepts
        // a path that does not exist, so a missing file is reported by the read below; when
        // resolving fails, the normalized path is compared instead.
        const fs::path real = fs::weakly_canonical(path, unresolved);
        // A project listed twice would be published twice, the second over the first.
        if (!listed.insert(unresolved ? path : real).second) {
            log.error("Skipping project entry: " + path.string() + " is listed in 'projects' already");
            continue;
        }

        json project;
        std::string error;
        // Inside this switch, continue moves on to the next project entry; only Ok falls out to
        // the merge. One unreadable configuration therefore costs its own project and no other.
        switch (read_config_file(path, project, &error)) {
        case ConfigRead::CannotOpen: log.error("Project config not found: " + path.string()); continue;
        case ConfigRead::Invalid: log.error("Invalid project config " + path.string() + ": " + error); continue;
        case ConfigRead::TooDeep: log.error(error); continue;
        case ConfigRead::FormatRefused: log.error("Skipping project config " + path.string() + ": " + error); continue;
        case ConfigRead::NotObject:
            log.error("Skipping project config " + path.string() + ": not a JSON object");
            continue;
        case ConfigRead::Ok: break;
        }
        // This must come before the next statement, since "__config_dir" is itself one of the keys
        // removed.
        drop_builder_keys(project, "Project config " + path.string(), log);
        project["__config_dir"] = path.parent_path().string();
        // The entry wins key by key and a value is replaced whole: with facts in both places, the
        // configuration's list is lost, not extended.
        for (const auto& [key, value] : entry.items())
            if (key != "config") project[key] = value;
        merged.push_back(std::move(project));
    }

    // Slugs become output paths: an entry whose slug or parent slug could climb out is not built at all.
    json projects = json::array();
    for (json& entry : merged) {
        if (entry.is_object()) {
            if (entry.contains("slug") && !entry["slug"].is_string()) {
                log.error("Skipping project entry: 'slug' must be a text, not " + entry["slug"].dump());
                continue;
            }
            const std::string slug = string_member(entry, "slug");
            // A missing slug arrives here as an empty text and passes this test and the next ones;
            // render_project reports it later.
            if (!is_safe_slug(slug)) {
                log.error("Skipping project " + json_quote(slug) + ": " + SLUG_RULE);
                continue;
            }
            // The parent slug becomes the first folder of the page path, so it has to keep the
            // same rule as the slug.
            if (has_text(entry, "parent_slug") && !is_safe_slug(entry["parent_slug"].get<std::string>())) {
                log.error("Skipping project " + json_quote(slug) + ": its parent_slug " +
                          json_quote(entry["parent_slug"].get<std::string>()) + " breaks the rule: " + SLUG_RULE);
                continue;
            }
            // Written into file names and links as it is: a slug of other characters ("geom kit") is refused.
            const char* refused = nullptr;
            // The first key that fails is remembered, so a project with two bad slugs gets one
            // error, about "slug".
            for (const char* key : {"slug", "parent_slug"})
                if (!refused && !string_member(entry, key).empty() && !is_valid_slug(string_member(entry, key)))
                    refused = key;
            if (refused) {
                const std::string name = string_member(entry, "name");
                log.error("Skipping project " + json_quote(name.empty() ? slug : name) + ": its " + refused + " " +
                          json_quote(string_member(entry, refused)) + " is not a slug: " + SLUG_FORM);
                continue;
            }
            // The contains test matters: operator[] on an absent key would add a null member to
            // the entry.
            for (const auto& [key, element] : PROJECT_LISTS)
                if (entry.contains(key)) check_list_shape(entry[key], slug, key, element, false, log);
        }
        projects.push_back(std::move(entry));
    }

    // Page paths and parents.
    for (json& entry : projects) {
        // This loop runs after the slug checks are complete because a parent may be listed later
        // than its member.
        if (!entry.is_object()) continue;
        const std::string slug = string_member(entry, "slug");
        if (!has_text(entry, "parent_slug")) {
            entry["url_path"] = slug;
            continue;
        }
        const std::string parent_slug = entry["parent_slug"].get<std::string>();
        // Only one level is joined: slug "kit" with parent_slug "geom" gives "geom/kit", even if
        // "geom" names a parent of its own.
        entry["url_path"] = parent_slug + "/" + slug;
        for (const json& head : projects) {
            if (!head.is_object() || string_member(head, "slug") != parent_slug) continue;
            entry["parent"] = {{"slug", string_member(head, "slug")},
                               {"name", string_member(head, "name")},
                               {"logo", string_member(head, "logo")}};
            break;
        }
        // An unknown parent is reported but the project is kept, with the parent's slug still in
        // its path.
        if (!entry.contains("parent")) log.error("Project '" + slug + "' parent_slug '" + parent_slug + "' not found");
    }

    // Two projects on one page path would write the same pages, the later over the earlier.
    std::set<std::string> paths;
    json distinct = json::array();
    for (json& entry : projects) {
        // The whole path is compared, not the slug, so "geom/kit" and "text/kit" can stand side by
        // side. The first one listed is kept, and dropping the others now keeps them out of the
        // family lists below.
        if (entry.is_object() && !paths.insert(string_member(entry, "url_path")).second) {
            const std::string folder = string_member(entry, "__config_dir");
            log.error("Skipping project " + json_quote(string_member(entry, "slug")) +
                      (folder.empty() ? "" : " of " + folder) + ": a project listed before it has the same page path " +
                      json_quote(string_member(entry, "url_path")));
            continue;
        }
        distinct.push_back(std::move(entry));
    }
    projects = std::move(distinct);

    // Families: only an entry without parent_slug can head one.
    auto is_member_of = [](const json& entry, const std::string& head) {
        return entry.is_object() && has_text(entry, "parent_slug") && entry["parent_slug"].get<std::string>() == head;
    };
    for (json& head : projects) {
        if (!head.is_object() || head.contains("parent_slug")) continue;
        const std::string slug = string_member(head, "slug");
        json family = json::array();
        // Members appear in the order of the configuration, whatever their place relative to the
        // head.
        for (const json& member : projects)
            if (is_member_of(member, slug)) family.push_back(project_entry_json(member));
        if (family.empty()) continue;
        const auto family_index = head.find("family_index");
        // Only an explicit false turns the family page off; a missing or non-boolean value counts
        // as true. With false, the head keeps an ordinary project page and becomes the first item
        // of its own family list. With true, it is left out of that list and render_project gives
        // it the family page.
        if (family_index == head.end() || !family_index->is_boolean() || family_index->get<bool>())
            head["is_family_index"] = true;
        else
            family.insert(family.begin(), project_entry_json(head));
        // The head and each member get their own copy of the same list, so a page can show the
        // family without looking up other entries.
        head["family"] = family;
        for (json& member : projects)
            if (is_member_of(member, slug)) member["family"] = family;
    }

    config["projects"] = std::move(projects);
}

}  // namespace Quillmark
