// The API reference of one version: pruning, page names, groups, class and header pages, api.json, coverage.
#pragma once

#include "common/logger.h"
#include "common/project_config.h"
#include "docengine/model/api_model.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace Quillmark {

// Prunes the pages of an earlier run, then writes a page per class and per header, api.json and the
// coverage report into the configured output folder. False when a page of an earlier run could not be pruned
// or a file of this one not written (each is logged as an Error).
bool write_reference_pages(const ApiModel& model, const ProjectConfig& config, Logger& logger);

// Most file systems hold names of up to this many bytes.
inline constexpr std::size_t MAX_FILE_NAME_BYTES = 255;

// The page name when it fits in MAX_FILE_NAME_BYTES; a longer one keeps its first bytes (whole UTF-8
// characters) and ends in "-", a hash of the whole name and ".html", the same in every run.
std::string fitted_page_name(const std::string& page);

// Files with these extensions get a header page: ".h", ".hpp", ".hh", ".hxx" (compared as bytes).
bool is_header_file(const std::string& path);

// A class or header page of this engine: its first line is the generated-page marker.
bool is_generated_page(const std::filesystem::path& path);

// Deletes the pages directly in the folder whose first line is the generated-page marker, and nothing else.
// False, after logging why, when the folder cannot be listed or such a page cannot be deleted.
bool prune_generated_pages(Logger& logger, const std::string& output_dir);

// The include path of a header, as written between angle brackets: relative to the outermost include root
// that holds it; "" for other files and for headers outside every root.
std::string header_include_path(const ProjectConfig& config, const std::string& file);

// Depth-first search of the groups for one that lists the header; `names` ends as the path of group names
// and `counter` as the pre-order rank of the match (or the number of groups when nothing matches).
bool find_api_group(const std::vector<ApiGroup>& groups, const std::string& config_path,
                    const std::filesystem::path& header, std::vector<std::string>& names, std::int32_t& counter);

// Element by element from the start; "*" inside an element matches any run within that element.
bool match_group_pattern(const std::filesystem::path& pattern, const std::filesystem::path& file);

}  // namespace Quillmark
