// Readable source text rebuilt from a declaration's tokens: template heads, initialisers, enum underlying types.
#pragma once

#include <string>
#include <vector>

namespace Quillmark {

// Joins token spellings with the spacing a person would write (no blank inside "a::b", "f(x)", "-1", "<T>").
std::string join_tokens(const std::vector<std::string>& tokens);

// The extractors below work on a declaration's token spellings; `name_index` is the position of its name
// token, or -1 when none was found.

// "template<...>" up to the ">" that closes the head; empty when the tokens do not start with "template".
std::string template_prefix_of(const std::vector<std::string>& tokens);
// The text after "=", or a brace list directly after the name (array bounds and attributes skipped).
std::string initializer_of(const std::vector<std::string>& tokens, int name_index);
// What stands between ":" after the name and the opening brace.
std::string enum_underlying_type_of(const std::vector<std::string>& tokens, int name_index);

}  // namespace Quillmark
