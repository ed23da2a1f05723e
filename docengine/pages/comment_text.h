// Documentation comments as the parser stores them, turned into plain text and one-line summaries.
#pragma once

#include <string>

namespace Quillmark {

// Comment markers, leading stars and the common indentation removed; "" counts as undocumented.
std::string clean_comment(const std::string& raw);
// HTML of the first paragraph of the cleaned comment, on one line.
std::string comment_brief(const std::string& raw);
// Links reduced to their text, backticks to code spans, everything else escaped.
std::string inline_text_to_html(const std::string& text);

}  // namespace Quillmark
