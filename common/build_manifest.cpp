/*
 * Locates and loads the manifest of a source root, then turns its JSON values into paths, string
 * lists and API groups. Both load_source_manifest overloads share one template, which rewords the
 * outcome of read_config_file for a manifest. The member readers skip values of the wrong type
 * instead of failing, so a malformed entry costs only itself.
 */
#include "common/build_manifest.h"

#include "common/config_files.h"

#include <filesystem>

namespace fs = std::filesystem;

namespace Quillmark {

// With config "/w/site/a.json" and source root "../lib" the result is "/w/lib/.quillmark"; an
// empty root leaves the config's own folder.
std::string source_manifest_path(const std::string& config_path, const std::string& source_root) {
    fs::path folder = fs::path(config_path).parent_path();
    if (!source_root.empty()) folder /= source_root;
    return (folder / ".quillmark").lexically_normal().string();
}

namespace {

template <class Json>
bool load_manifest(const std::string& manifest_path, Json& out, std::string* error) {
    std::string message;
    std::string detail;
    switch (read_config_file(manifest_path, out, &detail)) {
    case ConfigRead::CannotOpen:
        message = "No .quillmark manifest at " + manifest_path +
                  " \u2014 the project's source root declares its own build block (readme/topics/includes) there";
        break;
    case ConfigRead::Invalid:
        message = "Invalid JSON in " + manifest_path + ": " + detail;
        break;
    case ConfigRead::TooDeep:
        message = detail;
        break;
    case ConfigRead::FormatRefused:
        message = manifest_path + " " + detail;
        break;
    // Counts as loaded, so true does not promise an object: out may hold an array or a number, and
    // callers must check before using members.
    case ConfigRead::NotObject:  // the caller words a root of another type
    case ConfigRead::Ok:
        return true;
    }
    if (error) *error = message;
    return false;
}

}  // namespace

bool load_source_manifest(const std::string& manifest_path, json& out, std::string* error) {
    return load_manifest(manifest_path, out, error);
}

bool load_source_manifest(const std::string& manifest_path, ordered_json& out, std::string* error) {
    return load_manifest(manifest_path, out, error);
}

// With root "lib", "../docs/a.md" becomes "docs/a.md". The result is relative whenever the root
// is.
std::string resolve_against_source_root(const std::string& source_root, const std::string& value) {
    if (source_root.empty() || value.empty() || fs::path(value).is_absolute()) return value;
    return (fs::path(source_root) / value).lexically_normal().string();
}

void read_string_array(const json& value, const std::string& key, std::vector<std::string>& out) {
    if (!value.is_object()) return;
    auto it = value.find(key);
    if (it == value.end() || !it->is_array()) return;
    for (const auto& element : *it)
        if (element.is_string()) out.push_back(element.get<std::string>());
}

// Recurses into "groups", passing the same resolve to every level, so nested files resolve exactly
// as top-level ones do. Order and duplicates are kept.
std::vector<ApiGroup> read_api_groups(const json& value, const std::function<std::string(const std::string&)>& resolve) {
    std::vector<ApiGroup> groups;
    if (!value.is_array()) return groups;
    for (const auto& element : value) {
        if (!element.is_object()) continue;
        ApiGroup group;
        group.name = string_member(element, "name");
        // A group without a name is dropped together with its files and nested groups.
        if (group.name.empty()) continue;
        std::vector<std::string> files;
        read_string_array(element, "files", files);
        for (const auto& file : files) group.files.push_back(resolve(file));
        if (auto it = element.find("groups"); it != element.end()) group.groups = read_api_groups(*it, resolve);
        groups.push_back(std::move(group));
    }
    return groups;
}

}  // namespace Quillmark
