// Tokens inside one tag: an expression or a statement between its delimiters.
#pragma once

#include <cstddef>
#include <string_view>

#include "site/template/tree.h"

namespace Quillmark::Templates {

enum class TokenKind {
    Name, String, Number, LParen, RParen, Comma, Assign,
    Equal, NotEqual, Less, Greater, LessEqual, GreaterEqual, Plus, End
};

struct Token {
    TokenKind kind = TokenKind::End;
    std::string_view text;  // as written: a name keeps its dots, a string its quotes
    std::size_t offset = 0;
};

// What closes the tag being read.
enum class TagEnd { Expression, Statement, Line };

// Reads the tokens of one tag of a tree's source from an offset. The End token consumes the closing
// delimiter (a line statement's line end). Bad input throws a parse error naming its place.
class TagLexer {
public:
    TagLexer(const Tree& tree, std::size_t offset, std::size_t tag_start, TagEnd end);

    Token next();
    std::size_t offset() const { return offset_; }

private:
    Token make(TokenKind kind, std::size_t start, std::size_t length);
    Token scan_name(std::size_t start);
    Token scan_string(std::size_t start);
    Token scan_number(std::size_t start);

    const Tree& tree_;
    std::string_view source_;
    std::size_t offset_;
    std::size_t tag_start_;
    TagEnd end_;
};

}  // namespace Quillmark::Templates
