// Which "<...>" of a documentation comment is HTML, and a comment's HTML made whole. A comment writes `<b>`,
// `<tt>` or `<br>` on purpose, but `<value>`, `<algorithm>` or `<T>` as words, which a browser would swallow.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace Quillmark {

// The length of the tag that begins at `at` (a "<") when a comment may write it as HTML: a complete start or
// end tag by Markdown's rules for raw HTML, of an element from the set of comment elements (lower case), whose
// attributes are ones those elements take and whose addresses are relative, web or mail addresses. 0 for
// anything else, which is text: unknown names, malformed tags, HTML comments and declarations.
std::size_t comment_tag_length(std::string_view text, std::size_t at);

// The Markdown converter's HTML of one comment with every element closed inside it: a tag of no known element
// becomes text, an end tag closes what was opened after its element, one that closes nothing is text, a block
// ends the paragraph around it, and whatever is open at the end is closed there.
std::string balance_comment_html(std::string_view html);

}  // namespace Quillmark
