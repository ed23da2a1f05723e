/*
 * Feeds short sources to the Strata lexer and compares its tokens and diagnostics with expected
 * text. Each LexCase runs through the one parameterised test, where show flattens the token list
 * into a single string, so a failure reads as a difference between two lines. The suites cover
 * line ends, indentation and the individual tokens. Faulty input never stops the lexer in these
 * cases: it leaves an Error token or a diagnostic, and lexing goes on to the final EOF.
 */
#include "strata/lexer.h"

#include <gtest/gtest.h>

#include "strata_test_util.h"

namespace {

using Strata::Lexer;
using Strata::Token;
using Strata::TokenKind;

// The labels are indexed by the numeric value of the kind, so they must stay in the order of
// TokenKind. A new kind needs its label at the same position, or the later ones shift.
const char* kind_label(TokenKind kind) {
    static const char* labels[] = {"Name",   "Boolean", "Number", "String", "Colour", "Colon",   "At",
                                   "Amp",    "Slash",   "Dot",    "LParen", "RParen", "Comma",   "Inherit",
                                   "Indent", "Dedent",  "LineEnd", "EOF",   "Error"};
    return labels[static_cast<int>(kind)];
}

// Only line feed, carriage return and tab are made visible. Quotes, backslashes, NUL and bytes
// above 127 pass unchanged, so the expected strings must contain them raw.
std::string escape(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '\n') out += "\\n";
        else if (c == '\r') out += "\\r";
        else if (c == '\t') out += "\\t";
        else out += c;
    }
    return out;
}

// Kind, text in quotes when not empty, and line: Name'A'@1 LineEnd'\n'@1 EOF@2
std::string show(const std::vector<Token>& tokens) {
    std::string out;
    for (const Token& token : tokens) {
        if (!out.empty()) out += ' ';
        out += kind_label(token.kind);
        // Empty texts are left out, as for a LineEnd supplied at the end of input or a Dedent back
        // to column 0.
        if (!token.text.empty()) out += "'" + escape(token.text) + "'";
        out += "@" + std::to_string(token.line);
    }
    return out;
}

using namespace std::string_literals;

// One row; diagnostics holds a "line: message" entry ending in a line feed for each report, and is
// empty when there are none.
struct LexCase {
    std::string source;
    std::string tokens;
    std::string diagnostics;
};

// GoogleTest finds this by argument-dependent lookup and uses it to show the parameter; otherwise
// it would print the struct's raw bytes.
void PrintTo(const LexCase& c, std::ostream* os) { *os << '"' << escape(c.source) << '"'; }

class LexerTable : public testing::TestWithParam<LexCase> {};

TEST_P(LexerTable, TokensAndDiagnostics) {
    const LexCase& c = GetParam();
    Lexer lexer(c.source);
    // Tokenizing comes first because it is what produces the diagnostics read on the next line.
    EXPECT_EQ(show(lexer.tokenize()), c.tokens);
    EXPECT_EQ(stratatest::format_diagnostics(lexer.diagnostics()), c.diagnostics);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, LexerTable,
    testing::Values(
        LexCase{"", "EOF@1", ""},
        LexCase{"\n// only a comment\n   \n", "EOF@4", ""},
        LexCase{"A\n", "Name'A'@1 LineEnd'\\n'@1 EOF@2", ""},
        LexCase{"A", "Name'A'@1 LineEnd@1 EOF@1", ""},
        LexCase{"\n\nA", "Name'A'@3 LineEnd@3 EOF@3", ""},
        LexCase{"A // note", "Name'A'@1 LineEnd@1 EOF@1", ""},
        LexCase{"A // note\nB\n", "Name'A'@1 LineEnd'\\n'@1 Name'B'@2 LineEnd'\\n'@2 EOF@3", ""},
        // Windows line ends read like line feeds; a lone carriage return is a stray character.
        LexCase{"A:\r\n  B: 1\r\n",
                "Name'A'@1 Colon':'@1 LineEnd'\\r\\n'@1 Indent'  '@2 Name'B'@2 Colon':'@2 Number'1'@2 "
                "LineEnd'\\r\\n'@2 Dedent@3 EOF@3",
                ""},
        LexCase{"A\rB\n", "Name'A'@1 Error'\\r'@1 Name'B'@1 LineEnd'\\n'@1 EOF@2",
                "1: Found unexpected character '\r'\n"},
        LexCase{"A\r", "Name'A'@1 Error'\\r'@1 LineEnd@1 EOF@1", "1: Found unexpected character '\r'\n"},
        // A byte-order mark counts only at the very start.
        LexCase{"\xEF\xBB\xBF" "A\n", "Name'A'@1 LineEnd'\\n'@1 EOF@2", ""},
        LexCase{"A\xEF\xBB\xBF",
                "Name'A'@1 Error'\xEF'@1 Error'\xBB'@1 Error'\xBF'@1 LineEnd@1 EOF@1",
                "1: Found unexpected character '\xEF'\n1: Found unexpected character '\xBB'\n"
                "1: Found unexpected character '\xBF'\n"}));

