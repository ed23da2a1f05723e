/*
 * Wraps libclang's C interface in standard C++ values, so callers hold strings and vectors and
 * never have to free libclang memory. Spellings, comments and token texts all pass through
 * to_text, which releases each CXString. The main work is in cursor_tokens, which lists the tokens
 * of a declaration without preprocessor lines and skipped branches; the template, initializer and
 * enum functions pass that list to the token text helpers, the last two with the position of the
 * declared name.
 */
#include "docengine/parser/clang_text.h"

#include "docengine/parser/guest_headers.h"
#include "docengine/parser/token_text.h"

#include <utility>

namespace Quillmark {

// Takes over the CXString: the text is copied before disposal, since `c` points into it, and the
// argument must not be used again. A null text, as for a cursor without a comment, becomes "".
std::string to_text(CXString text) {
    const char* c = clang_getCString(text);
    std::string out = c ? c : "";
    clang_disposeString(text);
    return out;
}

std::string cursor_spelling(CXCursor cursor) { return to_text(clang_getCursorSpelling(cursor)); }

std::string cursor_comment(CXCursor cursor) {
    check_comment_range(clang_Cursor_getCommentRange(cursor));
    return to_text(clang_Cursor_getRawCommentText(cursor));
}

std::string type_spelling(CXType type) { return to_text(clang_getTypeSpelling(type)); }

// Stays 0 when the cursor has no place in a file.
int cursor_line(CXCursor cursor) {
    unsigned line = 0;
    clang_getFileLocation(clang_getCursorLocation(cursor), nullptr, &line, nullptr, nullptr);
    return static_cast<int>(line);
}

// Byte offsets into the file, which cursor_tokens compares with token offsets, taking the end as
// exclusive.
std::vector<std::pair<unsigned, unsigned>> skipped_offsets(CXTranslationUnit unit, CXFile file) {
    std::vector<std::pair<unsigned, unsigned>> spans;
    CXSourceRangeList* ranges = clang_getSkippedRanges(unit, file);
    if (!ranges) return spans;
    for (unsigned i = 0; i < ranges->count; ++i) {
        unsigned begin = 0, end = 0;
        clang_getFileLocation(clang_getRangeStart(ranges->ranges[i]), nullptr, nullptr, nullptr, &begin);
        clang_getFileLocation(clang_getRangeEnd(ranges->ranges[i]), nullptr, nullptr, nullptr, &end);
        spans.emplace_back(begin, end);
    }
    clang_disposeSourceRangeList(ranges);
    return spans;
}

namespace {

// The offset just past the preprocessor line whose "#" token is at `offset`, or 0 when that "#" does not start
// its line (a "#" of a macro's body, "##").
unsigned directive_end(const char* contents, std::size_t size, unsigned offset) {
    // 0 can serve as "no directive" because a real one ends at least one byte past its "#", even
    // at the start of the file.
    if (offset >= size) return 0;
    for (std::size_t i = offset; i-- > 0 && contents[i] != '\n';)
        if (contents[i] != ' ' && contents[i] != '\t') return 0;
    std::size_t end = offset;
    // A line that ends in "\" goes on on the next one.
    while (end < size && (contents[end] != '\n' || (end > offset && contents[end - 1] == '\\') ||
                          (end > offset + 1 && contents[end - 1] == '\r' && contents[end - 2] == '\\')))
        ++end;
    return static_cast<unsigned>(end);
}

}  // namespace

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
    // Met with a preprocessor line: its file, the file's text and the spans the preprocessor skipped.
    CXFile file = nullptr;
    const char* contents = nullptr;
    std::size_t size = 0;
    std::vector<std::pair<unsigned, unsigned>> skipped;
    unsigned directive_until = 0;  // tokens before this offset belong to a preprocessor line
    for (unsigned i = 0; i < count; ++i) {
        std::string spelling = to_text(clang_getTokenSpelling(unit, tokens[i]));
        // Locations are looked up only from the first "#" on, so a declaration without one avoids
        // that cost.
        if (file || spelling == "#") {
            unsigned offset = 0;
            CXFile token_file = nullptr;
            clang_getFileLocation(clang_getTokenLocation(unit, tokens[i]), &token_file, nullptr, nullptr, &offset);
            if (spelling == "#" && token_file && !file) {
                file = token_file;
                contents = clang_getFileContents(unit, file, &size);
                skipped = skipped_offsets(unit, file);
            }
            if (offset < directive_until) continue;
            if (spelling == "#" && contents) {
                directive_until = directive_end(contents, size, offset);
                // A "#" inside a line gives 0 and is kept as an ordinary token, unless it lies in
                // a skipped span.
                if (directive_until != 0) continue;
            }
            bool inactive = false;
            for (const auto& [begin, end] : skipped) inactive = inactive || (offset >= begin && offset < end);
            if (inactive) continue;
        }
        spellings.push_back(std::move(spelling));
        // The index counts kept tokens, not raw ones: if three tokens were dropped before the name
        // at raw index 5, the position is 2.
        if (position && *position < 0 && clang_equalLocations(clang_getTokenLocation(unit, tokens[i]), location))
            *position = static_cast<int>(spellings.size() - 1);
    }
    clang_disposeTokens(unit, tokens, count);
    return spellings;
}

std::string template_prefix(CXCursor cursor) { return template_prefix_of(cursor_tokens(cursor)); }

std::string initializer_text(CXCursor cursor) {
    // Remains -1 when no kept token lies at the cursor's location, and is passed on like that.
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
