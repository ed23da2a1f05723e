// Escaping the texts that emitted HTML carries.
#include "lumora/static_web/html_text.h"

#include "common/text_escapes.h"

namespace Lumora {

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::string choose_tag(const std::string& tag, const std::string& fallback) {
    // The loop below would accept an empty tag, as it finds no wrong character in it.
    if (tag.empty()) return fallback;
    // One character outside the set rejects the whole tag: "h2" passes, "H2" and "my-tag" give the
    // fallback.
    for (char c : tag)
        if (!((c >= 'a' && c <= 'z') || is_digit(c))) return fallback;
    return tag;
}

std::string escape_html_attribute(const std::string& text) {
    return Quillmark::escape_html(text, Quillmark::HtmlQuotes::Double);
}

std::string escape_html_text(const std::string& text) {
    return Quillmark::escape_html(text, Quillmark::HtmlQuotes::None);
}

std::string safe_url(const std::string& url, bool allow_data) { return Quillmark::safe_url(url, allow_data); }

std::string script_block_text(const std::string& markdown) {
    std::string out;
    out.reserve(markdown.size());
    for (std::size_t i = 0; i < markdown.size(); ++i) {
        out += markdown[i];
        // The backslash belongs to the set so that the way back is exact: a source text "<\/" is
        // written as "<\\/" and restored as "<\/". Without it, the page script would remove a
        // backslash that the source had.
        if (markdown[i] == '<' && i + 1 < markdown.size() &&
            (markdown[i + 1] == '/' || markdown[i + 1] == '!' || markdown[i + 1] == '\\'))
            out += '\\';
    }
    return out;
}

}  // namespace Lumora
