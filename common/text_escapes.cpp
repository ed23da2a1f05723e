#include "common/text_escapes.h"

#include <nlohmann/json.hpp>

namespace Quillmark {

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

}  // namespace Quillmark
