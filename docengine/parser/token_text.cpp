/*
 * Takes pieces out of C++ source text without parsing the grammar. One group of functions works on
 * a declaration's tokens, finds where a part ends by counting bracket depth, and rebuilds it with
 * uniform spacing through the token joiner; the other scans raw characters, from a given offset or
 * over a whole text. They share no mutable state, and the extractors answer with an empty string
 * when the part they look for is absent.
 */
#include "docengine/parser/token_text.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string_view>

namespace Quillmark {

namespace {

// The opening parenthesis is missing here because its spacing depends on the token before it,
// which join_tokens checks separately.
constexpr std::array<std::string_view, 12> NO_SPACE_BEFORE = {")", "]", ",", ";", "::", ".", "->", "...", "<", ">", ">>", "["};
constexpr std::array<std::string_view, 8> NO_SPACE_AFTER = {"(", "[", "::", ".", "->", "<", "~", "!"};
// After one of these a "+" or "-" cannot be a binary operator, so it must be a sign.
constexpr std::array<std::string_view, 7> SIGN_CONTEXT = {"(", ",", "=", "{", "[", "<", "return"};

template <std::size_t N>
bool is_one_of(const std::array<std::string_view, N>& set, const std::string& token) {
    return std::find(set.begin(), set.end(), token) != set.end();
}

// A "(" right after a name, literal, ">" or "]" is a call or a function-style cast.
bool ends_callable(const std::string& token) {
    // The last character decides, so a keyword such as "return" counts as a name here as well.
    if (token == ">" || token == "]") return true;
    if (token.empty()) return false;
    const unsigned char c = static_cast<unsigned char>(token.back());
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '"' || c == '\'' ||
           c == '_';
}

bool is_opener(const std::string& t) { return t == "(" || t == "[" || t == "{"; }
bool is_closer(const std::string& t) { return t == ")" || t == "]" || t == "}"; }

}  // namespace

// Spacing is decided for each neighbouring pair, with one look further back for signs. The tokens
// std :: vector < int > x become "std::vector<int> x".
std::string join_tokens(const std::vector<std::string>& tokens) {
    if (tokens.empty()) return {};
    std::string out = tokens[0];
    for (std::size_t i = 1; i < tokens.size(); ++i) {
        const std::string& token = tokens[i];
        const std::string& previous = tokens[i - 1];
        bool no_space = is_one_of(NO_SPACE_BEFORE, token) || is_one_of(NO_SPACE_AFTER, previous);
        if (token == "(" && ends_callable(previous)) no_space = true;
        // Keeps an empty initializer as "{}"; a filled one gets its blanks, as in "{ 1, 2 }".
        if (previous == "{" && token == "}") no_space = true;
        // A "-" or "+" at the start or after an operator-like token is a sign and binds to what follows.
        if ((previous == "-" || previous == "+") && (i == 1 || is_one_of(SIGN_CONTEXT, tokens[i - 2]))) no_space = true;
        // For the tokens = - 1 the sign follows "=", which gives "= -1"; for a - 1 it follows a
        // name, which gives "a - 1".
        if (!no_space) out += ' ';
        out += token;
    }
    return out;
}

// Returns the tokens from "template" to the bracket that closes its parameter list, that bracket
// included. If the list never closes, all the tokens come back.
std::string template_prefix_of(const std::vector<std::string>& tokens) {
    if (tokens.empty() || tokens[0] != "template") return {};
    std::vector<std::string> head;
    int depth = 0;
    for (const auto& token : tokens) {
        head.push_back(token);
        if (token == "<") {
            ++depth;
        } else if (token == ">") {
            // Only the outermost bracket ends the head: in template < template < class > class T >
            // the first ">" lowers the depth from 2 to 1 and the second one stops the loop.
            if (depth == 1) break;
            --depth;
        } else if (token == ">>") {
            // The lexer may give two closing brackets as one token: in template < class T = A < B
            // >> the depth drops from 2 to 0 at once.
            depth -= 2;
            if (depth <= 0) break;
        }
    }
    return join_tokens(head);
}

// Returns the initializer of the variable or parameter named at name_index, or nothing when the
// index is negative or neither "=" nor "{" follows the name. The "=" is left out, while the braces
// of a direct initializer are kept.
std::string initializer_of(const std::vector<std::string>& tokens, int name_index) {
    if (name_index < 0) return {};
    const std::size_t n = tokens.size();
    std::size_t i = static_cast<std::size_t>(name_index) + 1;
    // Steps over array extents, several if need be: in int a [ 2 ] [ 3 ] = { 0 } it stops at the
    // "=".
    while (i < n && tokens[i] == "[") {
        int depth = 0;
        while (i < n) {
            if (tokens[i] == "[") ++depth;
            else if (tokens[i] == "]") --depth;
            ++i;
            if (depth == 0) break;
        }
    }
    if (i >= n) return {};
    std::size_t start = 0;
    bool brace = false;
    if (tokens[i] == "=") {
        start = i + 1;
    } else if (tokens[i] == "{") {
        start = i;
        brace = true;
    } else {
        return {};
    }
    std::vector<std::string> collected;
    int depth = 0;
    for (std::size_t j = start; j < n; ++j) {
        const std::string& token = tokens[j];
        if (is_opener(token)) {
            ++depth;
        } else if (is_closer(token)) {
            // A closer that was not opened within the initializer belongs to what surrounds it,
            // such as the ")" that ends a parameter list after a default argument.
            if (depth == 0) break;
            --depth;
            // A braced initializer ends with its own matching brace. After "=" the scan goes on
            // instead, since a braced value can be just one operand of a longer expression.
            if (brace && depth == 0) {
                collected.push_back(token);
                break;
            }
        } else if ((token == "," || token == ";") && depth == 0) {
            // A separator counts only outside brackets: from = f ( 1 , 2 ) , y the result is "f(1,
            // 2)".
            break;
        }
        collected.push_back(token);
    }
    return join_tokens(collected);
}

// For enum E : unsigned char { this gives "unsigned char". The ";" also ends the type, for an enum
// declared without its list; without a ":" right after the name the result is empty.
std::string enum_underlying_type_of(const std::vector<std::string>& tokens, int name_index) {
    if (name_index < 0) return {};
    const std::size_t after = static_cast<std::size_t>(name_index) + 1;
    if (after >= tokens.size() || tokens[after] != ":") return {};
    std::vector<std::string> collected;
    for (std::size_t j = after + 1; j < tokens.size() && tokens[j] != "{" && tokens[j] != ";"; ++j)
        collected.push_back(tokens[j]);
    return join_tokens(collected);
}

// Collects from "operator" up to the parameter list, so operator bool ( ) gives "operator bool".
// The index must point at the "operator" token itself.
std::string conversion_name_of(const std::vector<std::string>& tokens, int name_index) {
    if (name_index < 0 || static_cast<std::size_t>(name_index) >= tokens.size() || tokens[name_index] != "operator")
        return {};
    std::vector<std::string> collected;
    int depth = 0;
    for (std::size_t i = static_cast<std::size_t>(name_index); i < tokens.size(); ++i) {
        const std::string& token = tokens[i];
        // A parenthesis within template arguments is part of the type, as in operator
        // std::function<void()>(). When only the keyword was collected, this is the call operator
        // and not a conversion, so the result is empty.
        if (token == "(" && depth == 0) return collected.size() > 1 ? join_tokens(collected) : std::string();
        if (token == "<") ++depth;
        else if (token == ">") --depth;
        else if (token == ">>") depth -= 2;
        collected.push_back(token);
    }
    return {};
}

bool is_explicit_instantiation(const std::vector<std::string>& tokens) {
    if (tokens.size() < 2) return false;
    if (tokens[0] == "extern" && tokens[1] == "template") return true;
    // "template class A<int>;" instantiates, whereas a "<" as the second token opens a parameter
    // list or the empty one of a specialization.
    return tokens[0] == "template" && tokens[1] != "<";
}

namespace {

// The offset of the next text that is neither blank nor a comment.
std::size_t skip_blanks_and_comments(std::string_view text, std::size_t i) {
    // A line comment stops at its newline, which the next round skips as a blank; an unclosed
    // block comment takes the rest of the text.
    while (i < text.size()) {
        const char c = text[i];
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
            ++i;
        } else if (text.substr(i, 2) == "//") {
            const std::size_t end = text.find('\n', i);
            i = end == std::string_view::npos ? text.size() : end;
        } else if (text.substr(i, 2) == "/*") {
            const std::size_t close = text.find("*/", i + 2);
            i = close == std::string_view::npos ? text.size() : close + 2;
        } else {
            break;
        }
    }
    return i;
}

}  // namespace

