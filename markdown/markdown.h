// Markdown to HTML for the whole system: MD4C's GitHub dialect, ids on second-level headings, tables of contents,
// code blocks that the keyboard can reach, and link and image addresses that a browser may follow (safe_url of
// common/text_escapes.h: any other becomes "#"; raw HTML is passed through as written).
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace Quillmark {

struct TocEntry {
    std::string id;
    std::string label;
};

// A paragraph of at least `min_lines` lines is rendered in pieces of about `piece_lines` lines, cut where no
// inline construct spans the cut (markdown/paragraph_cuts.h), with the HTML it has when rendered whole; zero
// `min_lines` renders every text whole, the plain road that the tests compare with; so does every call when
// the environment sets QUILLMARK_MARKDOWN_PIECES to "0" (benches compare the output trees of both roads).
struct MarkdownPieces {
    std::size_t min_lines = 512;
    std::size_t piece_lines = 128;
};

std::string markdown_to_html(const std::string& markdown, const MarkdownPieces& pieces = {});
std::vector<TocEntry> markdown_to_html_with_toc(const std::string& markdown);

// Gives every exact "<h2>" an id unique within this call; appends one entry per heading when toc is given.
std::string add_heading_anchors(const std::string& html, std::vector<TocEntry>* toc = nullptr);

// Lower-case ASCII letters and digits joined by single "-"; "section" when nothing is left.
std::string heading_slug(const std::string& text);
// Text of an HTML fragment: tags dropped, the four basic entities decoded, blanks trimmed.
std::string strip_tags(const std::string& html);

}  // namespace Quillmark
