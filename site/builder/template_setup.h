// The template environment of every site page and fragment: where included templates come from and the
// functions templates may call.
#pragma once

#include "common/json_io.h"
#include "site/template/environment.h"

#include <filesystem>
#include <string>

namespace Quillmark {

// The engine's own file search off; includes resolved by resolve_template_include against content_dir
// (whose real place, when the caller knows it, is real_content_dir); the functions render_markdown and
// safe_url with one argument each.
void configure_environment(Templates::Environment& env, const std::filesystem::path& content_dir,
                           std::filesystem::path real_content_dir = {});

// The template an include statement names: content_dir/name first, then folder/name (the including
// template's folder); "includes/lumora_head.html" may be missing and is then empty. A name that is absolute
// or holds "..", or a file that leads out of its folder through a link, is refused with an engine error.
// real_content_dir, when given, is content_dir with its links resolved.
Templates::Template resolve_template_include(Templates::Environment& env, const std::filesystem::path& content_dir,
                                             const std::filesystem::path& folder, const std::string& name,
                                             const std::filesystem::path& real_content_dir = {});

// The HTML of a Markdown text; the empty text for any other value.
json render_markdown(const json& value);

// A link address as the chrome writes it (safe_url, no data): a script or data address becomes "#";
// a value that is not a text is returned as it is.
json link_address(const json& value);

// The site configuration as templates see it: `__config_dir` removed from every object in `projects`.
json projects_template_data(json config);

}  // namespace Quillmark
