/*
 * Builds one JSON entry from plain fields, appends it to a list in a configuration or manifest and
 * writes the file back. The simpler additions share one path through append_entry, which checks
 * the required text, loads, appends and saves. Topics, policies and project registrations load the
 * root themselves, because they must search the list for a duplicate before appending. Changes are
 * made on an in-memory root, so a refusal before the final write leaves the file alone.
 */
#include "studio/config/list_additions.h"

#include "common/config_files.h"
#include "studio/config/config_edit.h"
#include "studio/config/site_projects.h"

#include <filesystem>

namespace fs = std::filesystem;

namespace Quillmark {

namespace {

// An empty optional text leaves its key out instead of storing "". ordered_json keeps insertion
// order, so the order of these calls and assignments is the key order in the file.
void put_if_set(ordered_json& entry, const char* key, const std::string& text) {
    if (!text.empty()) entry[key] = text;
}

// One addition: the required text is checked, the file read, the list made an array, the entry appended.
bool append_entry(const std::string& path, const std::string& list_key, const std::string& required,
                  const char* required_message, const ordered_json& entry, std::string* error) {
    if (required.empty()) return edit_failed(error, required_message);
    ordered_json root;
    if (!read_config_root(path, root, error)) return false;
    array_member_for_edit(root, list_key).push_back(entry);
    return write_config_root(path, root, error);
}

// The comparison is exact and case-sensitive; elements that aren't objects are passed over.
bool slug_taken(const ordered_json& list, const std::string& slug) {
    for (const auto& element : list)
        if (element.is_object() && string_member(element, "slug") == slug) return true;
    return false;
}

}  // namespace

bool add_dependency(const std::string& path, const DependencyEntry& in, std::string* error) {
    ordered_json entry = {{"name", in.name}, {"url", in.url}};
    put_if_set(entry, "icon", in.icon);
    if (in.external) entry["external"] = true;
    return append_entry(path, "requires", in.name, "Dependency name is empty.", entry, error);
}

bool add_download(const std::string& path, const DownloadEntry& in, std::string* error) {
    ordered_json entry = {{"url", in.url}};
    put_if_set(entry, "platform_key", in.platform_key);
    put_if_set(entry, "platform_icon", in.platform_icon);
    // Written even when empty, unlike the optional texts around it.
    entry["platform_label"] = in.platform_label;
    put_if_set(entry, "size", in.size);
    return append_entry(path, "downloads", in.url, "Download URL is empty.", entry, error);
}

bool add_fact(const std::string& path, const FactEntry& in, std::string* error) {
    ordered_json entry = {{"label", in.label}, {"value", in.value}};
    put_if_set(entry, "href", in.href);
    put_if_set(entry, "note", in.note);
    return append_entry(path, "facts", in.label, "Fact label is empty.", entry, error);
}

bool add_social(const std::string& path, const SocialEntry& in, std::string* error) {
    ordered_json entry = {{"label", in.label}};
    put_if_set(entry, "username", in.username);
    entry["url"] = in.url;
    put_if_set(entry, "icon", in.icon);
    if (in.external) entry["external"] = true;
    return append_entry(path, "socials", in.label, "Social label is empty.", entry, error);
}

bool add_topic(const std::string& path, const TopicEntry& in, std::string* error) {
    if (in.slug.empty()) return edit_failed(error, "Topic slug is empty.");
    if (in.source.empty()) return edit_failed(error, "Topic source is empty.");
    ordered_json root;
    std::string detail;
    // Goes through read_config_file because a manifest that can't be opened counts as an empty one
    // here, while unparsable or non-object content is refused so that it isn't overwritten.
    switch (read_config_file(path, root, &detail)) {
    case ConfigRead::CannotOpen: root = ordered_json::object(); break;  // the write creates the manifest
    case ConfigRead::Invalid: return edit_failed(error, "Parse error: " + detail);
    case ConfigRead::TooDeep: return edit_failed(error, detail);
    case ConfigRead::NotObject: return edit_failed(error, "Manifest root is not a JSON object.");
    // As for every edit, the format found is kept.
    case ConfigRead::FormatRefused:
    case ConfigRead::Ok: break;
    }
    // Runs before the reference below is taken: ordered_json holds its members in a vector, so a
    // later insertion into the root could leave that reference dangling.
    ensure_format_first(root);
    ordered_json& topics = array_member_for_edit(object_member_for_edit(root, "build"), "topics");
    if (slug_taken(topics, in.slug)) return edit_failed(error, "Topic '" + in.slug + "' already exists.");
    ordered_json entry = {{"slug", in.slug}, {"label", in.label}, {"title", in.title}};
    put_if_set(entry, "intro", in.intro);
    entry["source"] = in.source;
    topics.push_back(std::move(entry));
    if (!write_json_file(path, root)) return edit_failed(error, "Cannot write manifest: " + path);
    return true;
}

bool add_policy(const std::string& path, const PolicyEntry& in, std::string* error) {
    if (in.slug.empty()) return edit_failed(error, "Policy slug is empty.");
    ordered_json root;
    if (!read_config_root(path, root, error)) return false;
    ordered_json& policies = array_member_for_edit(root, "policies");
    if (slug_taken(policies, in.slug)) return edit_failed(error, "Policy '" + in.slug + "' already exists.");
    policies.push_back({{"slug", in.slug}, {"name", in.name}, {"title", in.title}, {"file", in.file}});
    // `policies` isn't used past this point, since adding "footer_links" to the root may move its
    // members. For slug "privacy" the link is "/privacy.html", the same text remove_policy
    // searches for.
    if (in.add_footer_link)
        array_member_for_edit(root, "footer_links").push_back({{"label", in.name}, {"href", "/" + in.slug + ".html"}});
    return write_config_root(path, root, error);
}

bool register_project_config(const std::string& path, const std::string& config_text) {
    if (config_text.empty()) return false;
    ordered_json root;
    if (!read_config_root(path, root, nullptr)) return false;
    ordered_json& projects = array_member_for_edit(root, "projects");
    const fs::path site_folder = fs::path(path).parent_path();
    // Both sides are resolved alike: in site folder /s, "./projects/a/../b/x" and "projects/b/x"
    // both become /s/projects/b/x and count as one location. The comparison is textual, so links
    // in the file system aren't followed.
    const fs::path location = resolve_config_text(config_text, site_folder);
    for (const auto& element : projects) {
        fs::path existing = resolve_entry_config(element, site_folder);
        // An entry without a usable "config" text resolves to an empty path and never counts as a
        // duplicate.
        if (!existing.empty() && existing.native() == location.native()) return false;
    }
    projects.push_back({{"config", config_text}});
    return write_config_root(path, root, nullptr);
}

}  // namespace Quillmark
