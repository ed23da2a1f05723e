// What a built version folder offers the docs pages: licence, topics with their sections, and API lists.
#pragma once

#include "common/json_io.h"

#include <filesystem>
#include <string>

namespace Quillmark {

// One {label, href} per second-level heading, href being page_href + "#" + the heading's id in the page.
json markdown_toc_json(const std::string& page_href, const std::string& markdown);

// Sets license_md (when LICENSE.md opens), topics, has_topics, api_groups, api_headers, api_types and
// has_api on the version object from the files of its version folder.
void add_version_docs(json& version, const std::filesystem::path& folder);

}  // namespace Quillmark
