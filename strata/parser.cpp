// The parser's cursor and the lower half of the grammar: names, references and literal expressions.
#include "strata/parser.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <system_error>
#include <unordered_set>
#include <utility>

namespace Strata {

namespace {

// Turns tokens into names, references and literal values by moving one shared cursor, index_,
// forward over tokens_. The tokens are fixed once the constructor has run, so references returned
// by peek and advance stay valid while parsing goes on. Problems are appended to diagnostics_
// instead of being thrown, and each reader then returns a usable fallback. References pass through
// the declaration grammar first and are narrowed to plain text afterwards, which is where
// expansions are refused.
int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return 0;
}

// The separator test compares addresses, not texts, so an empty or repeated text still gets its
// space: "a", "", "b" gives two spaces between a and b.
std::string join(const std::vector<std::string>& texts) {
    std::string out;
    for (const std::string& text : texts) {
        if (&text != &texts.front()) out += ' ';
        out += text;
    }
    return out;
}

// A literal without exponent is out of range either by being too large or by rounding to zero;
// only the first has digits other than zero before its full stop.
bool integer_part_is_zero(std::string_view text) {
    std::size_t i = text.starts_with('-') ? 1 : 0;
    for (; i < text.size() && text[i] != '.'; ++i)
        if (text[i] != '0') return false;
    return true;
}

}  // namespace

Parser::Parser(std::vector<Token> tokens) : tokens_(std::move(tokens)) {
    // The added token takes the line of the last one, or 1 for an empty list, so problems at the
    // end still point into the file. peek relies on tokens_ never being empty.
    if (tokens_.empty() || tokens_.back().kind != TokenKind::EndOfFile) {
        std::uint64_t line = tokens_.empty() ? 1 : tokens_.back().line;
        tokens_.push_back(Token{"", TokenKind::EndOfFile, line});
    }
}

// An offset beyond the list yields the last token, so lookahead needs no bounds check by callers.
const Token& Parser::peek(std::size_t offset) const {
    std::size_t at = index_ + offset;
    return at < tokens_.size() ? tokens_[at] : tokens_.back();
}

bool Parser::check(TokenKind kind, std::size_t offset) const { return peek(offset).kind == kind; }

// The cursor never passes an EndOfFile token, so repeated calls at the end return it again. Loops
// that only advance must therefore test for it themselves.
const Token& Parser::advance() {
    const Token& current = peek();
    if (current.kind != TokenKind::EndOfFile) ++index_;
    return current;
}

bool Parser::accept(TokenKind kind) {
    if (!check(kind)) return false;
    advance();
    return true;
}

void Parser::report(std::uint64_t line, std::string message) {
    diagnostics_.push_back(Diagnostic{line, std::move(message)});
}

void Parser::report_unexpected(const std::string& tail) {
    report(peek().line, "Found unexpected " + token_kind_name(peek()) + tail);
}

std::string Parser::parse_words() {
    std::vector<std::string> words;
    while (check(TokenKind::Name)) words.push_back(advance().text);
    return join(words);
}

// Each word becomes a piece with one alternative and each parenthesis a piece with several: `a (b,
// c)` gives {a} and {b, c}. The line is taken before reading, so that even a name without pieces
// can be reported at its place.
NameNode Parser::parse_name() {
    NameNode node;
    node.line = peek().line;
    while (true) {
        if (check(TokenKind::LeftParen)) {
            std::vector<std::string> piece;
            // A set beside the list, so that a long expansion costs no quadratic search.
            std::unordered_set<std::string> members;
            // The first advance takes the `(` and later ones a comma. A missing alternative counts
            // as an empty text, so `(b,)` holds b and "", and a piece never ends up without
            // alternatives.
            do {
                advance();
                std::string words = parse_words();
                if (!members.insert(words).second)
                    report(peek().line, "Found duplicate expansion alternative `" + words + "`.");
                else
                    piece.push_back(std::move(words));
            } while (check(TokenKind::Comma));
            if (!accept(TokenKind::RightParen)) report_unexpected("; expected `)` to close the expansion.");
            node.pieces.push_back(std::move(piece));
        } else if (check(TokenKind::Name)) {
            node.pieces.push_back({advance().text});
        } else {
            return node;
        }
    }
}

// The last step before a dot is the group, otherwise it is the name. `a/b.c` gives traversal a,
// group b and name c, while `a/b/c` gives traversal a, b and name c. A missing name is not
// reported here, because callers use it to recognise a group-set.
DeclName Parser::parse_declaration_name() {
    std::vector<NameNode> names{parse_name()};
    while (check(TokenKind::Slash)) {
        advance();
        names.push_back(parse_name());
    }
    DeclName decl;
    if (check(TokenKind::Dot)) {
        advance();
        decl.group = names.back();
        decl.name = parse_name();
        if (check(TokenKind::Slash)) {
            report(peek().line, "Found `/` after `.`; traversal must precede grouping.");
            // The misplaced steps are read and dropped so that the cursor ends up behind the whole
            // declaration: `a.b/c` is kept as group a, name b.
            while (check(TokenKind::Slash)) {
                advance();
                parse_name();
            }
        }
        if (decl.group.empty()) report(decl.group.line, "Expected a name in group.");
    } else {
        decl.name = names.back();
    }
    // The last entry has already been copied into the group or the name; what remains is the
    // traversal, outermost first.
    names.pop_back();
    for (NameNode& name : names) {
        if (name.empty())
            report(name.line, "Expected a name in traversal.");
        else
            decl.traversal.push_back(std::move(name));
    }
    return decl;
}

