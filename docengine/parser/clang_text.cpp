#include "docengine/parser/clang_text.h"

#include "docengine/parser/token_text.h"

namespace Quillmark {

std::string to_text(CXString text) {
    const char* c = clang_getCString(text);
    std::string out = c ? c : "";
    clang_disposeString(text);
    return out;
}

std::string cursor_spelling(CXCursor cursor) { return to_text(clang_getCursorSpelling(cursor)); }

std::string cursor_comment(CXCursor cursor) { return to_text(clang_Cursor_getRawCommentText(cursor)); }

std::string type_spelling(CXType type) { return to_text(clang_getTypeSpelling(type)); }

int cursor_line(CXCursor cursor) {
    unsigned line = 0;
    clang_getFileLocation(clang_getCursorLocation(cursor), nullptr, &line, nullptr, nullptr);
    return static_cast<int>(line);
}

std::vector<std::string> cursor_tokens(CXCursor cursor, int* position) {
    std::vector<std::string> spellings;
    if (position) *position = -1;
    CXTranslationUnit unit = clang_Cursor_getTranslationUnit(cursor);
    CXToken* tokens = nullptr;
    unsigned count = 0;
    clang_tokenize(unit, clang_getCursorExtent(cursor), &tokens, &count);
    if (!tokens) return spellings;
    const CXSourceLocation location = clang_getCursorLocation(cursor);
    spellings.reserve(count);
    for (unsigned i = 0; i < count; ++i) {
        spellings.push_back(to_text(clang_getTokenSpelling(unit, tokens[i])));
        if (position && *position < 0 && clang_equalLocations(clang_getTokenLocation(unit, tokens[i]), location))
            *position = static_cast<int>(i);
    }
    clang_disposeTokens(unit, tokens, count);
    return spellings;
}

std::string template_prefix(CXCursor cursor) { return template_prefix_of(cursor_tokens(cursor)); }

std::string initializer_text(CXCursor cursor) {
    int name = -1;
    std::vector<std::string> tokens = cursor_tokens(cursor, &name);
    return initializer_of(tokens, name);
}

std::string enum_underlying_type(CXCursor cursor) {
    int name = -1;
    std::vector<std::string> tokens = cursor_tokens(cursor, &name);
    return enum_underlying_type_of(tokens, name);
}

}  // namespace Quillmark
