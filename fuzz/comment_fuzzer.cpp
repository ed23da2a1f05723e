// Fuzzes the comment text of the reference pages: a raw documentation comment cleaned, its description's HTML
// (Markdown escapes, the converter, the balancing pass), its summary, and the balancing pass over the raw bytes.
#include <cstddef>
#include <cstdint>
#include <string>

#include "docengine/pages/comment_html.h"
#include "docengine/pages/comment_text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::string cleaned = Quillmark::clean_comment(text);
    volatile std::size_t seen = Quillmark::comment_description_html(cleaned).size();
    seen = seen + Quillmark::comment_description_html(text).size() + Quillmark::comment_brief(text).size();
    seen = seen + Quillmark::balance_comment_html(text).size();
    (void)seen;
    return 0;
}
