// Escaping and checking the texts that emitted HTML carries.
#include "lumora/static_web/html_text.h"

#include "common/text_escapes.h"

namespace Lumora {

namespace {

bool is_alpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::string choose_tag(const std::string& tag, const std::string& fallback) {
    if (tag.empty()) return fallback;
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

std::string safe_url(const std::string& url, bool allow_data) {
    // The scheme as a browser finds it: tabs and line breaks removed, leading blanks and controls ignored.
    std::string seen;
    for (char c : url)
        if (c != '\t' && c != '\n' && c != '\r') seen += c;
    std::size_t start = 0;
    while (start < seen.size() && static_cast<unsigned char>(seen[start]) <= 0x20) ++start;
    if (start == seen.size() || !is_alpha(seen[start])) return url;
    std::size_t end = start + 1;
    while (end < seen.size() &&
           (is_alpha(seen[end]) || is_digit(seen[end]) || seen[end] == '+' || seen[end] == '-' || seen[end] == '.'))
        ++end;
    if (end == seen.size() || seen[end] != ':') return url;  // no scheme: a relative URL
    std::string scheme = seen.substr(start, end - start);
    for (char& c : scheme)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (scheme == "http" || scheme == "https" || scheme == "mailto" || (allow_data && scheme == "data")) return url;
    return "#";
}

std::string script_block_text(const std::string& markdown) {
    std::string out;
    out.reserve(markdown.size());
    for (std::size_t i = 0; i < markdown.size(); ++i) {
        out += markdown[i];
        if (markdown[i] == '<' && i + 1 < markdown.size() &&
            (markdown[i + 1] == '/' || markdown[i + 1] == '!' || markdown[i + 1] == '\\'))
            out += '\\';
    }
    return out;
}

}  // namespace Lumora
