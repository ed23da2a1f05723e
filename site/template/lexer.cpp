// Scanning of tag contents: names with dotted paths, literals, operators and the closing delimiter.
#include "site/template/lexer.h"

#include <string>

namespace Quillmark::Templates {

namespace {

// ASCII classes, so that the process locale plays no part.
bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_name_start(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
// A hyphen is no name character: a-b reads the name a and then fails at the hyphen.
bool is_name_char(char c) { return is_name_start(c) || is_digit(c); }
bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }

// A byte as a message can show it: printable ASCII as itself, anything else as \xhh.
std::string shown_character(char c) {
    if (c >= 0x20 && c < 0x7f) return std::string(1, c);
    static constexpr char HEX_DIGITS[] = "0123456789abcdef";
    unsigned char byte = static_cast<unsigned char>(c);
    return std::string("\\x") + HEX_DIGITS[byte >> 4] + HEX_DIGITS[byte & 15];
}

}  // namespace

// tag_start serves only to report an unclosed tag where it opened. The tree must outlive the lexer
// and its tokens, whose texts are views into the source.
TagLexer::TagLexer(const Tree& tree, std::size_t offset, std::size_t tag_start, TagEnd end)
    : tree_(tree), source_(tree.source), offset_(offset), tag_start_(tag_start), end_(end) {}

// Tokens leave through here, and this moves the lexer past them. The scan methods work on a local
// end and leave offset_ alone until the whole token is known.
Token TagLexer::make(TokenKind kind, std::size_t start, std::size_t length) {
    offset_ = start + length;
    return Token{kind, source_.substr(start, length), start};
}

Token TagLexer::next() {
    const std::size_t size = source_.size();
    while (offset_ < size && is_blank(source_[offset_])) {
        // A newline is also a blank, so this test must come before the skip. The token takes the
        // newline with it, and the text after the tag begins on the next line.
        if (source_[offset_] == '\n' && end_ == TagEnd::Line) return make(TokenKind::End, offset_, 1);
        ++offset_;
    }
    if (offset_ >= size) {
        // The end of the source closes a line statement just as a newline does; the other two tags
        // need their delimiter.
        if (end_ == TagEnd::Line) return make(TokenKind::End, size, 0);
        fail_at(Error::Kind::Parse, tree_, tag_start_,
                end_ == TagEnd::Expression ? "'{{' is never closed with '}}'" : "'{%' is never closed with '%}'");
    }
    const std::size_t start = offset_;
    const char c = source_[start];
    // The zero byte matches none of the tests below, so the last character needs no special case.
    const char next = start + 1 < size ? source_[start + 1] : '\0';
    // Only the tag's own delimiter ends it: "%}" inside a print tag is an unexpected character.
    if (end_ == TagEnd::Expression && c == '}' && next == '}') return make(TokenKind::End, start, 2);
    if (end_ == TagEnd::Statement && c == '%' && next == '}') return make(TokenKind::End, start, 2);
    if (is_name_start(c)) return scan_name(start);
    // A minus counts only as the sign of a number, as there is no subtraction: "5 -3" gives two
    // numbers, and the parser refuses the second.
    if (is_digit(c) || (c == '-' && is_digit(next))) return scan_number(start);
    switch (c) {
    case '"': return scan_string(start);
    case '(': return make(TokenKind::LParen, start, 1);
    case ')': return make(TokenKind::RParen, start, 1);
    case ',': return make(TokenKind::Comma, start, 1);
    case '+': return make(TokenKind::Plus, start, 1);
    case '=': return next == '=' ? make(TokenKind::Equal, start, 2) : make(TokenKind::Assign, start, 1);
    case '<': return next == '=' ? make(TokenKind::LessEqual, start, 2) : make(TokenKind::Less, start, 1);
    case '>': return next == '=' ? make(TokenKind::GreaterEqual, start, 2) : make(TokenKind::Greater, start, 1);
    case '!':
        if (next == '=') return make(TokenKind::NotEqual, start, 2);
        break;
    case '\'': fail_at(Error::Kind::Parse, tree_, start, "texts are written in double quotes");
    default: break;
    }
    fail_at(Error::Kind::Parse, tree_, start, "unexpected character '" + shown_character(c) + "'");
}

Token TagLexer::scan_name(std::size_t start) {
    std::size_t end = start + 1;
    const std::size_t size = source_.size();
    while (end < size && is_name_char(source_[end])) ++end;
    // Further path segments may start with a digit: "xs.0".
    while (end + 1 < size && source_[end] == '.' && is_name_char(source_[end + 1])) {
        // The loop condition has already checked the dot and the character after it. A dot without
        // a name character behind it stays outside: "a." gives the name a, and the next call fails
        // at the dot.
        end += 2;
        while (end < size && is_name_char(source_[end])) ++end;
    }
    return make(TokenKind::Name, start, end - start);
}

Token TagLexer::scan_string(std::size_t start) {
    std::size_t end = start + 1;
    const std::size_t size = source_.size();
    while (end < size && source_[end] != '"') {
        // A backslash takes the next byte along, so \" does not close the text. With a backslash
        // as the last byte of the source, end goes one past size, which is why the test below uses
        // >=.
        if (source_[end] == '\\') ++end;
        ++end;
    }
    if (end >= size) fail_at(Error::Kind::Parse, tree_, start, "text literal is never closed with '\"'");
    // The quotes and escapes stay in the token; the parser's text_literal decodes them.
    return make(TokenKind::String, start, end + 1 - start);
}

Token TagLexer::scan_number(std::size_t start) {
    // The first character, a digit or a minus with a digit behind it, was checked by next.
    std::size_t end = start + 1;
    const std::size_t size = source_.size();
    auto digits = [&] {
        while (end < size && is_digit(source_[end])) ++end;
    };
    digits();
    if (end + 1 < size && source_[end] == '.' && is_digit(source_[end + 1])) {
        ++end;
        digits();
    }
    if (end < size && (source_[end] == 'e' || source_[end] == 'E')) {
        // The exponent is tried on a separate position and accepted only if it has a digit: "2e+5"
        // is one number, while "2em" gives the number 2 and then the name em.
        std::size_t exponent = end + 1;
        if (exponent < size && (source_[exponent] == '+' || source_[exponent] == '-')) ++exponent;
        if (exponent < size && is_digit(source_[exponent])) {
            end = exponent;
            digits();
        }
    }
    return make(TokenKind::Number, start, end - start);
}

}  // namespace Quillmark::Templates
