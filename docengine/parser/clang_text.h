// Text taken from libclang: its strings, a cursor's tokens and the pieces rebuilt from them.
// Private to the parser target: the only place besides the extractor that includes clang-c.
#pragma once

#include <clang-c/Index.h>

#include <string>
#include <utility>
#include <vector>

namespace Quillmark {

// Copies and releases a libclang string; a null C string reads as empty text.
std::string to_text(CXString text);

std::string cursor_spelling(CXCursor cursor);
std::string cursor_comment(CXCursor cursor);
std::string type_spelling(CXType type);
int cursor_line(CXCursor cursor);
// The spans of `file` that the preprocessor skipped (an `#if` not taken), as offsets.
std::vector<std::pair<unsigned, unsigned>> skipped_offsets(CXTranslationUnit unit, CXFile file);

// Spellings of the tokens of the cursor's extent, without those of preprocessor lines (`#if` inside a template
// head). With `position`, also the index of the first token at the cursor's own location (a declaration's
// name), or -1.
std::vector<std::string> cursor_tokens(CXCursor cursor, int* position = nullptr);

std::string template_prefix(CXCursor cursor);
std::string initializer_text(CXCursor cursor);
std::string enum_underlying_type(CXCursor cursor);

}  // namespace Quillmark
