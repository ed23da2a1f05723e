// Texts made safe for where they are written: the one HTML escape of both programs' page writers (reference
// pages and the framework's emitted HTML), the one check of the link and image addresses that every page
// writes, and JSON string literals for messages and hand-written JSON.
#pragma once

#include <string>

namespace Quillmark {

// Which quote characters escape_html writes as character references besides "&", "<" and ">".
enum class HtmlQuotes { None, Double, Both };

// "&", "<" and ">" as "&amp;", "&lt;" and "&gt;"; with Double also the double quote as "&quot;", with Both
// also the single quote as "&#39;". Every other byte stays as it is.
std::string escape_html(const std::string& text, HtmlQuotes quotes = HtmlQuotes::Both);

// A link or image address that a browser may follow: relative URLs, "#" fragments and the schemes http,
// https and mailto, and for images also data; anything else (javascript: above all) becomes "#". The scheme
// is read as a browser reads it: tabs and line breaks dropped, leading blanks and control characters passed over.
std::string safe_url(const std::string& url, bool allow_data);

// The text as a JSON string literal, the way the JSON library writes a string value; invalid UTF-8 is
// replaced rather than refused, so a quoted name never stops the message or file it goes into.
std::string json_quote(const std::string& text);

}  // namespace Quillmark
