// Writing rendered pages: every site-absolute link of a whole HTML document becomes relative to the page's
// own folder, so a written page never links from the site's root.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace Quillmark {

// The values of data-close-href, data-href, href and src attributes (written after white space, "=" and a
// quote with no blanks between) rewritten by rewrite_link, in one pass; the href of a <base> tag is kept.
std::string rewrite_links(const std::string& text, const std::string& prefix);

// One attribute value: a site-absolute path gets the prefix in place of its leading "/", and a path that is
// empty or ends in "/" gets "index.html"; addresses with a scheme, "//", "#" and "?" values are kept.
std::string rewrite_link(const std::string& value, const std::string& prefix);

// Whether rewrite_links applies: the text holds "<!DOCTYPE", "<!doctype" or "<html".
bool is_html_document(const std::string& text);

// The whole file; the empty text when it cannot be read.
std::string read_text_file(const std::filesystem::path& path);

// A page's place below the output folder made from configuration text (such as a slug and ".html"):
// lexically normal and relative. Nothing for an empty text, a rooted path or a ".." segment, which would
// lead out of the output folder.
std::optional<std::filesystem::path> page_path_below_output(const std::string& relative);

}  // namespace Quillmark
