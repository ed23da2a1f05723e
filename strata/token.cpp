// The names by which messages quote tokens.
#include "strata/token.h"

namespace Strata {

// Gives the structural kinds a fixed word, ignoring their text, and quotes the others by their
// text.
std::string token_kind_name(const Token& token) {
    switch (token.kind) {
    case TokenKind::Indent: return "indent";
    case TokenKind::Dedent: return "dedent";
    case TokenKind::LineEnd: return "line end";
    case TokenKind::EndOfFile: return "end of file";
    case TokenKind::Error: return "error";
    default: break;
    }
    // Numbers above Error, 18, have no enumerator, so their text is not quoted.
    if (static_cast<std::int32_t>(token.kind) > static_cast<std::int32_t>(TokenKind::Error)) return "unknown";
    return "`" + token.text + "`";
}

}  // namespace Strata
