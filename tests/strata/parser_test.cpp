/*
 * Checks the parser by turning its parse tree and its messages into compact text and comparing
 * both with expected text. The show overloads render names, expressions and attributes, and
 * show_body puts them together into indented layers; ParserTable does this for each source in its
 * tables. Messages from the lexer and the parser are kept apart, and the tables look only at the
 * parser's. Further tests feed Parser hand-made tokens, push sources to the limits on depth and
 * expansion, and move the cursor past the end of input.
 */
#include "strata/parser.h"

#include <gtest/gtest.h>

#include <charconv>

#include "strata/lexer.h"
#include "strata_test_util.h"

namespace {

using namespace Strata;
using stratatest::format_diagnostics;
using stratatest::parse;

// Compact text of parse-tree nodes: pieces with alternatives as (a|b), references as ref(...).
std::string show(const NameNode& name) {
    std::string out;
    for (const auto& piece : name.pieces) {
        if (!out.empty()) out += ' ';
        // A single alternative is printed without parentheses, so "(Top) (Top)" and "Top Top" look
        // the same here. A name without pieces gives empty text, which is why an attribute whose
        // name is missing shows as "attr  = 4", with two spaces.
        if (piece.size() == 1) {
            out += piece.front();
            continue;
        }
        out += '(';
        // Empty alternatives stay visible: "(, Top)" is printed as "(|Top)".
        for (std::size_t i = 0; i < piece.size(); ++i) out += (i ? "|" : "") + piece[i];
        out += ')';
    }
    return out;
}

std::string show(const DeclName& decl) {
    std::string out;
    for (const NameNode& step : decl.traversal) out += show(step) + "/";
    // A group-set has a group but an empty name, so its text ends in the dot, as in "Margins.".
    if (!decl.group.empty()) out += show(decl.group) + ".";
    return out + show(decl.name);
}

std::string show(const Expression& expression) {
    if (const Reference* reference = std::get_if<Reference>(&expression)) {
        // Missing parts simply leave a gap: the reference "A/" has a segment but no name and
        // prints as "ref(A/)".
        std::string out = "ref(";
        for (const std::string& segment : reference->segments) out += segment + "/";
        if (!reference->group.empty()) out += reference->group + ".";
        return out + reference->name + ")";
    }
    const Literal& literal = std::get<Literal>(expression);
    // The numbers are positions in the Literal variant, so they must follow the order of its
    // alternatives; after a reorder std::get would throw. Whatever is not listed, such as the
    // value left after a failed expression, prints as "none".
    switch (literal.index()) {
    case 1: return std::get<bool>(literal) ? "true" : "false";
    case 2: {
        char buffer[64];
        // to_chars writes the shortest text that reads back as the same double, so 12 has no
        // decimals and a negative zero appears as "-0". It adds no terminating null, hence the
        // string is built from both ends.
        auto end = std::to_chars(buffer, buffer + sizeof buffer, std::get<double>(literal)).ptr;
        return std::string(buffer, end);
    }
    // The contents are printed as they are, without escaping, so a parsed line break is a real
    // line break in the expected text.
    case 3: return "\"" + std::get<std::string>(literal) + "\"";
    case 4: return format_colour(std::get<Colour>(literal));
    default: return "none";
    }
}

// An empty list and a list of one empty name both give empty text, so a state without a name shows
// as "@ = 2".
std::string join_names(const std::vector<std::string>& names) {
    std::string out;
    for (const std::string& name : names) out += (out.empty() ? "" : "&") + name;
    return out;
}

void show(const AttributeNode& attribute, const std::string& indent, std::string& out) {
    out += indent + "attr " + show(attribute.decl) + " = " + show(attribute.value);
    // States go on the attribute's line whether they were written inline or on indented lines
    // below it, so both forms can be compared with the same text.
    for (const StateNode& state : attribute.states) out += " @" + join_names(state.names) + " = " + show(state.value);
    out += "\n";
}

void show(const GroupSetNode& group_set, const std::string& indent, std::string& out) {
    out += indent + "group " + show(group_set.decl) + "\n";
    for (const AttributeNode& attribute : group_set.attributes) show(attribute, indent + "  ", out);
}

// Prints by kind of node, not in source order: attributes, then child layers with their bodies,
// then group-sets, then state-sets. That is why "Tail" is expected ahead of "App" although the
// source has it last. The tree text therefore cannot show the order in which statements of
// different kinds were written.
void show_body(const LayerNode& layer, const std::string& indent, std::string& out) {
    for (const AttributeNode& attribute : layer.attributes) show(attribute, indent, out);
    for (const LayerNode& child : layer.layer_nodes) {
        out += indent + "layer " + show(child.decl);
        // The base is a reference, and wrapping it in an Expression selects the overload that
        // prints "ref(...)".
        if (child.base) out += " << " + show(Expression(*child.base));
        out += "\n";
        show_body(child, indent + "  ", out);
    }
    for (const GroupSetNode& group_set : layer.group_sets) show(group_set, indent, out);
    for (const StateSetNode& set : layer.state_sets) {
        out += indent + "states " + join_names(set.names) + "\n";
        for (const AttributeNode& attribute : set.attributes) show(attribute, indent + "  ", out);
        for (const GroupSetNode& group_set : set.group_sets) show(group_set, indent + "  ", out);
    }
}

struct ParseCase {
    std::string source;
    std::string tree;         // empty: not compared
    // Each message starts with the line it refers to. Where a case has both a tree and messages,
    // the tree shows what recovery kept: after "Fill: 1 2" the attribute still holds 1, the stray
    // 2 is dropped, and the next line is parsed as usual.
    std::string diagnostics;  // the parser's own
};

void PrintTo(const ParseCase& c, std::ostream* os) { *os << c.source; }

class ParserTable : public testing::TestWithParam<ParseCase> {};

TEST_P(ParserTable, TreeAndDiagnostics) {
    const ParseCase& c = GetParam();
    auto parsed = parse(c.source);
    // An empty expected tree switches the comparison off, so the case with an empty source checks
    // only that there are no messages.
    if (!c.tree.empty()) {
        std::string tree;
        show_body(parsed.root, "", tree);
        EXPECT_EQ(tree, c.tree);
    }
    // What the lexer reports is not compared here. For "C: !" only the parser's complaint about
    // the error token is expected.
    EXPECT_EQ(format_diagnostics(parsed.parser), c.diagnostics);
}

// What follows a name decides its kind: a colon and a value make an attribute, a colon and an
// indented block make a layer, and a line end makes a layer without a body. A final dot opens a
// group-set, and a line starting with "@" opens a state-set. A full name such as "Box/Margins.Top"
// remains one attribute inside a state-set; it is not broken up into a layer and a group.
INSTANTIATE_TEST_SUITE_P(
    Statements, ParserTable,
    testing::Values(
        ParseCase{"", "", ""},
        ParseCase{"Fill: #fff\n", "attr Fill = #ffffffff\n", ""},
        ParseCase{"Panel:\n  Fill: 1\n", "layer Panel\n  attr Fill = 1\n", ""},
        ParseCase{"Panel\n", "layer Panel\n", ""},
        ParseCase{"Panel << Base\n", "layer Panel << ref(Base)\n", ""},
        ParseCase{"Panel << Theme/Cards.Base:\n  Fill: 1\n", "layer Panel << ref(Theme/Cards.Base)\n  attr Fill = 1\n",
                  ""},
        ParseCase{"Fill: #fff @Hover: #eee @Pressed & Focused: #ddd\n",
                  "attr Fill = #ffffffff @Hover = #ffeeeeee @Pressed&Focused = #ffdddddd\n", ""},
        ParseCase{"Fill: #fff\n  @Hover: #eee\n  @Pressed: #ddd\nNext: 1\n",
                  "attr Fill = #ffffffff @Hover = #ffeeeeee @Pressed = #ffdddddd\nattr Next = 1\n", ""},
        ParseCase{"Margins.\n  Top: 4\n  Left: 8 @Hover: 9\n",
                  "group Margins.\n  attr Top = 4\n  attr Left = 8 @Hover = 9\n", ""},
        ParseCase{"@Hover & Focused:\n  Fill: 1\n  Box/Margins.Top: 2\n  Margins.\n    Left: 3\n",
                  "states Hover&Focused\n  attr Fill = 1\n  attr Box/Margins.Top = 2\n  group Margins.\n    attr Left = 3\n",
                  ""},
        ParseCase{"App:\n  Card << Base:\n    Fill: Theme/Accent\n  Label\nTail: true\n",
                  "attr Tail = true\nlayer App\n  layer Card << ref(Base)\n    attr Fill = ref(Theme/Accent)\n  layer Label\n",
                  ""}));

// Every message of the statement level, each with the recovery that lets the rest of the file parse.
INSTANTIATE_TEST_SUITE_P(
    Recovery, ParserTable,
    testing::Values(
        ParseCase{"Panel:\nNext: 1\n", "attr Next = 1\nlayer Panel\n",
                  "1: Found unexpected line end; expected indented attributes.\n"},
        ParseCase{"Margins.:\n  Top: 4\n", "",
                  "1: Found unexpected `:`; expected indented attributes.\n2: Expected a name.\n3: Expected a name.\n"},
        ParseCase{"@Hover\n  Fill: 1\n", "states Hover\n  attr Fill = 1\n",
                  "1: Found unexpected line end; expected `:` after state-set states.\n"},
        ParseCase{": 1\nNext: 2\n", "attr Next = 2\n", "1: Expected a name.\n"},
        ParseCase{"5 A: 1\nNext: 2\n", "attr Next = 2\n", "1: Expected a name.\n"},
        ParseCase{"Panel << 5\nNext: 1\n", "attr Next = 1\nlayer Panel\n",
                  "1: Found unexpected `5`; expected reference after `<<`.\n"
                  "1: Found unexpected `5`; expected line end after layer declaration.\n"},
        ParseCase{"Panel <<\n", "layer Panel\n", "1: Found unexpected line end; expected reference after `<<`.\n"},
        ParseCase{"Panel 5 6\nNext: 1\n", "attr Next = 1\nlayer Panel\n",
                  "1: Found unexpected `5`; expected line end after layer declaration.\n"},
        ParseCase{"A.B.C: 1\n", "layer A.B\n", "1: Found unexpected `.`; expected line end after layer declaration.\n"},
        ParseCase{"Margins.\n  : 4\n", "group Margins.\n  attr  = 4\n", "2: Expected an attribute name.\n"},
        ParseCase{"Margins.\n  Top 4\n  Left: 8\n", "group Margins.\n  attr Top = none\n  attr Left = 8\n",
                  "2: Found unexpected `4`; expected a colon `:` after attribute declaration.\n"},
        ParseCase{"Fill: 1 @Hover: 2 3\nNext: 1\n", "attr Fill = 1 @Hover = 2\nattr Next = 1\n",
                  "1: Found unexpected `3`; expected a line end after inline states.\n"},
        ParseCase{"Fill: 1\n  @Hover: 2 3\n  @Pressed: 4\nNext: 1\n", "attr Fill = 1 @Hover = 2\nattr Next = 1\n",
                  "2: Found unexpected `3`; expected a line end after indented state.\n"
                  "2: Found unexpected `3`; expected dedent to close block of states.\n"},
        ParseCase{"Fill: #fff\n  @Hover: #eee\n  Top: 2\n  @Pressed: #ddd\nNext: 1\n",
                  "attr Fill = #ffffffff @Hover = #ffeeeeee\nattr Next = 1\n",
                  "3: Found unexpected `Top`; expected dedent to close block of states.\n"},
        ParseCase{"Fill: 1 2\nNext: 1\n", "attr Fill = 1\nattr Next = 1\n",
                  "1: Found unexpected `2`; expected a line end after attribute.\n"},
        ParseCase{"Fill: 1 @Hover 2\n", "attr Fill = 1 @Hover = 2\n",
                  "1: Found unexpected `2`; expected `:` after state's state names.\n"},
        ParseCase{"Fill: 1 @: 2 @Hover & : 3\n", "attr Fill = 1 @ = 2 @Hover = 3\n",
                  "1: Found unexpected `:`; expected a state name.\n1: Found unexpected `:`; expected a state name.\n"},
        ParseCase{"@Hover:\n  Fill: 1 @Pressed: 2\n  Size: 3\n", "states Hover\n  attr Size = 3\n",
                  "2: Found invalid inline state in state-set attribute.\n"},
        ParseCase{"@Hover:\n  Margins.\n    Top: 1\n    Left: 1 @Pressed: 2\n",
                  "states Hover\n  group Margins.\n    attr Top = 1\n",
                  "4: Found invalid inline state in group-set attribute within a state-set.\n"},
        ParseCase{"Margins.\n  Box/Top: 4\n  Outer.Left: 4\n  Right: 1\n", "group Margins.\n  attr Right = 1\n",
                  "2: Found invalid traversal in group-set attribute declaration.\n"
                  "3: Found invalid group in group-set attribute declaration.\n"},
        // A line indented under a layer without colon, and an indented line under an attribute.
        ParseCase{"Panel\n  Fill: 1\nNext: 1\n", "",
                  "2: Expected a name.\n3: Expected a name.\n"},
        ParseCase{"Fill: 1\n  Size: 2\nNext: 1\n", "attr Fill = 1\nattr Next = 1\n",
                  "2: Found unexpected `Size`; expected dedent to close block of states.\n"}));

// Short colours double each digit and alpha comes first, ff if left out: "#abc" becomes #ffaabbcc
// and "#8000" becomes #88000000. A repeated alternative within one pair of parentheses is reported
// and dropped, but the same word in two groups is fine. A reference cannot expand, so "Accent
// (Light, Dark)" keeps the first alternative. A number of 400 nines exceeds the range of a double
// and is reported and read as 0, whereas a tiny one turns into 0 silently and keeps its sign.
INSTANTIATE_TEST_SUITE_P(
    NamesAndExpressions, ParserTable,
    testing::Values(
        ParseCase{"Corner Radii: 1\n", "attr Corner Radii = 1\n", ""},
        ParseCase{"Corner (Top, Bottom) Left: 1\n", "attr Corner (Top|Bottom) Left = 1\n", ""},
        ParseCase{"Border (, Top): 1\n", "attr Border (|Top) = 1\n", ""},
        ParseCase{"(Top Left, Bottom Right): 1\n", "attr (Top Left|Bottom Right) = 1\n", ""},
        ParseCase{"(Top, Top): 1\n", "attr Top = 1\n", "1: Found duplicate expansion alternative `Top`.\n"},
        ParseCase{"(Top) (Top): 1\n", "attr Top Top = 1\n", ""},
        ParseCase{"(Top, Bottom: 1\n", "attr (Top|Bottom) = 1\n",
                  "1: Found unexpected `:`; expected `)` to close the expansion.\n"},
        ParseCase{"Corner (Top\n", "layer Corner Top\n",
                  "1: Found unexpected line end; expected `)` to close the expansion.\n"},
        ParseCase{"A/B.C: 1\nA.B: 2\nA/B: 3\n", "attr A/B.C = 1\nattr A.B = 2\nattr A/B = 3\n", ""},
        ParseCase{"A.B/C: 1\n", "attr A.B = 1\n", "1: Found `/` after `.`; traversal must precede grouping.\n"},
        ParseCase{".B: 1\n", "attr B = 1\n", "1: Expected a name in group.\n"},
        // "//" would start a comment.
        ParseCase{"/A: 1\nA/ /B: 2\n", "attr A = 1\nattr A/B = 2\n",
                  "1: Expected a name in traversal.\n2: Expected a name in traversal.\n"},
        ParseCase{"Fill: A/\n", "attr Fill = ref(A/)\n", "1: Expected a name in reference.\n"},
        ParseCase{"Fill: Accent (Light, Dark)\n", "attr Fill = ref(Accent Light)\n",
                  "1: Found expansion in reference; expansions are only allowed in declaration names.\n"},
        ParseCase{"A: true\nB: false\nC: 12\nD: -3\nE: 0.25\n",
                  "attr A = true\nattr B = false\nattr C = 12\nattr D = -3\nattr E = 0.25\n", ""},
        ParseCase{"A: #abc\nB: #fabc\nC: #aabbcc\nD: #ffaabbcc\nE: #ABC\nF: #8000\n",
                  "attr A = #ffaabbcc\nattr B = #ffaabbcc\nattr C = #ffaabbcc\nattr D = #ffaabbcc\nattr E = #ffaabbcc\n"
                  "attr F = #88000000\n",
                  ""},
        ParseCase{R"(A: "x\ny\tz\"q\\")" "\n", "attr A = \"x\ny\tz\"q\\\"\n", ""},
        ParseCase{R"(A: "a\qb")" "\n", "attr A = \"a\\qb\"\n",
                  "1: Found unknown escape `\\q`; expected \\\", \\\\, \\n, or \\t.\n"},
        ParseCase{"A: : 1\nB: 1 @Hover:\nC: !\n", "attr A = none\nattr B = 1 @Hover = none\nattr C = none\n",
                  "1: Found `:` where expression was expected.\n2: Found line end where expression was expected.\n"
                  "3: Found error where expression was expected.\n"},
        ParseCase{"A: " + std::string(400, '9') + "\n", "attr A = 0\n",
                  "1: Found `" + std::string(400, '9') + "`; this number is too large to represent.\n"},
        // Too small to represent is not too large: it reads as zero.
        ParseCase{"A: 0." + std::string(400, '0') + "1\nB: -0." + std::string(400, '0') + "1\n",
                  "attr A = 0\nattr B = -0\n", ""}));

