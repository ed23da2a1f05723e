// Project entries of the site configuration: their summaries, their slugs and version status words.
#pragma once

#include "common/json_io.h"
#include "common/logger.h"

#include <string>

namespace Quillmark {

// The summary that family lists hold: label, url_path, and name, tagline and logo when not empty.
json project_entry_json(const json& entry);

// A slug becomes part of output paths: not "." or "..", and no "/", "\\" or control character.
bool is_safe_slug(const std::string& slug);

// Checks one list of the site configuration, or of the project `project` when not empty: a value of
// another type is emptied and an element of another shape dropped, each with an error line naming the
// key (as the user writes it) and what each element must be. A project's list may be an object, whose
// values are read as the list; null stands for none.
void check_list_shape(json& value, const std::string& project, const std::string& key, const std::string& element,
                      bool of_texts, const PrefixedLog& log);

// "latest" for 0, "supported" for 1, else "archived".
std::string version_status_name(int status);

// The built-in tabs of a project page, linking below the project's url_path.
json docs_tab(const std::string& url_path);
json versions_tab(const std::string& url_path);

}  // namespace Quillmark
