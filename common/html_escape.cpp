/*
 * Escapes in a single pass over the input, so the ampersand of a reference just written is not
 * escaped again, and the bytes of multi-byte UTF-8 characters pass through untouched.
 */
#include "common/html_escape.h"

namespace Quillmark {

std::string escape_html(const std::string& text, HtmlQuotes quotes) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
        // A reference already in the text is escaped too.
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

}  // namespace Quillmark
