// Readable source text rebuilt from a declaration's tokens: template heads, initialisers, enum underlying types.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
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
// "operator T" as the source writes it, from the "operator" token up to the parameter list; empty when the
// name token is not "operator".
std::string conversion_name_of(const std::vector<std::string>& tokens, int name_index);
// `template struct X<int>;` and `extern template struct X<int>;` name a specialisation without declaring one.
bool is_explicit_instantiation(const std::vector<std::string>& tokens);

// Whether "= delete" follows `offset` (blanks, line breaks and comments between): libclang ends the extent of
// some deleted functions (templates, free functions) before it.
bool deleted_after(std::string_view text, std::size_t offset);

// Source text as one line: comments and preprocessor lines left out, each run of blanks and line breaks one
// blank, none at either end, after "<" or "(", or before ">", ")" or ",".
std::string one_line_source(std::string_view text);

// libclang spells a template parameter that lost its declaration as "type-parameter-<depth>-<index>";
// `names[depth][index]` puts the declared name back where it is known.
std::string name_template_parameters(const std::string& text, const std::vector<std::vector<std::string>>& names);

// The `///<`, `//!<`, `/**<` or `/*!<` comment that follows a declaration ending at `offset` on its own line:
// past what is left of the declaration up to its ";" (a body's "}" needs none). Empty when there is none.
std::string trailing_comment_after(std::string_view text, std::size_t offset);

}  // namespace Quillmark
