/*
 * Splits a file's text into its directives and works out #if conditions in three values: true,
 * false or unknown. directives_of works on text whose comments are gone and whose continued lines
 * are joined. ConditionEvaluator is a recursive descent parser: its methods share `text` and the
 * read position `at`, run from the loosest operator (conditional) to the tightest (unary), and
 * leave `at` behind what they read. Macros and headers are known only through the `lookup` and
 * `exists` callbacks. What it cannot read or does not know becomes nullopt, which an operator
 * passes on unless its other operand settles the result.
 */
#include "docengine/parser/preprocessor_lines.h"

#include <algorithm>
#include <sstream>

namespace Quillmark {

namespace {

// One unknown side makes the result unknown; the bool of a comparison becomes 1 or 0, as in an
// #if.
template <class F>
Known both(Known a, Known b, F f) {
    if (!a || !b) return std::nullopt;
    return f(*a, *b);
}

}  // namespace

// Digits count, also in first place, so the same test reads a number such as `0x1FL` as one token.
bool is_identifier_char(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

namespace {

// The text with comments blanked out (line breaks kept) and line continuations joined.
std::string without_comments(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    const std::size_t n = text.size();
    // An apostrophe right after an identifier character is taken as a digit separator, as in
    // `1'000`. Read as the start of a literal, it would hide a comment later on that line.
    for (std::size_t i = 0; i < n; ++i) {
        const char c = text[i];
        if (c == '\\' && i + 1 < n && text[i + 1] == '\n') {
            ++i;
        } else if (c == '/' && i + 1 < n && text[i + 1] == '/') {
            while (i < n && text[i] != '\n') ++i;
            if (i < n) out += '\n';
        } else if (c == '/' && i + 1 < n && text[i + 1] == '*') {
            const std::size_t close = text.find("*/", i + 2);
            const std::size_t end = close == std::string::npos ? n : close + 2;
            out.append(static_cast<std::size_t>(std::count(text.begin() + i, text.begin() + end, '\n')), '\n');
            out += ' ';
            i = end - 1;
        } else if (c == '"' || (c == '\'' && (out.empty() || !is_identifier_char(out.back())))) {
            // A literal may hold "/*" or "//"; it ends at its closing quote or at the end of the line.
            out += c;
            for (++i; i < n && text[i] != c && text[i] != '\n'; ++i) {
                // An escaped character is copied along with its backslash, so `\"` does not end
                // the literal.
                if (text[i] == '\\' && i + 1 < n) out += text[i++];
                out += text[i];
            }
            if (i < n) out += text[i];
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace

// Each entry tells whether code stood between it and the directive before. The lines `int a;`,
// `#endif`, `int b;` give an endif entry with the flag set, then an entry with an empty name that
// stands for the code after the last directive.
std::vector<Directive> directives_of(const std::string& text) {
    std::vector<Directive> out;
    std::istringstream in(without_comments(text));
    std::string line;
    bool code = false;
    while (std::getline(in, line)) {
        std::size_t i = line.find_first_not_of(" \t\r");
        if (i == std::string::npos) continue;
        if (line[i] != '#') {
            code = true;
            continue;
        }
        i = line.find_first_not_of(" \t", i + 1);
        // A lone `#` does nothing, so the code flag is kept for the next real directive.
        if (i == std::string::npos) continue;
        std::size_t end = i;
        while (end < line.size() && is_identifier_char(line[end])) ++end;
        Directive d{line.substr(i, end - i), line.substr(end), code};
        code = false;
        const std::size_t first = d.rest.find_first_not_of(" \t");
        d.rest = first == std::string::npos ? std::string() : d.rest.substr(first);
        while (!d.rest.empty() && (d.rest.back() == ' ' || d.rest.back() == '\t' || d.rest.back() == '\r')) d.rest.pop_back();
        out.push_back(std::move(d));
    }
    if (code) out.push_back({"", "", true});
    return out;
}

std::string leading_identifier(const std::string& text) {
    std::size_t end = 0;
    while (end < text.size() && is_identifier_char(text[end])) ++end;
    return text.substr(0, end);
}

// The name and kind of an include line's operand; empty for a computed include.
std::pair<std::string, bool> include_operand(const std::string& rest) {
    // The shortest operand has three characters, as `<a>`. `<>`, an unclosed name and a macro name
    // all return an empty name, which the caller has to test for.
    if (rest.size() < 3 || (rest[0] != '<' && rest[0] != '"')) return {};
    const std::size_t end = rest.find(rest[0] == '<' ? '>' : '"', 1);
    if (end == std::string::npos || end == 1) return {};
    return {rest.substr(1, end - 1), rest[0] == '<'};
}

// Macros that standard and platform headers test: what a library defines before including one may
// change what that header declares.
ConditionEvaluator::ConditionEvaluator(Lookup lookup, Exists exists, int depth)
: lookup(std::move(lookup)), exists(std::move(exists)), depth(depth) {}

Known ConditionEvaluator::evaluate(const std::string& expression) {
    text = expression;
    at = 0;
    Known value = conditional();
    skip_blanks();
    // Text left over means an operator this parser does not read: `2 * 3` stops at the `*` and is
    // unknown, not 2.
    return at == text.size() ? value : std::nullopt;
}

Known ConditionEvaluator::is_defined(const std::string& name) const {
    if (name == "__cplusplus" || name == "__has_include") return 1;
    // The answer has two layers: an empty outer optional means nothing is known of the macro, an
    // empty inner one that it is known to be undefined.
    const auto facts = lookup(name);
    if (!facts) return std::nullopt;
    return facts->has_value() ? 1 : 0;
}

void ConditionEvaluator::skip_blanks() {
    while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) ++at;
}
bool ConditionEvaluator::take(const char* op) {
    skip_blanks();
    const std::size_t n = std::char_traits<char>::length(op);
    if (text.compare(at, n, op) != 0) return false;
    at += n;
    return true;
}

Known ConditionEvaluator::conditional() {
    Known condition = logical_or();
    if (!take("?")) return condition;
    Known yes = conditional();
    if (!take(":")) return std::nullopt;
    Known no = conditional();
    // With the condition unknown, the result is still known when both branches agree: `X ? 1 : 1`
    // is 1.
    if (!condition) return yes && no && *yes == *no ? yes : std::nullopt;
    return *condition ? yes : no;
}
Known ConditionEvaluator::logical_or() {
    Known left = logical_and();
    while (take("||")) {
        // The right side is parsed even when the left one decides, to move `at` past it. One true
        // side is enough: `1 || X` is 1 with X unknown, while `0 || X` stays unknown.
        Known right = logical_and();
        if ((left && *left) || (right && *right)) left = 1;
        else if (left && right) left = 0;
        else left = std::nullopt;
    }
    return left;
}
Known ConditionEvaluator::logical_and() {
    Known left = comparison();
    while (take("&&")) {
        // The mirror of logical_or: `0 && X` is 0 whatever X is, `1 && X` is unknown while X is.
        Known right = comparison();
        if ((left && !*left) || (right && !*right)) left = 0;
        else if (left && right) left = 1;
        else left = std::nullopt;
    }
    return left;
}
Known ConditionEvaluator::comparison() {
    Known left = additive();
    while (true) {
        // take matches a prefix, so `>=` and `<=` must be tried before `>` and `<`; otherwise `A
        // >= 2` would lose its `>` and leave `=` to the right operand.
        if (take("==")) left = both(left, additive(), [](long long a, long long b) { return a == b; });
        else if (take("!=")) left = both(left, additive(), [](long long a, long long b) { return a != b; });
        else if (take(">=")) left = both(left, additive(), [](long long a, long long b) { return a >= b; });
        else if (take("<=")) left = both(left, additive(), [](long long a, long long b) { return a <= b; });
        else if (take(">")) left = both(left, additive(), [](long long a, long long b) { return a > b; });
        else if (take("<")) left = both(left, additive(), [](long long a, long long b) { return a < b; });
        else return left;
    }
}
Known ConditionEvaluator::additive() {
    Known left = unary();
    while (true) {
        skip_blanks();
        if (at >= text.size() || (text[at] != '+' && text[at] != '-')) return left;
        const char op = text[at++];
        // The right operand is a single unary, which groups to the left: `5 - 2 - 1` is 3 - 1 = 2.
        left = both(left, unary(), [op](long long a, long long b) { return op == '+' ? a + b : a - b; });
    }
}
Known ConditionEvaluator::unary() {
    if (take("!")) {
        Known value = unary();
        return value ? Known(!*value) : std::nullopt;
    }
    if (take("(")) {
        Known value = conditional();
        return take(")") ? value : std::nullopt;
    }
    skip_blanks();
    if (at < text.size() && text[at] >= '0' && text[at] <= '9') {
        std::size_t end = at;
        while (end < text.size() && is_identifier_char(text[end])) ++end;
        const std::string literal = text.substr(at, end - at);
        at = end;
        try {
            std::size_t used = 0;
            // Base 0 takes the base from the prefix, so `0x10` is 16. For `20L` two characters are
            // used and only the suffix is left; any other tail, or a value too large for long
            // long, makes the literal unknown.
            const long long value = std::stoll(literal, &used, 0);
            if (literal.substr(used).find_first_not_of("uUlL") != std::string::npos) return std::nullopt;
            return value;
        } catch (...) {
            return std::nullopt;
        }
    }
    const std::string name = leading_identifier(text.substr(at));
    if (name.empty()) return std::nullopt;
    at += name.size();
    // The operand is read as a bare name before any lookup of its value: what counts is whether it
    // is defined, even with an empty text.
    if (name == "defined") {
        const bool parenthesised = take("(");
        skip_blanks();
        const std::string operand = leading_identifier(text.substr(at));
        at += operand.size();
        if (operand.empty() || (parenthesised && !take(")"))) return std::nullopt;
        return is_defined(operand);
    }
    if (name == "__has_include") {
        if (!take("(")) return std::nullopt;
        skip_blanks();
        const std::size_t close = text.find(')', at);
        if (close == std::string::npos) return std::nullopt;
        std::string operand = text.substr(at, close - at);
        while (!operand.empty() && operand.back() == ' ') operand.pop_back();
        at = close + 1;
        const auto [header, angled] = include_operand(operand);
        if (header.empty()) return std::nullopt;
        return exists(header, angled) ? 1 : 0;
    }
    if (name == "__cplusplus") return 201703;
    if (name == "true") return 1;
    if (name == "false") return 0;
    skip_blanks();
    if (at < text.size() && text[at] == '(') return std::nullopt;  // a function-like macro
    const auto facts = lookup(name);
    if (!facts) return std::nullopt;
    if (!facts->has_value()) return 0;  // an identifier that nothing defines is 0
    if ((*facts)->empty()) return std::nullopt;  // defined as nothing: an error in #if
    // A macro whose text names itself would recurse without end; past this depth its value is
    // unknown.
    if (depth > 8) return std::nullopt;
    // The text is evaluated as an expression of its own, with its own read position: `B + 1` with
    // B defined as `2` gives 3.
    ConditionEvaluator inner(lookup, exists, depth + 1);
    return inner.evaluate(**facts);
}

}  // namespace Quillmark
