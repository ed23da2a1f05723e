// The one HTML escape of both programs' page writers: reference pages and the framework's emitted HTML.
#pragma once

#include <string>

namespace Quillmark {

// Which quote characters escape_html writes as character references besides "&", "<" and ">".
enum class HtmlQuotes { None, Double, Both };

// "&", "<" and ">" as "&amp;", "&lt;" and "&gt;"; with Double also the double quote as "&quot;", with Both
// also the single quote as "&#39;". Every other byte stays as it is.
std::string escape_html(const std::string& text, HtmlQuotes quotes = HtmlQuotes::Both);

}  // namespace Quillmark
