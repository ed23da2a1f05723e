// Documentation comments as the parser stores them, turned into plain text and one-line summaries.
#pragma once

#include <string>

namespace Quillmark {

// Comment markers, leading stars and the common indentation removed; "" counts as undocumented.
std::string clean_comment(const std::string& raw);
// The cleaned comment as the Markdown of its description: an angle-bracket span that Markdown would make a
// link of stays text unless it is a web or mail address (http, https, ftp, mailto, an e-mail address) without
// "::" in it, so `store<fmt::context>` keeps its template argument; and a "<" right after a name stays text
// unless an HTML element's name follows (`Action<T>` is no tag, `text<br>` is). Code is left alone.
std::string comment_markdown(const std::string& cleaned);
// HTML of the first paragraph of the cleaned comment, on one line.
std::string comment_brief(const std::string& raw);
// Links reduced to their text, backticks to code spans, everything else escaped.
std::string inline_text_to_html(const std::string& text);

}  // namespace Quillmark