// An Indent opens a level, and each level left gives one Dedent, including those still open at the
// end of input. In "A\n    B\n  C\n" the width 2 fits neither 4 nor 0: the level of 4 is closed,
// the mismatch is reported against 0 and no level of 2 is opened, so no Dedent follows C. A tab is
// reported but still counts as indentation.
INSTANTIATE_TEST_SUITE_P(
    Indentation, LexerTable,
    testing::Values(
        LexCase{"A:\n  B: 1\n",
                "Name'A'@1 Colon':'@1 LineEnd'\\n'@1 Indent'  '@2 Name'B'@2 Colon':'@2 Number'1'@2 "
                "LineEnd'\\n'@2 Dedent@3 EOF@3",
                ""},
        LexCase{"  A\n", "Indent'  '@1 Name'A'@1 LineEnd'\\n'@1 Dedent@2 EOF@2", ""},
        LexCase{"A\n    B\n  C\n",
                "Name'A'@1 LineEnd'\\n'@1 Indent'    '@2 Name'B'@2 LineEnd'\\n'@2 Dedent'  '@3 Name'C'@3 "
                "LineEnd'\\n'@3 EOF@4",
                "3: Found indentation mismatch; line has 2 leading spaces but 0 were expected.\n"},
        LexCase{"A\n  B\n      C\n  D\n",
                "Name'A'@1 LineEnd'\\n'@1 Indent'  '@2 Name'B'@2 LineEnd'\\n'@2 Indent'      '@3 Name'C'@3 "
                "LineEnd'\\n'@3 Dedent'  '@4 Name'D'@4 LineEnd'\\n'@4 Dedent@5 EOF@5",
                ""},
        LexCase{"A\n\tB\n", "Name'A'@1 LineEnd'\\n'@1 Indent'\\t'@2 Name'B'@2 LineEnd'\\n'@2 Dedent@3 EOF@3",
                "2: Found tab in indentation; indent with spaces instead.\n"},
        LexCase{" \tA\n", "Indent' \\t'@1 Name'A'@1 LineEnd'\\n'@1 Dedent@2 EOF@2",
                "1: Found tab in indentation; indent with spaces instead.\n"},
        // Blank lines, lines of blanks and indented comments neither open nor close a level.
        LexCase{"A\n  B\n\n     \n        // deep comment\n\t\n  C\n",
                "Name'A'@1 LineEnd'\\n'@1 Indent'  '@2 Name'B'@2 LineEnd'\\n'@2 Name'C'@7 LineEnd'\\n'@7 Dedent@8 "
                "EOF@8",
                ""},
        LexCase{"A\n  B\n    C", "Name'A'@1 LineEnd'\\n'@1 Indent'  '@2 Name'B'@2 LineEnd'\\n'@2 Indent'    '@3 "
                               "Name'C'@3 LineEnd@3 Dedent@3 Dedent@3 EOF@3",
                ""}));

