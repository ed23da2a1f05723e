// The "projects" list of a site configuration as the edits see it: where each entry's configuration lies,
// and the slugs it declares.
#pragma once

#include "common/json_io.h"
#include "common/project_config.h"

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

namespace Quillmark {

struct SiteProjectEntry {
    std::size_t index = 0;
    std::filesystem::path config_path;  // empty when the entry has no "config" text
    std::string slug;
    std::string parent_slug;
};

// A "config" text as the location it names: a relative text joined to the site folder, lexically normal.
std::filesystem::path resolve_config_text(const std::string& text, const std::filesystem::path& site_folder);

// The entry's "config" text, a relative one joined to the site folder, lexically normal; empty when the
// entry is not an object or its "config" is not a text.
std::filesystem::path resolve_entry_config(const ordered_json& entry, const std::filesystem::path& site_folder);

// One record per element of the root's "projects" array, in order, with the slugs read from each
// configuration (empty when it cannot be read); none when there is no such array.
std::vector<SiteProjectEntry> read_site_projects(const ordered_json& site, const std::filesystem::path& site_folder);

}  // namespace Quillmark
