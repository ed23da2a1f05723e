/*
 * Turns configured paths into usable ones, words source paths for messages, writes the legacy JSON
 * form and checks slugs. resolve_include_dir builds on resolve_config_relative; the other
 * functions stand alone and share no state. Apart from the lookup of an include entry, the current
 * folder and the file written, the work is on text alone.
 */
#include "common/project_config.h"

#include "common/files.h"
#include "common/json_io.h"
#include "common/paths.h"

#include <filesystem>

namespace fs = std::filesystem;

namespace Quillmark {

std::string resolve_config_relative(const std::string& config_path, const std::string& path) {
    if (path.empty()) return {};
    fs::path p(path);
    if (p.is_absolute()) return path;
    // With "/w/conf.json" as configuration, "src" becomes "/w/src"; ".." elements are kept as
    // written, since nothing is normalised here.
    if (!config_path.empty()) return (fs::path(config_path).parent_path() / p).string();
    std::error_code ec;
    fs::path absolute = fs::absolute(p, ec);
    return ec ? path : absolute.string();
}

std::string resolve_include_dir(const std::string& config_path, const std::string& path) {
    std::string resolved = resolve_config_relative(config_path, path);
    if (resolved.empty()) return resolved;
    std::error_code ec;
    // The error_code form does not throw: an entry that is missing or cannot be examined counts as
    // no file and is returned as resolved.
    if (fs::is_regular_file(resolved, ec)) return fs::path(resolved).parent_path().string();
    return resolved;
}

std::string shown_source_path(const ProjectConfig& config, const std::string& path) {
    if (config.source_tag.empty() || config.source_root.empty()) return path;
    const fs::path root = fs::path(config.source_root).lexically_normal();
    const fs::path normal = fs::path(path).lexically_normal();
    const fs::path relative = normal.lexically_relative(root);
    // An empty result means the two paths have no lexical relation, as when one is absolute and
    // the other relative.
    if (relative.empty()) return path;
    // The snapshot's private holder is as temporary as the snapshot: a path into it is shown as it climbs out.
    const fs::path holder = root.parent_path();
    const fs::path from_holder = normal.lexically_relative(holder);
    // With root "/tmp/h/snap", "/tmp/h/secret.h" climbs out of the root but not out of "/tmp/h",
    // so it is shown as "../secret.h" with the tag. "/usr/x.h" leaves the holder too and is shown
    // unchanged.
    if (*relative.begin() == ".." && (from_holder.empty() || *from_holder.begin() == "..")) return path;
    return relative.generic_string() + " in tag " + config.source_tag;
}

bool save_legacy_config(const ProjectConfig& config, std::string* error, bool keep_existing) {
    json document;  // sorted members
    // Filled apart from the document so that no empty "project" member is written when name,
    // version and logo are all unset.
    json project = json::object();
    if (!config.name.empty()) project["name"] = config.name;
    if (!config.version.empty()) project["version"] = config.version;
    if (!config.logo.empty()) project["logo"] = config.logo;
    if (!project.empty()) document["project"] = project;
    if (!config.output.empty()) document["output"] = config.output;
    if (!config.defines.empty()) document["defines"] = config.defines;
    if (!config.includes.empty()) document["includes"] = config.includes;
    if (!config.external.empty()) document["external"] = config.external;
    // Bytes that are not UTF-8 become U+FFFD instead of aborting the write.
    const std::string text = document.dump(2, ' ', false, json::error_handler_t::replace);
    if (keep_existing ? create_new_text_file(config.config_path, text) : write_text_file(config.config_path, text))
        return true;
    if (error) *error = "Cannot write " + config.config_path;
    return false;
}

bool is_valid_slug(const std::string& text) {
    if (text.empty() || text.front() == '-' || text.back() == '-') return false;
    // Zero matches no dash, so the first character passes the double-dash test; "a--b" fails at
    // its second dash.
    char previous = 0;
    for (char c : text) {
        bool allowed = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
        if (!allowed || (c == '-' && previous == '-')) return false;
        previous = c;
    }
    return true;
}

}  // namespace Quillmark
