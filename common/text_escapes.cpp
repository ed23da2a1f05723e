/*
 * Prepares text for HTML, for link attributes and for JSON. The three public functions are
 * independent and hold no state; escape_html works byte by byte, while safe_url decides on a
 * cleaned copy and returns either its input or "#". It does not escape HTML.
 */
#include "common/text_escapes.h"

#include <nlohmann/json.hpp>

namespace Quillmark {

namespace {

// Plain ASCII ranges, so the result does not depend on the locale.
bool is_alpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::string json_quote(const std::string& text) {
    return nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string escape_html(const std::string& text, HtmlQuotes quotes) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"':
            if (quotes == HtmlQuotes::None)
                out += c;
            else
                out += "&quot;";
            break;
        case '\'':
            if (quotes == HtmlQuotes::Both)
                out += "&#39;";
            else
                out += c;
            break;
        default: out += c; break;
        }
    }
    return out;
}

std::string safe_url(const std::string& url, bool allow_data) {
    // The scheme as a browser finds it: tabs and line breaks removed, leading blanks and controls ignored.
    std::string seen;
    for (char c : url)
        if (c != '\t' && c != '\n' && c != '\r') seen += c;
    // The cast keeps bytes from 0x80 up from comparing as negative and being skipped as controls.
    std::size_t start = 0;
    while (start < seen.size() && static_cast<unsigned char>(seen[start]) <= 0x20) ++start;
    if (start == seen.size() || !is_alpha(seen[start])) return url;
    std::size_t end = start + 1;
    while (end < seen.size() &&
           (is_alpha(seen[end]) || is_digit(seen[end]) || seen[end] == '+' || seen[end] == '-' || seen[end] == '.'))
        ++end;
    // "a/b:c" stops at the slash and counts as relative; "java\tscript:x" has lost its tab by now,
    // is read as "javascript" and ends as "#".
    if (end == seen.size() || seen[end] != ':') return url;  // no scheme: a relative URL
    std::string scheme = seen.substr(start, end - start);
    for (char& c : scheme)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    // The original text is returned, with any tabs or leading blanks still in it.
    if (scheme == "http" || scheme == "https" || scheme == "mailto" || (allow_data && scheme == "data")) return url;
    return "#";
}

}  // namespace Quillmark
