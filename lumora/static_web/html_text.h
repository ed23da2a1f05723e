// Texts that go into emitted HTML: tag names, escaping, addresses that may be followed, and the Markdown block.
#pragma once

#include <string>

namespace Lumora {

// The tag when it is lower-case ASCII letters and digits only, else the fallback.
std::string choose_tag(const std::string& tag, const std::string& fallback);
// The common escape (common/text_escapes.h) for attribute values: "&", "<", ">" and the double quote as
// character references.
std::string escape_html_attribute(const std::string& text);
// The same for element text: "&", "<" and ">"; quotes stay.
std::string escape_html_text(const std::string& text);

// The common check of link and image addresses (common/text_escapes.h), for the modules above the emitter.
std::string safe_url(const std::string& url, bool allow_data);

// Raw Markdown as the text of a <script type="text/markdown"> element. The element must not end early or
// swallow what follows it, so "<" before "/", "!" or "\" gets a "\" inserted after it ("</" becomes "<\/").
// The page script restores the text by replacing each "<\" followed by one of "/", "!", "\" with "<" and
// that character: text.replace(/<\\([\/!\\])/g, "<$1").
std::string script_block_text(const std::string& markdown);

}  // namespace Lumora
