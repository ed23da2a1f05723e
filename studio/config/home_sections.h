// The home page's section list ("home"/"sections" of a site configuration): reading, appending, moving,
// free ids and the starter content file of a custom section.
#pragma once

#include "common/json_io.h"

#include <cstddef>
#include <string>
#include <vector>

namespace Quillmark {

// True only when the file reads as an object holding "home" (an object) with "sections" (an array).
bool load_site_with_sections(const std::string& site_config_path, ordered_json& out);

// The "type" of every object in the list, in order ("" for an object without one); empty when unreadable.
std::vector<std::string> read_home_section_types(const std::string& site_config_path);

// Each returns true when the file was written; on false it is left as it was.
bool append_home_section(const std::string& site_config_path, const ordered_json& section);
bool move_home_section(const std::string& site_config_path, std::size_t index, int delta);

// The base ("section" when empty), else base-2, base-3, ... : the first id no section uses yet.
std::string unique_section_id(const std::string& site_config_path, const std::string& base);

// Makes sure content-fragments/<id>_home.html exists in the site folder (an existing file is kept as it
// is) and returns its site path "/content-fragments/<id>_home.html"; empty when it cannot be written.
std::string create_section_fragment(const std::string& site_folder, const std::string& id);

}  // namespace Quillmark
