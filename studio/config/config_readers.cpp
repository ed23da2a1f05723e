/*
 * Turns configuration text and files into small results: a parsed document, a display name, a logo
 * path, an identity or a manifest. The functions that take a path read the file anew on each call
 * and cache nothing, so their results follow the file's current content. They replace a failed
 * read with a fallback, while parse_config_text can also say what went wrong.
 */
#include "studio/config/config_readers.h"

#include "common/build_manifest.h"
#include "common/json_depth/json_depth.h"
#include "studio/config/asset_paths.h"
#include "studio/config/text_helpers.h"

#include <filesystem>

namespace fs = std::filesystem;

namespace Quillmark {

std::optional<ordered_json> parse_config_text(const std::string& text, std::string* error) {
    if (!json_depth_within_limit(text)) {
        if (error) *error = "line 1: nested too deeply";
        return std::nullopt;
    }
    if (!error) {
        // With exceptions off, a failed parse gives a discarded value. That differs from JSON
        // null, which is a valid document and is returned.
        ordered_json document = ordered_json::parse(text, nullptr, false);
        if (document.is_discarded()) return std::nullopt;
        return document;
    }
    // Only the throwing parse tells where the text went wrong.
    try {
        return ordered_json::parse(text);
    } catch (const nlohmann::json::parse_error& failure) {
        std::size_t line = 1;
        const std::size_t position = failure.byte;
        for (std::size_t i = 0; position > 1 && i < position - 1 && i < text.size(); ++i)
            if (text[i] == '\n') ++line;
        std::string detail = failure.what();
        // The library's text starts with its exception id and its own line and column, ending in
        // ": ". Cutting there leaves the plain reason, so the position is not given twice.
        const std::size_t colon = detail.find(": ");
        if (detail.size() >= 2 && colon != std::string::npos) detail = detail.substr(colon + 2);
        *error = "line " + std::to_string(line) + ": " + detail;
    } catch (const nlohmann::json::exception& failure) {
        *error = std::string("line 1: ") + failure.what();
    }
    return std::nullopt;
}

std::string config_display_name(const std::string& config_path, bool project) {
    json root;
    if (read_json_file(config_path, root) == ReadStatus::Ok) {
        std::string name = string_member(root, project ? "name" : "title");
        if (!name.empty()) return name;
    }
    // "sites/demo/site.json" gives "demo"; a bare file name has no parent folder and gives an
    // empty name.
    return fs::path(config_path).parent_path().filename().string();
}

std::string config_display_name(const std::string& config_path, ConfigKind kind) {
    return config_display_name(config_path, kind == ConfigKind::Project);
}

std::string site_logo_file(const std::string& site_config_path) {
    json root;
    if (read_json_file(site_config_path, root) != ReadStatus::Ok || !root.is_object()) return {};
    const json* branding = object_member(root, "branding");
    std::string logo = branding ? config_value_text(*branding, "logo_path") : std::string();
    const std::string folder = fs::path(site_config_path).parent_path().string();
    if (!site_path_inside(folder, logo)) return {};  // a logo outside the site is not shown
    return resolve_site_asset(folder, logo);
}

ProjectIdentity read_project_identity(const std::string& base_folder, const std::string& config_text) {
    ProjectIdentity identity;
    if (config_text.empty()) return identity;
    fs::path path(config_text);
    if (path.is_relative()) path = fs::path(base_folder) / path;
    // Normalised as text, without touching the disk: base "/work/site" with "../lib/p.json" gives
    // "/work/lib/p.json". The path is set even when the file cannot be read.
    identity.config_path = path.lexically_normal().string();
    json root;
    // An empty object stands in for an unreadable file, so the reads below find no members and the
    // name fallback still applies.
    if (read_json_file(identity.config_path, root) != ReadStatus::Ok) root = json::object();
    identity.slug = config_value_text(root, "slug");
    identity.name = config_value_text(root, "name");
    identity.tagline = config_value_text(root, "tagline");
    identity.parent_slug = config_value_text(root, "parent_slug");
    identity.family_label = config_value_text(root, "family_label");
    identity.logo = config_value_text(root, "logo");
    if (identity.name.empty()) identity.name = identity.slug.empty() ? config_text : identity.slug;
    return identity;
}

ordered_json read_source_manifest(const std::string& project_config_path, const std::string& source_path) {
    ordered_json manifest;
    if (!load_source_manifest(source_manifest_path(project_config_path, source_path), manifest, nullptr) ||
        !manifest.is_object())
        return ordered_json::object();
    // Returned only after a successful load; the failure branch builds a new object, so nothing
    // from a failed load reaches the caller.
    return manifest;
}

std::string active_member_logo(const std::vector<ConfigMember>& members) {
    for (const ConfigMember& member : members)
        if (member.overview) return member.logo_file;
    return members.empty() ? std::string() : members.front().logo_file;
}

}  // namespace Quillmark