// Tells whether "= delete" follows the offset, with blanks and comments allowed around the "=". An
// offset past the end is clamped to it, and "==" is turned down.
bool deleted_after(std::string_view text, std::size_t offset) {
    std::size_t i = skip_blanks_and_comments(text, std::min(offset, text.size()));
    if (i >= text.size() || text[i] != '=' || (i + 1 < text.size() && text[i + 1] == '=')) return false;
    i = skip_blanks_and_comments(text, i + 1);
    constexpr std::string_view WORD = "delete";
    if (text.substr(i, WORD.size()) != WORD) return false;
    const std::size_t after = i + WORD.size();
    // The word has to end here, so "= deleted" does not match.
    if (after == text.size()) return true;
    const unsigned char c = static_cast<unsigned char>(text[after]);
    return !(std::isalnum(c) || c == '_');
}

// Folds source text into one line in two passes: the first drops comments and directives and turns
// each run of blanks into one space, the second removes spaces that brackets and commas do not
// need.
std::string one_line_source(std::string_view text) {
    std::string out;
    bool line_start = true;
    // Adds no space at the start or after another one, so callers may ask for it freely.
    auto blank = [&] {
        if (!out.empty() && out.back() != ' ') out += ' ';
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (line_start && c == '#') {
            while (i < text.size() && text[i] != '\n') ++i;  // a directive holds to the end of its line
            // The newline was consumed with the directive and line_start is still true, so a
            // directive on the next line is recognised too.
            blank();
            continue;
        }
        if (c == '/' && i + 1 < text.size() && text[i + 1] == '/') {
            while (i + 1 < text.size() && text[i + 1] != '\n') ++i;
            blank();
        } else if (c == '/' && i + 1 < text.size() && text[i + 1] == '*') {
            const std::size_t close = text.find("*/", i + 2);
            // Stops on the final "/" of the comment, because the loop's own increment moves past
            // it.
            i = close == std::string_view::npos ? text.size() : close + 1;
            blank();
        } else if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
            blank();
            if (c == '\n') {
                line_start = true;
                // Skips the reset at the end of the loop body, which would clear the flag just
                // set.
                continue;
            }
        } else {
            out += c;
        }
        // Indentation leaves the flag alone, so an indented "#" still starts a directive.
        if (c != ' ' && c != '\t') line_start = false;
    }
    while (!out.empty() && out.back() == ' ') out.pop_back();
    // No blank inside angle brackets or parentheses at either end, nor before a comma.
    std::string tight;
    // "f( int a , A< B > )" becomes "f(int a, A<B>)". The character before is taken from the
    // tightened text, the one after from the text still to be read.
    for (std::size_t i = 0; i < out.size(); ++i) {
        if (out[i] == ' ') {
            const char before = tight.empty() ? ' ' : tight.back();
            const char after = i + 1 < out.size() ? out[i + 1] : ' ';
            if (before == '<' || before == '(' || after == '>' || after == ')' || after == ',') continue;
        }
        tight += out[i];
    }
    return tight;
}