// One bad colour produces two messages in separate lists: the lexer explains the digits, and the
// parser, which receives an error token in place of a value, reports the missing expression.
TEST(Parser, LexerErrorsLeaveTheParserWithItsOwnReading) {
    auto parsed = parse("Fill: #12\n");
    EXPECT_EQ(format_diagnostics(parsed.lexer),
              "1: Found `#` with 2 hex digits; expected 3, 4, 6, or 8 for a color: #12\n");
    EXPECT_EQ(format_diagnostics(parsed.parser), "1: Found error where expression was expected.\n");
}

TEST(Parser, TokenNamesInMessages) {
    struct Case {
        Token token;
        std::string name;
    };
    // Tokens that stand for layout or errors are described in words, since their text is blank or
    // of no help; the others are quoted by their text. A kind outside the known ones is called
    // "unknown".
    for (const Case& c : {Case{{"Fill", TokenKind::Name, 1}, "`Fill`"}, Case{{"  ", TokenKind::Indent, 1}, "indent"},
                          Case{{"", TokenKind::Dedent, 1}, "dedent"}, Case{{"\n", TokenKind::LineEnd, 1}, "line end"},
                          Case{{"", TokenKind::EndOfFile, 1}, "end of file"}, Case{{"!", TokenKind::Error, 1}, "error"},
                          Case{{"x", static_cast<TokenKind>(19), 1}, "unknown"}, Case{{"<<", TokenKind::Inherit, 1}, "`<<`"}})
        EXPECT_EQ(token_kind_name(c.token), c.name);
    // These are the names that end up in messages such as "expected dedent to close group-set",
    // chosen by a number; one outside the range, such as 3, falls back to "unknown".
    EXPECT_EQ(block_kind_name(0), "layer definition");
    EXPECT_EQ(block_kind_name(1), "state-set");
    EXPECT_EQ(block_kind_name(2), "group-set");
    EXPECT_EQ(block_kind_name(3), "unknown");
}

