// The API group tree of a version's headers, and whether a project offers its versions for choice.
#pragma once

#include "common/json_io.h"

#include <cstddef>
#include <string>
#include <vector>

namespace Quillmark {

// An api.json entry's `group` as a path of names, outermost first; empty unless it is an array of
// non-empty texts only.
std::vector<std::string> read_group_path(const json& entry);

// Puts a copy of header into the group at path (from depth on) inside tree, creating groups on first use.
void build_api_group_tree(json& tree, const std::vector<std::string>& path, std::size_t depth, const json& header);

// False for a family index; otherwise true when the project has more than one published version.
bool shows_version_switcher(const json& project);

}  // namespace Quillmark
