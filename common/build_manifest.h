// The build manifest (.quillmark) that a project's source root carries, and the readers of its members.
#pragma once

#include "common/json_io.h"
#include "common/project_config.h"

#include <functional>
#include <string>
#include <vector>

namespace Quillmark {

// <config folder>/<source root>/.quillmark, normalised; an absolute source root replaces the folder.
std::string source_manifest_path(const std::string& config_path, const std::string& source_root);

bool load_source_manifest(const std::string& manifest_path, json& out, std::string* error);
bool load_source_manifest(const std::string& manifest_path, ordered_json& out, std::string* error);

// A relative value hangs off the source root; empty values, empty roots and absolute values stay as they are.
std::string resolve_against_source_root(const std::string& source_root, const std::string& value);

// Appends the string elements of the array under `key`; anything of another shape adds nothing.
void read_string_array(const json& value, const std::string& key, std::vector<std::string>& out);

std::vector<ApiGroup> read_api_groups(const json& value, const std::function<std::string(const std::string&)>& resolve);

}  // namespace Quillmark
