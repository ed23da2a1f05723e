// Documentation comments as the parser stores them, turned into plain text and one-line summaries.
#pragma once

#include <string>

namespace Quillmark {

// Comment markers, leading stars and the common indentation removed; "" counts as undocumented.
std::string clean_comment(const std::string& raw);
// The cleaned comment as the Markdown of its description, with what Markdown would misread escaped (code is
// left alone): a "<" stays text unless it opens a tag a comment may write (comment_html.h) or a web or mail
// address (http, https, ftp, mailto, an e-mail address) without "::", so `<value>`, `vector<int>` and
// `store<fmt::context>` keep their words; and a link without a word in its text or without a destination, or
// whose "[" follows a name or a bracket (`operator[](size_type)`, `[&](x)`), stays text.
std::string comment_markdown(const std::string& cleaned);
// The HTML of a cleaned comment's description: comment_markdown through the Markdown converter, every element
// closed within it (balance_comment_html).
std::string comment_description_html(const std::string& cleaned);
// HTML of the first paragraph of the cleaned comment, on one line.
std::string comment_brief(const std::string& raw);
// Links reduced to their text (the links comment_markdown keeps, by the same rules), backticks to code spans,
// everything else escaped.
std::string inline_text_to_html(const std::string& text);

}  // namespace Quillmark