// Only the first alternative of each piece is kept, so after the report `a (b, c)` still reads as
// "a b".
std::string Parser::name_text(const NameNode& name) {
    if (name.empty()) {
        report(name.line, "Expected a name in reference.");
        return "";
    }
    std::vector<std::string> firsts;
    for (const auto& piece : name.pieces) {
        if (piece.size() >= 2)
            report(name.line, "Found expansion in reference; expansions are only allowed in declaration names.");
        firsts.push_back(piece.empty() ? std::string() : piece.front());
    }
    return join(firsts);
}

std::vector<std::string> Parser::traversal_texts(const DeclName& decl) {
    std::vector<std::string> texts;
    for (const NameNode& name : decl.traversal) texts.push_back(name_text(name));
    return texts;
}

Reference Parser::parse_reference() {
    DeclName decl = parse_declaration_name();
    Reference reference;
    reference.segments = traversal_texts(decl);
    // An absent group is legal in a reference, but name_text would report it, hence the test.
    if (!decl.group.empty()) reference.group = name_text(decl.group);
    reference.name = name_text(decl.name);
    return reference;
}

// On a token that starts no expression nothing is consumed and the expression keeps its initial
// state; the caller has to move on.
Expression Parser::parse_expression() {
    Expression expression;
    // Filled in place: moving a fresh literal into the expression trips a false alarm of some compilers.
    Literal& literal = std::get<Literal>(expression);
    switch (peek().kind) {
    // Emplacing the reference destroys the literal that `literal` refers to, so that variable must
    // not be used after this case.
    case TokenKind::Name: expression.emplace<Reference>(parse_reference()); break;
    case TokenKind::Boolean: literal.emplace<bool>(advance().text == "true"); break;
    case TokenKind::Number: literal.emplace<double>(parse_number()); break;
    case TokenKind::String: literal.emplace<std::string>(parse_string()); break;
    case TokenKind::Colour: literal.emplace<Colour>(parse_colour()); break;
    default: report(peek().line, "Found " + token_kind_name(peek()) + " where expression was expected.");
    }
    return expression;
}

double Parser::parse_number() {
    const Token& token = advance();
    const std::string& text = token.text;
    double value = 0;
    // from_chars reads the same in every locale.
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed);
    if (error == std::errc::result_out_of_range) {
        // Too small to represent is not too large: such a literal reads as zero.
        if (integer_part_is_zero(text)) return text.starts_with('-') ? -0.0 : 0.0;
        report(token.line, "Found `" + text + "`; this number is too large to represent.");
        return 0;
    }
    // A partial read is refused as a whole. The fixed format takes no exponent, so `1e5` stops at
    // the e and yields 0 with a report.
    if (error != std::errc() || end != text.data() + text.size()) {
        report(token.line, "Found `" + text + "` where number was expected.");
        return 0;
    }
    return value;
}

std::string Parser::parse_string() {
    const Token& token = advance();
    // Drops the first and last character, the delimiters; a shorter text counts as empty.
    std::string body = token.text.size() >= 2 ? token.text.substr(1, token.text.size() - 2) : std::string();
    std::string out;
    for (std::size_t i = 0; i < body.size(); ++i) {
        char c = body[i];
        // A backslash at the very end of the body has nothing to escape and is kept as it is.
        if (c != '\\' || i + 1 >= body.size()) {
            out += c;
            continue;
        }
        // Stepping over the escaped character keeps it from being read again: two backslashes
        // followed by n give one backslash and the letter n, not a line break.
        char escaped = body[++i];
        switch (escaped) {
        case '"': out += '"'; break;
        case '\\': out += '\\'; break;
        case 'n': out += '\n'; break;
        case 't': out += '\t'; break;
        default:
            report(token.line, std::string("Found unknown escape `\\") + escaped +
                                   "`; expected \\\", \\\\, \\n, or \\t.");
            // An unknown escape stays in the text unchanged, backslash included.
            out += '\\';
            out += escaped;
        }
    }
    return out;
}

// Brings short forms to eight digits in the order alpha, red, green, blue. The digits `f80` become
// `ff8800` and then `ffff8800`: alpha 255, red 255, green 136, blue 0. With four digits the first
// is the alpha.
Colour Parser::parse_colour() {
    std::string digits = advance().text.substr(1);
    if (digits.size() == 3 || digits.size() == 4) {
        std::string doubled;
        for (char c : digits) doubled += std::string(2, c);
        digits = doubled;
    }
    if (digits.size() == 6) digits = "ff" + digits;
    Colour colour;
    // Other lengths give a default Colour without a report.
    if (digits.size() != 8) return colour;
    auto channel = [&](std::size_t at) {
        return static_cast<std::uint32_t>(hex_value(digits[at]) * 16 + hex_value(digits[at + 1]));
    };
    colour.alpha = channel(0);
    colour.red = channel(2);
    colour.green = channel(4);
    colour.blue = channel(6);
    return colour;
}

}  // namespace Strata
