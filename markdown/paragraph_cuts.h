// Where a long paragraph can be rendered in pieces. MD4C finds the line of each link, reference and
// permissive autolink of a paragraph by walking the paragraph's lines from its first one, so a paragraph of
// n lines with links all through it takes time in n squared. Cut into paragraphs of a few hundred lines, with
// the cuts joined again in its HTML, it takes linear time and gives the same HTML.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace Quillmark {

// Offsets of line starts in `markdown` before which a paragraph of the document's top level that has at
// least `min_lines` lines can be cut in two, each piece rendering as a paragraph of its own whose HTML, the
// two joined by a line break, is the uncut paragraph's: no inline construct (code span, raw HTML, autolink,
// link, emphasis) spans the cut and neither line beside it reads differently at a paragraph's edge. Cuts are
// at least `piece_lines` lines apart. Where the inline structure cannot be told for certain, the rest of that
// paragraph stays whole.
std::vector<std::size_t> paragraph_cuts(std::string_view markdown, std::size_t min_lines, std::size_t piece_lines);

// The text with a line `mark` (an HTML comment that the text does not hold) before each cut, when MD4C reads
// the marked text's blocks and spans, links and permissive autolinks aside, as it reads the plain text's, each
// mark standing between two paragraphs; empty when there is no cut or the two read differently.
std::string marked_pieces(std::string_view markdown, std::size_t min_lines, std::size_t piece_lines,
                          std::string_view mark);

}  // namespace Quillmark