// Puts the declared names in place of clang's positional spelling,
// "type-parameter-<depth>-<index>": with names {{"T", "U"}}, "type-parameter-0-1" becomes "U".
// Text around the placeholders is copied unchanged.
std::string name_template_parameters(const std::string& text, const std::vector<std::vector<std::string>>& names) {
    static constexpr std::string_view MARK = "type-parameter-";
    std::string out;
    std::size_t from = 0;
    while (true) {
        const std::size_t at = text.find(MARK, from);
        if (at == std::string::npos) break;
        out.append(text, from, at - from);
        std::size_t i = at + MARK.size();
        // Reads at most six digits, so the value cannot overflow, and moves i past them; returns
        // false if there was no digit.
        auto number = [&](std::size_t& value) {
            const std::size_t start = i;
            value = 0;
            while (i < text.size() && text[i] >= '0' && text[i] <= '9' && i - start < 6) value = value * 10 + (text[i++] - '0');
            return i > start;
        };
        std::size_t depth = 0, index = 0;
        // The order matters, as each condition advances i: the depth, then the dash, then the
        // index.
        const bool spelled = number(depth) && i < text.size() && text[i] == '-' && (++i, number(index));
        if (spelled && depth < names.size() && index < names[depth].size() && !names[depth][index].empty()) {
            out += names[depth][index];
        } else {
            // An unnamed parameter, a position outside the table or an incomplete number keeps its
            // original text, up to where reading stopped.
            out.append(text, at, i - at);
        }
        from = i;
    }
    out.append(text, from, std::string::npos);
    return out;
}