// The defaults suit tokens of the first line whose text does not matter; tokens further down must
// pass their line, because messages print it.
Token tok(TokenKind kind, std::string text = "", std::uint64_t line = 1) { return Token{std::move(text), kind, line}; }

// Token lists that the lexer never produces: a block that meets the end of input before its dedent.
TEST(Parser, BlockCutOffByEndOfInput) {
    struct Case {
        std::vector<Token> tokens;
        std::string diagnostics;
    };
    // In the first and third lists the block holds no statement, so nothing is consumed; the
    // parser has to report that and move on by itself instead of trying the same token forever.
    // The second list has no end-of-file token at all, yet it is treated as ended, on the line of
    // its last token. The fourth has a number token that is only partly a number, which is
    // reported without giving up the block.
    const Case cases[] = {
        {{tok(TokenKind::Name, "Panel"), tok(TokenKind::Colon, ":"), tok(TokenKind::LineEnd, "\n"),
          tok(TokenKind::Indent, "  ", 2), tok(TokenKind::EndOfFile, "", 2)},
         "2: Expected a name.\n2: Failed to progress parsing layer definition; proceeding unconditionally.\n"
         "2: Found unexpected end of file; expected dedent to close layer definition.\n"},
        {{tok(TokenKind::Name, "Panel"), tok(TokenKind::Colon, ":"), tok(TokenKind::LineEnd, "\n"),
          tok(TokenKind::Indent, "  ", 2), tok(TokenKind::Name, "Fill", 2), tok(TokenKind::Colon, ":", 2),
          tok(TokenKind::Number, "1", 2), tok(TokenKind::LineEnd, "\n", 2)},
         "2: Found unexpected end of file; expected dedent to close layer definition.\n"},
        {{tok(TokenKind::At, "@"), tok(TokenKind::Name, "Hover"), tok(TokenKind::Colon, ":"),
          tok(TokenKind::LineEnd, "\n"), tok(TokenKind::Indent, "  ", 2), tok(TokenKind::EndOfFile, "", 2)},
         "2: Expected a name.\n2: Failed to progress parsing state-set; proceeding unconditionally.\n"
         "2: Found unexpected end of file; expected dedent to close state-set.\n"},
        {{tok(TokenKind::Name, "Margins"), tok(TokenKind::Dot, "."), tok(TokenKind::LineEnd, "\n"),
          tok(TokenKind::Indent, "  ", 2), tok(TokenKind::Name, "Top", 2), tok(TokenKind::Colon, ":", 2),
          tok(TokenKind::Number, "1x", 2), tok(TokenKind::LineEnd, "\n", 2), tok(TokenKind::EndOfFile, "", 3)},
         "2: Found `1x` where number was expected.\n"
         "3: Found unexpected end of file; expected dedent to close group-set.\n"},
    };
    for (const Case& c : cases) {
        // The parser is built straight from the tokens, so no lexer can add the missing dedent.
        Parser parser(c.tokens);
        parser.parse_file();
        EXPECT_EQ(format_diagnostics(parser.diagnostics()), c.diagnostics);
    }
}

