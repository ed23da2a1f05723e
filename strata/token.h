// Tokens of layout files and the diagnostics that the lexer and parser collect.
#pragma once

#include <cstdint>
#include <string>

namespace Strata {

// The numbers are fixed: the parse tree's literal alternatives follow them.
enum class TokenKind : std::int32_t {
    Name = 0,
    Boolean = 1,
    Number = 2,
    String = 3,
    Colour = 4,
    Colon = 5,
    At = 6,
    Ampersand = 7,
    Slash = 8,
    Dot = 9,
    LeftParen = 10,
    RightParen = 11,
    Comma = 12,
    Inherit = 13,
    Indent = 14,
    Dedent = 15,
    LineEnd = 16,
    EndOfFile = 17,
    Error = 18,
};

struct Token {
    std::string text;
    TokenKind kind = TokenKind::EndOfFile;
    std::uint64_t line = 1;
};

struct Diagnostic {
    std::uint64_t line = 0;
    std::string message;
};

// How messages name a token: a word for the structural kinds, else its text between backticks.
std::string token_kind_name(const Token& token);

}  // namespace Strata
