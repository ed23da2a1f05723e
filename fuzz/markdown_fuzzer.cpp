// Fuzzes the Markdown converter: the text as a page with its table of contents (markdown_to_html is the
// same road), the anchors pass over the raw input, and the text helpers.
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
    return 0;
}