namespace {

// Only the forms with "<" document what stands before them; other comments are not taken.
bool starts_trailing_comment(std::string_view text, std::size_t at) {
    const std::string_view rest = text.substr(at);
    return rest.rfind("///<", 0) == 0 || rest.rfind("//!<", 0) == 0 || rest.rfind("/**<", 0) == 0 ||
           rest.rfind("/*!<", 0) == 0;
}

}  // namespace

// Returns the documentation comment that trails a declaration, markers included. With the offset
// just after the name in "int a = 0; ///< count", the scan passes "= 0" and the ";" and returns
// "///< count".
std::string trailing_comment_after(std::string_view text, std::size_t offset) {
    auto blank = [&](std::size_t i) { return i < text.size() && (text[i] == ' ' || text[i] == '\t'); };
    auto comment_at = [&](std::size_t i) {
        return i + 1 < text.size() && text[i] == '/' && (text[i + 1] == '/' || text[i + 1] == '*');
    };
    std::size_t i = std::min(offset, text.size());
    // What libclang leaves out of the extent ("= 0", "override", a skipped body, the ";") stays on the line
    // of the declaration's end, or ends with the "}" that closes a body.
    while (i < text.size() && text[i] != ';' && !comment_at(i)) {
        // A comment beyond the line's end or the enclosing scope's "}" would belong to something
        // else.
        if (text[i] == '\n' || text[i] == '}') return {};
        if (text[i] == '{') {
            // A body may span lines, so it is skipped by matching braces; the comment must then
            // follow its last "}" on the same line. A body that never closes gives no comment.
            int depth = 0;
            for (; i < text.size(); ++i) {
                if (text[i] == '{') ++depth;
                else if (text[i] == '}' && --depth == 0) break;
            }
            if (i == text.size()) return {};
            ++i;
            while (blank(i)) ++i;
            break;
        }
        ++i;
    }
    if (i < text.size() && text[i] == ';') ++i;
    while (blank(i)) ++i;
    if (i >= text.size() || !starts_trailing_comment(text, i)) return {};
    if (text[i + 1] == '/') {
        std::size_t end = text.find('\n', i);
        if (end == std::string_view::npos) end = text.size();
        // Leaves out the carriage return of a Windows line ending.
        if (end > i && text[end - 1] == '\r') --end;
        return std::string(text.substr(i, end - i));
    }
    const std::size_t close = text.find("*/", i + 2);
    // An unclosed block comment counts as none.
    if (close == std::string_view::npos) return {};
    return std::string(text.substr(i, close + 2 - i));
}

}  // namespace Quillmark
