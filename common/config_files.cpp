/*
 * Reads configuration files and judges their kind and their declared format. read_config_file runs
 * the steps and reports the first that fails; read_json_config turns that outcome into a message,
 * while classify_config and check_config_file_format pick out just the outcomes that matter to
 * them. The json and ordered_json variants share templates, so both follow the same rules.
 */
#include "common/config_files.h"

namespace Quillmark {

// Both separators count on every platform: "a/b\\c" gives "c", and a path ending in a separator
// gives an empty name.
std::string file_name_part(const std::string& path) {
    auto pos = path.find_last_of("/\\");
    return pos == std::string::npos ? path : path.substr(pos + 1);
}

template <class Json>
ConfigRead read_config_file(const std::filesystem::path& path, Json& out, std::string* detail) {
    switch (read_json_file(path, out, detail)) {
    case ReadStatus::CannotOpen: return ConfigRead::CannotOpen;
    case ReadStatus::Invalid: return ConfigRead::Invalid;
    case ReadStatus::TooDeep: return ConfigRead::TooDeep;
    case ReadStatus::Ok: break;
    }
    // The format check passes anything but an object, so a refused format is always an object.
    if (!check_config_format(out, detail)) return ConfigRead::FormatRefused;
    if (!out.is_object()) return ConfigRead::NotObject;
    return ConfigRead::Ok;
}

// The template's body is in this source file, so other files can link only against the two
// document types instantiated here.
template ConfigRead read_config_file(const std::filesystem::path&, json&, std::string*);
template ConfigRead read_config_file(const std::filesystem::path&, ordered_json&, std::string*);

ConfigKind classify_config(const std::string& path) {
    const std::string name = file_name_part(path);
    // These two names settle the kind alone, so the file is not opened and need not exist.
    if (name == ".quillmark-site" || name == ".quillmark-project") return classify_config(path, nullptr);
    json root;
    const ConfigRead read = read_config_file(path, root, nullptr);
    // A refused format still leaves a parsed object in root, so such a file keeps its kind instead
    // of turning Unknown.
    const bool object = read == ConfigRead::Ok || read == ConfigRead::FormatRefused;
    return classify_config(path, object ? &root : nullptr);
}

ConfigKind classify_config(const std::string& path, const json* root) {
    const std::string name = file_name_part(path);
    if (name == ".quillmark-site") return ConfigKind::Site;
    if (name == ".quillmark-project") return ConfigKind::Project;

    if (!root || !root->is_object()) return ConfigKind::Unknown;
    // The order of these tests decides mixed files: an object with both "nav_menus" and "slug" is
    // a Site, and one with "slug" and "includes" is a Project.
    if (root->contains("branding") || root->contains("nav_menus")) return ConfigKind::Site;
    // contains must come first, because operator[] on a const object requires the key to exist. A
    // "projects" that is not an array does not decide anything, and the later tests still run.
    if (root->contains("projects") && (*root)["projects"].is_array()) return ConfigKind::Site;
    if (root->contains("slug")) return ConfigKind::Project;
    if (root->contains("project") || root->contains("includes") || root->contains("external")) return ConfigKind::Legacy;
    return ConfigKind::Unknown;
}

std::string config_read_message(const std::string& path, ConfigRead read, const std::string& detail) {
    switch (read) {
    case ConfigRead::CannotOpen: return "Cannot open " + path;
    case ConfigRead::Invalid: return "Invalid JSON in " + path + ": " + detail;
    case ConfigRead::TooDeep: return detail;
    case ConfigRead::FormatRefused: return path + " " + detail;
    case ConfigRead::NotObject: return path + " is not a JSON object";
    case ConfigRead::Ok: break;
    }
    return {};
}

bool read_json_config(const std::string& path, json& out, std::string* error) {
    std::string detail;
    const ConfigRead read = read_config_file(path, out, &detail);
    if (read == ConfigRead::Ok) return true;
    if (error) *error = config_read_message(path, read, detail);
    return false;
}

namespace {

template <class Json>
bool check_format(const Json& config, std::string* error) {
    if (!config.is_object()) return true;
    auto it = config.find("format");
    if (it == config.end()) return true;
    const std::string limit = std::to_string(MAX_CONFIG_FORMAT);
    std::string message;
    // Unsigned is tested first because is_number_integer is also true for unsigned values; the
    // second branch is then left with signed ones such as -1. Format 2 is refused with the hint to
    // update, 0 and -1 without it, and 1.0 falls to the last branch because it is a float.
    if (it->is_number_unsigned()) {
        auto n = it->template get<std::uint64_t>();
        if (n == 1) return true;
        message = "declares format " + std::to_string(n) + "; this Quillmark reads up to format " + limit;
        if (n > static_cast<std::uint64_t>(MAX_CONFIG_FORMAT)) message += " (update Quillmark to open it)";
    } else if (it->is_number_integer()) {
        auto n = it->template get<std::int64_t>();
        if (n == 1) return true;
        message = "declares format " + std::to_string(n) + "; this Quillmark reads up to format " + limit;
        if (n > MAX_CONFIG_FORMAT) message += " (update Quillmark to open it)";
    } else {
        message = "'format' must be an integer (this Quillmark reads up to format " + limit + ")";
    }
    if (error) *error = message;
    return false;
}

}  // namespace

bool check_config_format(const json& config, std::string* error) { return check_format(config, error); }
bool check_config_format(const ordered_json& config, std::string* error) { return check_format(config, error); }

bool check_config_file_format(const std::string& path, std::string* error) {
    json root;
    std::string detail;
    // Every other outcome passes, even a root that is not an object, so true says nothing about
    // whether the file is readable.
    if (read_config_file(path, root, &detail) != ConfigRead::FormatRefused) return true;
    if (error) *error = detail;
    return false;
}

// For "/w/site/a.json" with source_path "../lib" this gives "/w/lib"; an absolute source_path
// replaces the folder. A bare file name with no source_path gives an empty path, not ".".
std::filesystem::path resolve_source_root(const std::filesystem::path& config_path, const json& config) {
    std::string source_path;
    if (const json* build = object_member(config, "build")) source_path = string_member(*build, "source_path");
    std::filesystem::path root = config_path.parent_path();
    if (!source_path.empty()) root /= source_path;
    return root.lexically_normal();
}

}  // namespace Quillmark