// Layers nested one space deeper per level, each line "L<i><suffix>", the innermost with the body line.
std::string nested_layers(std::size_t levels, const std::string& suffix, const std::string& body) {
    // For two levels, no suffix and the body "End" this gives "L0:", then " L1:", then "  End",
    // each on its own line. The body is thus on line levels + 1, and if it is a layer it adds one
    // more level.
    std::string out;
    for (std::size_t i = 0; i < levels; ++i) out += std::string(i, ' ') + "L" + std::to_string(i) + suffix + ":\n";
    return out + std::string(levels, ' ') + body + "\n";
}

std::string traversal(std::size_t names) {
    // Each step ends in "/", so the caller can append the final name directly.
    std::string out;
    for (std::size_t i = 0; i < names; ++i) out += "L" + std::to_string(i) + "/";
    return out;
}

std::string pairs(std::size_t groups) {
    // Each group doubles the number of names: 12 groups give 4096 and 13 give 8192.
    std::string out;
    for (std::size_t i = 0; i < groups; ++i) out += "(a,b) ";
    return out;
}

// Depth counts nesting and traversal alike; expansions multiply with those of the layers around them.
TEST(Parser, DepthAndExpansionLimits) {
    const std::string deep = "Found layers nested more than 256 levels deep; nest layers less deeply.\n";
    const std::string wide = "Found expansion to more than 4096 names; expand fewer alternatives.\n";
    std::string many_wide;
    // Each line stays within the limit for one name, as 12 pairs give 4096. Sixteen lines make
    // exactly 65536 names, so the seventeenth is the first to pass the limit for a file. The
    // leading "X" part has a single alternative and multiplies nothing.
    for (int i = 0; i < 17; ++i) many_wide += "X" + std::to_string(i) + " " + pairs(12) + ": 1\n";
    struct Case {
        std::string name, source, diagnostics;
    };
    const Case cases[] = {
        {"nesting at the limit", nested_layers(255, "", "End"), ""},
        {"nesting past the limit", nested_layers(256, "", "End"), "257: " + deep},
        {"bases on every level", nested_layers(300, " << Base", "End"), "257: " + deep},
        {"deep nesting", nested_layers(4000, "", "End"), "257: " + deep},
        {"traversal at the limit", traversal(255) + "L: 1\n", ""},
        {"traversal past the limit", traversal(257) + "A: 1\n", "1: " + deep},
        {"long traversal", traversal(100000) + "A: 1\n", "1: " + deep},
        {"layer traversal", "A:\n  " + traversal(255) + "L\n", "2: " + deep},
        {"group-set traversal", traversal(257) + "Margins.\n  Top: 1\n", "1: " + deep},
        {"state-set traversal", "@Hover:\n  " + traversal(257) + "A: 1\n", "2: " + deep},
        {"expansion at the limit", pairs(12) + ": 1\n", ""},
        {"expansion past the limit", pairs(13) + ": 1\n", "1: " + wide},
        {"twenty groups", pairs(20) + ": 1\n", "1: " + wide},
        {"expanded traversal", "(a,b)/(a,b)/(a,b)/(a,b)/(a,b)/(a,b)/(a,b)/" + pairs(6) + ": 1\n", "1: " + wide},
        {"nested expansions", nested_layers(13, " (a,b)", "A: 1"), "13: " + wide},
        {"group-set", "(a,b)/" + pairs(6) + "G.\n  " + pairs(6) + ": 1\n", "2: " + wide},
        {"expansions of a file",
         many_wide, "17: Found expansions to more than 65536 names in one file; expand fewer alternatives.\n"},
    };
    for (const Case& c : cases) {
        auto parsed = parse(c.source);
        // The lexer has to accept even 4000 levels of indentation without a message, so that the
        // limit reported is the parser's.
        EXPECT_EQ(format_diagnostics(parsed.lexer), "") << c.name;
        // One message is expected however far a source goes past the limit, so the thousands of
        // deeper layers must not add their own. The case name labels a failure because some
        // sources are far too long to print.
        EXPECT_EQ(format_diagnostics(parsed.parser), c.diagnostics) << c.name;
    }
}

TEST(Parser, CursorNeverPassesTheEnd) {
    // The list deliberately lacks an end-of-file token; the parser has to supply one itself.
    Parser parser({tok(TokenKind::Name, "A")});
    // Looking ahead past the last token gives end of file and does not move the cursor, as the
    // next call still returns A.
    EXPECT_EQ(parser.peek(5).kind, TokenKind::EndOfFile);
    EXPECT_EQ(parser.advance().kind, TokenKind::Name);
    EXPECT_EQ(parser.advance().kind, TokenKind::EndOfFile);
    // Advancing at the end stays there, so a recovery loop may keep calling it without running off
    // the list.
    EXPECT_EQ(parser.advance().kind, TokenKind::EndOfFile);
    EXPECT_FALSE(parser.accept(TokenKind::Name));
}

}  // namespace
