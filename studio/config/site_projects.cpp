/*
 * Turns the entries of a site's "projects" list into file locations and reads the slugs declared
 * at each one. Resolution is purely lexical, so a location can be computed for a file that doesn't
 * exist.
 */
#include "studio/config/site_projects.h"

namespace fs = std::filesystem;

namespace Quillmark {

fs::path resolve_config_text(const std::string& text, const fs::path& site_folder) {
    if (text.empty()) return {};
    fs::path path(text);
    // An absolute text ignores the site folder.
    if (path.is_relative()) path = site_folder / path;
    return path.lexically_normal();
}

fs::path resolve_entry_config(const ordered_json& entry, const fs::path& site_folder) {
    return resolve_config_text(string_member(entry, "config"), site_folder);
}

std::vector<SiteProjectEntry> read_site_projects(const ordered_json& site, const fs::path& site_folder) {
    std::vector<SiteProjectEntry> entries;
    auto projects = site.is_object() ? site.find("projects") : site.end();
    if (projects == site.end() || !projects->is_array()) return entries;
    for (std::size_t i = 0; i < projects->size(); ++i) {
        SiteProjectEntry entry;
        entry.index = i;
        entry.config_path = resolve_entry_config((*projects)[i], site_folder);
        json config;
        if (!entry.config_path.empty() && read_json_file(entry.config_path, config) == ReadStatus::Ok) {
            entry.slug = string_member(config, "slug");
            entry.parent_slug = string_member(config, "parent_slug");
        }
        // Added even when the configuration can't be read, so a record's position equals its index
        // in the JSON array, which insertions rely on.
        entries.push_back(std::move(entry));
    }
    return entries;
}

}  // namespace Quillmark
