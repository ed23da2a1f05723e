// What a built version folder offers the docs pages: licence, topics with their sections, and API lists.
#pragma once

#include "common/json_io.h"
#include "common/logger.h"

#include <filesystem>
#include <optional>
#include <string>

namespace Quillmark {

// One {label, href} per second-level heading, href being page_href + "#" + the heading's id in the page.
json markdown_toc_json(const std::string& page_href, const std::string& markdown);

// A file of a built version folder, or nothing when a link (or a name read from its files) leads out of
// the folder; with a log, an error names that file.
std::optional<std::filesystem::path> version_file(const std::filesystem::path& folder,
                                                  const std::filesystem::path& relative, const PrefixedLog* log);
// The same for many files of one folder, whose real place (links resolved) the caller took once; an empty
// real_folder resolves the folder for this file.
std::optional<std::filesystem::path> version_file(const std::filesystem::path& folder,
                                                  const std::filesystem::path& real_folder,
                                                  const std::filesystem::path& relative, const PrefixedLog* log);

// Sets license_md (when LICENSE.md opens), topics, has_topics, api_groups, api_headers, api_types and
// has_api on the version object from the files of its version folder (whose real place the caller may
// know). A file that a link (or a topic's address) leads out of the folder is not read; with a log, an error
// names it.
void add_version_docs(json& version, const std::filesystem::path& folder, const PrefixedLog* log = nullptr,
                      std::filesystem::path real_folder = {});

}  // namespace Quillmark