// A minus directly before a digit belongs to the number, so "5-3" gives 5 and -3, while inside a
// name it stays part of it. A dot needs digits on both sides: "1." is a number and a Dot. Strings
// keep their quotes and escapes as written, and an unclosed one stops before the line end. For
// colours the whole run of hex digits is taken first and then its length judged, so "#12345" is
// one Error token. The s suffix keeps the text after an embedded NUL.
INSTANTIATE_TEST_SUITE_P(
    Tokens, LexerTable,
    testing::Values(
        LexCase{": @ & / . ( ) , << //x", "Colon':'@1 At'@'@1 Amp'&'@1 Slash'/'@1 Dot'.'@1 LParen'('@1 RParen')'@1 "
                                          "Comma','@1 Inherit'<<'@1 LineEnd@1 EOF@1",
                ""},
        LexCase{"a < b", "Name'a'@1 Error'<'@1 Name'b'@1 LineEnd@1 EOF@1",
                "1: Found single `<`; did you mean `<<` for inheritance?\n"},
        LexCase{"x!;{}[]='", "Name'x'@1 Error'!'@1 Error';'@1 Error'{'@1 Error'}'@1 Error'['@1 Error']'@1 Error'='@1 "
                             "Error'''@1 LineEnd@1 EOF@1",
                "1: Found unexpected character '!'\n1: Found unexpected character ';'\n"
                "1: Found unexpected character '{'\n1: Found unexpected character '}'\n"
                "1: Found unexpected character '['\n1: Found unexpected character ']'\n"
                "1: Found unexpected character '='\n1: Found unexpected character '''\n"},
        LexCase{"A é", "Name'A'@1 Error'\xC3'@1 Error'\xA9'@1 LineEnd@1 EOF@1",
                "1: Found unexpected character '\xC3'\n1: Found unexpected character '\xA9'\n"},
        // A comment ends at a NUL byte, which is then a stray character.
        LexCase{"A //x\0B\n"s, "Name'A'@1 Error'\0'@1 Name'B'@1 LineEnd'\\n'@1 EOF@2"s,
                "1: Found unexpected character '\0'\n"s},
        LexCase{"Font_Size-2 _x -x - -1 -1.5 1. .5 3D 5-3",
                "Name'Font_Size-2'@1 Name'_x'@1 Name'-x'@1 Name'-'@1 Number'-1'@1 Number'-1.5'@1 Number'1'@1 "
                "Dot'.'@1 Dot'.'@1 Number'5'@1 Number'3'@1 Name'D'@1 Number'5'@1 Number'-3'@1 LineEnd@1 EOF@1",
                ""},
        // Booleans are matched on their letters alone.
        LexCase{"true false trueish falsey tru Xtrue",
                "Boolean'true'@1 Boolean'false'@1 Boolean'true'@1 Name'ish'@1 Boolean'false'@1 Name'y'@1 "
                "Name'tru'@1 Name'Xtrue'@1 LineEnd@1 EOF@1",
                ""},
        LexCase{R"("plain" "a\"b" "tab\t" "x\\")",
                R"(String'"plain"'@1 String'"a\"b"'@1 String'"tab\t"'@1 String'"x\\"'@1 LineEnd@1 EOF@1)", ""},
        LexCase{"\"abc\nB\n", "Error'\"abc'@1 LineEnd'\\n'@1 Name'B'@2 LineEnd'\\n'@2 EOF@3",
                "1: Found non-terminated string: \"abc\n"},
        LexCase{"\"abc\r\n", "Error'\"abc'@1 LineEnd'\\r\\n'@1 EOF@2", "1: Found non-terminated string: \"abc\n"},
        LexCase{"\"ab\\", "Error'\"ab\\'@1 LineEnd@1 EOF@1", "1: Found non-terminated string: \"ab\\\n"},
        LexCase{"#abc #abcd #aabbcc #AABBCCDD",
                "Colour'#abc'@1 Colour'#abcd'@1 Colour'#aabbcc'@1 Colour'#AABBCCDD'@1 LineEnd@1 EOF@1", ""},
        LexCase{"#abcg", "Colour'#abc'@1 Name'g'@1 LineEnd@1 EOF@1", ""},
        LexCase{"A\n#12345\n#\n#123456789",
                "Name'A'@1 LineEnd'\\n'@1 Error'#12345'@2 LineEnd'\\n'@2 Error'#'@3 LineEnd'\\n'@3 Error'#123456789'@4 "
                "LineEnd@4 EOF@4",
                "2: Found `#` with 5 hex digits; expected 3, 4, 6, or 8 for a color: #12345\n"
                "3: Found `#` with 0 hex digits; expected 3, 4, 6, or 8 for a color: #\n"
                "4: Found `#` with 9 hex digits; expected 3, 4, 6, or 8 for a color: #123456789\n"}));

}  // namespace
