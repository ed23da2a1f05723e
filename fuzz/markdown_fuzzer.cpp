// Fuzzes the Markdown converter: the text as a page with its table of contents (markdown_to_html is the
// same road), the anchors pass over the raw input, and the text helpers; and the long-paragraph road, cut
// at every line it finds free, which must give the HTML of the text rendered whole.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "markdown/markdown.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<Quillmark::TocEntry> toc = Quillmark::markdown_to_html_with_toc(text);
    volatile std::size_t seen = Quillmark::add_heading_anchors(text, &toc).size() + toc.size();
    seen = seen + Quillmark::strip_tags(text).size() + Quillmark::heading_slug(text).size();
    (void)seen;
    if (Quillmark::markdown_to_html(text, {2, 1}) != Quillmark::markdown_to_html(text, {0, 0})) __builtin_trap();
    return 0;
}
