// Project entries of the site configuration: their summaries, their slugs and version status words.
#pragma once

#include "common/json_io.h"

#include <string>

namespace Quillmark {

// The summary that family lists hold: label, url_path, and name, tagline and logo when not empty.
json project_entry_json(const json& entry);

// A slug becomes part of output paths: not "." or "..", and no "/", "\\" or control character.
bool is_safe_slug(const std::string& slug);

// "latest" for 0, "supported" for 1, else "archived".
std::string version_status_name(int status);

// The built-in tabs of a project page, linking below the project's url_path.
json docs_tab(const std::string& url_path);
json versions_tab(const std::string& url_path);

}  // namespace Quillmark
