/*
 * Runs small token lists and raw source strings through the token-text helpers and compares the
 * exact text that comes back. Most tests walk a table of cases, so a new rule usually needs just
 * another row. The helpers that pick out one part of a declaration take the whole token list plus
 * the index of a token in it, and answer with an empty string when that part is absent. The last
 * two tests work on source text instead, where comments and line breaks still exist.
 */
#include "docengine/parser/token_text.h"

#include <gtest/gtest.h>

namespace Quillmark {
namespace {

using Tokens = std::vector<std::string>;

// A sign binds to its operand or stands apart depending on the token before it: after an operand
// it is binary ("a - 1"), while at the start or after "(", ",", "=" or "return" it is unary ("-1",
// "f(-1, -x)").
TEST(JoinTokens, SpacingRules) {
    struct Case {
        Tokens tokens;
        std::string expected;
    };
    const Case cases[] = {
        {{}, ""},
        {{"template", "<", "typename", "T", ",", "int", "N", ">"}, "template<typename T, int N>"},
        {{"std", "::", "vector", "<", "int", ">", "(", ")"}, "std::vector<int>()"},
        {{"-", "1"}, "-1"},
        {{"+", "2"}, "+2"},
        {{"a", "-", "1"}, "a - 1"},
        {{"f", "(", "-", "1", ",", "-", "x", ")"}, "f(-1, -x)"},
        {{"x", "=", "-", "1"}, "x = -1"},
        {{"return", "-", "1"}, "return -1"},
        {{"{", "1", ",", "2", ",", "3", "}"}, "{ 1, 2, 3 }"},
        {{"{", "}"}, "{}"},
        {{"sizeof", "(", "int", ")"}, "sizeof(int)"},
        {{"1", "<<", "3"}, "1 << 3"},
        {{"a", "[", "2", "]", "(", ")"}, "a[2]()"},
        {{"p", "->", "get", "(", ")", ".", "x"}, "p->get().x"},
        {{"!", "ok", "&&", "~", "mask"}, "!ok && ~mask"},
        {{"\"s\"", "(", ")"}, "\"s\"()"},
        {{"T", "...", "args"}, "T... args"},
        {{"(", "a", "+", "b", ")", "*", "c"}, "(a + b) * c"},
        {{"Foo", "<", "Bar", "<", "int", ">>"}, "Foo<Bar<int>>"},
    };
    for (const auto& c : cases) EXPECT_EQ(join_tokens(c.tokens), c.expected) << c.expected;
}

TEST(TokenText, TemplateHead) {
    struct Case {
        Tokens tokens;
        std::string expected;
    };
    // The nesting count decides where the head ends, and ">>" closes two levels. In the second row
    // three "<" are open when ">>" comes, which leaves one for the next ">"; in the third row two
    // are open, so ">>" alone ends the head.
    const Case cases[] = {
        {{"template", "<", "typename", "T", ">", "struct", "S", "{", "}"}, "template<typename T>"},
        // The head ends at the ">>" that closes it, not at the first ">".
        {{"template", "<", "class", "T", "=", "A", "<", "B", "<", "int", ">>", ">", "class", "C"},
         "template<class T = A<B<int>>>"},
        {{"template", "<", "class", "T", "=", "A", "<", "int", ">>", "class", "C"}, "template<class T = A<int>>"},
        {{"struct", "S", "{", "}"}, ""},
        {{}, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(template_prefix_of(c.tokens), c.expected) << c.expected;
}

TEST(TokenText, Initializer) {
    struct Case {
        Tokens tokens;
        // Index of the declared name in tokens; -1 stands for a declaration without a name and
        // gives an empty result even when "=" follows.
        int name;
        std::string expected;
    };
    // Array bounds and attributes after the name are skipped. A top-level ",", a ";" or the brace
    // that closes the list ends the text, but the comma inside "make_pair(1, 2)" is nested and
    // stays.
    const Case cases[] = {
        {{"int", "a", "[", "3", "]", "=", "{", "1", ",", "2", ",", "3", "}"}, 1, "{ 1, 2, 3 }"},
        {{"int", "b", "{", "5", "}", ";", "int"}, 1, "{ 5 }"},
        {{"std", "::", "vector", "<", "int", ">", "v", "{", "}", "x"}, 6, "{}"},
        {{"auto", "p", "=", "make_pair", "(", "1", ",", "2", ")", ";"}, 1, "make_pair(1, 2)"},
        {{"int", "x", "=", "-", "1"}, 1, "-1"},
        {{"int", "x", "=", "a", "-", "1", ",", "int", "y"}, 1, "a - 1"},
        {{"A", "=", "1", "<<", "3", ","}, 0, "1 << 3"},
        {{"A"}, 0, ""},
        {{"int", "x", ")"}, 1, ""},
        {{"int", "x", "[", "[", "maybe_unused", "]", "]", "=", "4"}, 1, "4"},
        {{"int", "x", "=", "4"}, -1, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(initializer_of(c.tokens, c.name), c.expected) << c.expected;
}

TEST(TokenText, EnumUnderlyingType) {
    struct Case {
        Tokens tokens;
        int name;
        std::string expected;
    };
    // The type runs from the ":" after the name to "{" or ";". With index -1 the answer is empty
    // although the tokens do hold ": int".
    const Case cases[] = {
        {{"enum", "class", "E", ":", "std", "::", "uint8_t", "{", "A", "}"}, 2, "std::uint8_t"},
        {{"enum", "E", ":", "unsigned", "long", ";"}, 1, "unsigned long"},
        {{"enum", "E", "{", "A", "}"}, 1, ""},
        {{"enum", "E"}, 1, ""},
        {{"enum", ":", "int", "{", "}"}, -1, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(enum_underlying_type_of(c.tokens, c.name), c.expected) << c.expected;
}

TEST(TokenText, ConversionNamesInstantiationsAndParameterNames) {
    // The index points at the "operator" token, so "explicit" before it and "const" after the
    // parameter list stay out of the name.
    EXPECT_EQ(conversion_name_of({"explicit", "operator", "bool", "(", ")", "const"}, 1), "operator bool");
    EXPECT_EQ(conversion_name_of({"operator", "const", "char", "*", "(", ")"}, 0), "operator const char *");
    EXPECT_EQ(conversion_name_of({"operator", "std", "::", "vector", "<", "T", ">", "(", ")"}, 0), "operator std::vector<T>");
    EXPECT_EQ(conversion_name_of({"void", "run", "(", ")"}, 1), "");
    // Nothing stands between "operator" and the first "(", so this is a call operator and not a
    // conversion.
    EXPECT_EQ(conversion_name_of({"operator", "(", ")", "(", ")"}, 0), "");

    EXPECT_TRUE(is_explicit_instantiation({"template", "struct", "vec", "<", "3", ">"}));
    EXPECT_TRUE(is_explicit_instantiation({"extern", "template", "class", "vec", "<", "3", ">"}));
    // A "<" right after "template" opens a parameter list, which makes this a specialization and
    // not an instantiation.
    EXPECT_FALSE(is_explicit_instantiation({"template", "<", ">", "struct", "vec", "<", "3", ">"}));
    EXPECT_FALSE(is_explicit_instantiation({"struct", "vec"}));

    // Indexed first by template depth, then by position: "type-parameter-1-0" is names[1][0], "U",
    // and "type-parameter-0-1" finds the empty name.
    const std::vector<std::vector<std::string>> names = {{"T", ""}, {"U"}};
    EXPECT_EQ(name_template_parameters("U operator type-parameter-1-0", names), "U operator U");
    EXPECT_EQ(name_template_parameters("vec<3, type-parameter-0-0>", names), "vec<3, T>");
    // Unnamed or unknown parameters keep libclang's spelling.
    EXPECT_EQ(name_template_parameters("type-parameter-0-1 type-parameter-2-0", names), "type-parameter-0-1 type-parameter-2-0");
    EXPECT_EQ(name_template_parameters("type-parameter-", names), "type-parameter-");
}

TEST(TokenText, OneLineSource) {
    EXPECT_EQ(one_line_source("<3,\n    T>"), "<3, T>");
    // Comments and preprocessor lines vanish and each remaining run of white space becomes one
    // space, except before "," and a closing ">", where none is kept.
    EXPECT_EQ(one_line_source("<R, Char, enable_if_t<a<R> // Workaround for MSVC.\n#if !FMT_MSC_VERSION\n    , b /* x */ <R>\n#endif\n    >>"),
              "<R, Char, enable_if_t<a<R>, b <R>>>");
    EXPECT_EQ(one_line_source("  <\n  int >  "), "<int>");
    EXPECT_EQ(one_line_source("<T (*)(int), std::array<T, N> >"), "<T (*)(int), std::array<T, N>>");
    // A comment that is never closed swallows the rest of the text.
    EXPECT_EQ(one_line_source("<a /* never closed"), "<a");
}

TEST(TokenText, TrailingComments) {
    struct Case {
        std::string text;  // the declaration ends where "|" stands
        std::string expected;
    };
    // The search may pass the rest of the same declaration, such as ";", "= 0;" or a body, but it
    // gives up at another declaration, an ordinary comment or the end of the line.
    const Case cases[] = {
        {"explicit Box(int n)|; ///< Makes a box.\nnext", "///< Makes a box."},
        {"using error = detail::error|; //!< Its error.\r\n", "//!< Its error."},
        {"virtual void run()| = 0; /**< Runs. */ int x;", "/**< Runs. */"},
        {"void body()| { return; } ///< After a body.", "///< After a body."},
        {"struct tag {}|; ///< A tag.", "///< A tag."},
        {"void first()|; void second(); ///< Second's.", ""},
        {"void f()|; // ordinary\n", ""},
        {"void f()|;\n///< next line", ""},
        {"void f()|; /**< never closed", ""},
        {"void f()|", ""},
    };
    for (const Case& c : cases) {
        std::string text = c.text;
        const std::size_t at = text.find('|');
        // With the mark erased, the same offset points at the first character after the
        // declaration.
        text.erase(at, 1);
        EXPECT_EQ(trailing_comment_after(text, at), c.expected) << c.text;
    }
}

}  // namespace
}  // namespace Quillmark
