// Scanning of layout files: indentation, tokens and the lexer's diagnostics.
#include "strata/lexer.h"

#include <utility>

namespace Strata {

namespace {

// Character classes by ASCII range, so that the process locale plays no part.
bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_hex(char c) { return is_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
bool is_word(char c) { return is_letter(c) || is_digit(c) || c == '-' || c == '_'; }

}  // namespace

Lexer::Lexer(std::string source) : source_(std::move(source)) {
    // A text shorter than three bytes simply fails the comparison, since compare clamps the
    // length.
    if (source_.compare(0, 3, "\xEF\xBB\xBF") == 0) source_.erase(0, 3);
}

// Alternates between read_indentation at a line start and scan_token elsewhere, then closes what
// is still open. Nothing is reset here, so an instance serves one call.
std::vector<Token> Lexer::tokenize() {
    while (!at_end()) {
        if (at_line_start_) {
            read_indentation();
            // Trailing blanks can use up the text, and scan_token must have a character to read.
            if (at_end()) break;
        }
        token_start_ = position_;
        scan_token();
    }
    position_ = token_start_ = source_.size();
    if (!tokens_.empty() && tokens_.back().kind != TokenKind::LineEnd) push_token(TokenKind::LineEnd);
    while (indents_.size() > 1) {
        indents_.pop_back();
        push_token(TokenKind::Dedent);
    }
    push_token(TokenKind::EndOfFile);
    return tokens_;
}

// Compares the line's width with the stack of open widths. From {0, 2, 4}, a line at 0 pops twice
// and gives two Dedents, while a line at 6 gives one Indent, however big the step.
void Lexer::read_indentation() {
    at_line_start_ = false;
    token_start_ = position_;
    bool tab = false;
    while (!at_end() && (peek() == ' ' || peek() == '\t')) {
        if (peek() == '\t') tab = true;
        ++position_;
    }
    // Blank and comment lines leave the nesting alone.
    if (at_end()) return;
    char next = peek();
    if (next == '\n' || next == '\r' || next == '\0' || (next == '/' && peek(1) == '/')) return;
    if (tab) report("Found tab in indentation; indent with spaces instead.");
    std::size_t width = position_ - token_start_;
    if (width > indents_.back()) {
        indents_.push_back(width);
        push_token(TokenKind::Indent);
        return;
    }
    while (width < indents_.back()) {
        indents_.pop_back();
        push_token(TokenKind::Dedent);
    }
    // With {0, 4} open, a line at 2 pops the 4 and stops at 0, hence the mismatch; the width 2 is
    // not pushed.
    if (width != indents_.back())
        report("Found indentation mismatch; line has " + std::to_string(width) + " leading spaces but " +
               std::to_string(indents_.back()) + " were expected.");
}

void Lexer::scan_token() {
    char c = advance();
    auto line_end = [this] {
        // Runs of empty lines collapse into one LineEnd, and none comes before the first token.
        // The line number moves only afterwards, so the token carries the line that it ends.
        if (!tokens_.empty() && tokens_.back().kind != TokenKind::LineEnd) push_token(TokenKind::LineEnd);
        ++line_;
        at_line_start_ = true;
    };
    switch (c) {
    case ' ':
    case '\t': return;
    case '\n': line_end(); return;
    case '\r':
        if (match('\n')) {
            line_end();
            return;
        }
        break;
    case '/':
        if (peek() == '/') {
            while (!at_end() && peek() != '\n' && peek() != '\0') ++position_;
            return;
        }
        push_token(TokenKind::Slash);
        return;
    case '"': scan_string(); return;
    case '#': scan_colour(); return;
    case ':': push_token(TokenKind::Colon); return;
    case '@': push_token(TokenKind::At); return;
    case '&': push_token(TokenKind::Ampersand); return;
    case '.': push_token(TokenKind::Dot); return;
    case '(': push_token(TokenKind::LeftParen); return;
    case ')': push_token(TokenKind::RightParen); return;
    case ',': push_token(TokenKind::Comma); return;
    case '<':
        if (match('<')) {
            push_token(TokenKind::Inherit);
            return;
        }
        push_token(TokenKind::Error);
        report("Found single `<`; did you mean `<<` for inheritance?");
        return;
    default: break;
    }
    // A minus is a sign only before a digit: "-5" is a Number, "-x" a Name.
    if (is_digit(c) || (c == '-' && is_digit(peek()))) {
        while (is_digit(peek())) ++position_;
        // The point needs a digit after it, so "1.5" is one Number but "1.x" gives Number, Dot,
        // Name.
        if (peek() == '.' && is_digit(peek(1))) {
            ++position_;
            while (is_digit(peek())) ++position_;
        }
        push_token(TokenKind::Number);
        return;
    }
    // Only the letters are looked at: "trueish" is a Boolean followed by a Name.
    if ((c == 't' && source_.compare(position_, 3, "rue") == 0) ||
        (c == 'f' && source_.compare(position_, 4, "alse") == 0)) {
        position_ += c == 't' ? 3 : 4;
        push_token(TokenKind::Boolean);
        return;
    }
    if (is_letter(c) || c == '_' || c == '-') {
        while (is_word(peek())) ++position_;
        push_token(TokenKind::Name);
        return;
    }
    push_token(TokenKind::Error);
    report(std::string("Found unexpected character '") + c + "'");
}

void Lexer::scan_string() {
    auto line_ends_here = [this] {
        char c = peek();
        // A carriage return before a line feed belongs to the line end.
        return c == '\n' || c == '\0' || (c == '\r' && peek(1) == '\n');
    };
    while (!at_end() && peek() != '"' && !line_ends_here()) {
        // The character after a backslash is stepped over, so that an escaped quote does not close
        // the string, but a backslash cannot carry the string past a line end.
        if (peek() == '\\') {
            ++position_;
            if (!at_end() && !line_ends_here()) ++position_;
        } else {
            ++position_;
        }
    }
    if (!at_end() && peek() == '"') {
        ++position_;
        push_token(TokenKind::String);
        return;
    }
    // The Error goes in first because the message quotes its text. The line end itself is left for
    // scan_token.
    push_token(TokenKind::Error);
    report("Found non-terminated string: " + tokens_.back().text);
}

void Lexer::scan_colour() {
    while (is_hex(peek())) ++position_;
    // Less one for the "#". "#12345" has 5 digits and fails; "#fffg" gives a Colour and then the
    // Name "g".
    std::size_t digits = position_ - token_start_ - 1;
    if (digits == 3 || digits == 4 || digits == 6 || digits == 8) {
        push_token(TokenKind::Colour);
        return;
    }
    push_token(TokenKind::Error);
    report("Found `#` with " + std::to_string(digits) + " hex digits; expected 3, 4, 6, or 8 for a color: " +
           tokens_.back().text);
}

void Lexer::push_token(TokenKind kind) {
    // The text is the raw slice of the source, so a String keeps its quotes and backslashes.
    tokens_.push_back(Token{source_.substr(token_start_, position_ - token_start_), kind, line_});
}

void Lexer::report(std::string message) { diagnostics_.push_back(Diagnostic{line_, std::move(message)}); }

char Lexer::advance() { return source_[position_++]; }

bool Lexer::match(char expected) {
    if (at_end() || source_[position_] != expected) return false;
    ++position_;
    return true;
}

char Lexer::peek(std::size_t offset) const {
    // The digit and word loops stop at the end of the text because '\0' is in neither class. A
    // zero byte in the text looks the same here, so only at_end() tells the two apart.
    return position_ + offset < source_.size() ? source_[position_ + offset] : '\0';
}

}  // namespace Strata
