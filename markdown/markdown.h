// Markdown to HTML for the whole system: MD4C's GitHub dialect, ids on second-level headings, tables of contents,
// code blocks that the keyboard can reach, and link and image addresses that a browser may follow (safe_url of
// common/html_escape.h: any other becomes "#"; raw HTML is passed through as written).
#pragma once

#include <string>
#include <vector>

namespace Quillmark {

struct TocEntry {
    std::string id;
    std::string label;
};

std::string markdown_to_html(const std::string& markdown);
std::vector<TocEntry> markdown_to_html_with_toc(const std::string& markdown);

// Gives every exact "<h2>" an id unique within this call; appends one entry per heading when toc is given.
std::string add_heading_anchors(const std::string& html, std::vector<TocEntry>* toc = nullptr);

// Lower-case ASCII letters and digits joined by single "-"; "section" when nothing is left.
std::string heading_slug(const std::string& text);
// Text of an HTML fragment: tags dropped, the four basic entities decoded, blanks trimmed.
std::string strip_tags(const std::string& html);

}  // namespace Quillmark
