#include "common/config_files.h"

namespace Quillmark {

std::string file_name_part(const std::string& path) {
    auto pos = path.find_last_of("/\\");
    return pos == std::string::npos ? path : path.substr(pos + 1);
}

ConfigKind classify_config(const std::string& path) {
    const std::string name = file_name_part(path);
    if (name == ".quillmark-site") return ConfigKind::Site;
    if (name == ".quillmark-project") return ConfigKind::Project;

    json root;
    if (read_json_file(path, root) != ReadStatus::Ok || !root.is_object()) return ConfigKind::Unknown;
    if (root.contains("branding") || root.contains("nav_menus")) return ConfigKind::Site;
    if (root.contains("projects") && root["projects"].is_array()) return ConfigKind::Site;
    if (root.contains("slug")) return ConfigKind::Project;
    if (root.contains("project") || root.contains("includes") || root.contains("external")) return ConfigKind::Legacy;
    return ConfigKind::Unknown;
}

bool read_json_config(const std::string& path, json& out, std::string* error) {
    auto fail = [error](const std::string& message) {
        if (error) *error = message;
        return false;
    };
    std::string parse_error;
    switch (read_json_file(path, out, &parse_error)) {
    case ReadStatus::CannotOpen: return fail("Cannot open " + path);
    case ReadStatus::Invalid: return fail("Invalid JSON in " + path + ": " + parse_error);
    case ReadStatus::TooDeep: return fail(parse_error);
    case ReadStatus::Ok: break;
    }
    std::string format_error;
    if (!check_config_format(out, &format_error)) return fail(path + " " + format_error);
    if (!out.is_object()) return fail(path + " is not a JSON object");
    return true;
}

namespace {

template <class Json>
bool check_format(const Json& config, std::string* error) {
    if (!config.is_object()) return true;
    auto it = config.find("format");
    if (it == config.end()) return true;
    const std::string limit = std::to_string(MAX_CONFIG_FORMAT);
    std::string message;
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
    if (read_json_file(path, root) != ReadStatus::Ok) return true;
    return check_config_format(root, error);
}

std::filesystem::path resolve_source_root(const std::filesystem::path& config_path, const json& config) {
    std::string source_path;
    if (const json* build = object_member(config, "build")) source_path = string_member(*build, "source_path");
    std::filesystem::path root = config_path.parent_path();
    if (!source_path.empty()) root /= source_path;
    return root.lexically_normal();
}

}  // namespace Quillmark
