// The long-paragraph road: paragraphs rendered in pieces give the HTML of the whole paragraph, cuts fall
// only where nothing spans them, and a text that MD4C would read differently once marked is rendered whole.
#include "markdown/paragraph_cuts.h"
#include "markdown/markdown.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

using namespace Quillmark;

namespace {

const MarkdownPieces PLAIN{0, 0};
const MarkdownPieces EVERY_LINE{2, 1};  // every boundary the model finds free is cut

std::string line_starts_text(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

// Line i's offset in the text of those lines.
std::size_t offset_of_line(const std::vector<std::string>& lines, std::size_t i) {
    std::size_t offset = 0;
    for (std::size_t k = 0; k < i; ++k) offset += lines[k].size() + 1;
    return offset;
}

// A construct that spans the line break after the first line: no cut may fall before the second line, and
// the text renders as it does whole (each ends with a link, so that the text is looked into at all).
TEST(ParagraphCuts, NoCutWhereAConstructSpansTheLineBreak) {
    const std::vector<std::vector<std::string>> cases = {
        {"Some *emphasis", "goes on* here", "and ends with [a link](x)."},
        {"Some **strong", "goes on** here", "and ends with [a link](x)."},
        {"A `code span", "over two lines` here", "and ends with [a link](x)."},
        {"A [link whose text", "goes on](target.html) here", "and ends with [a link](x)."},
        {"A [link](", "target.html) with its destination below", "and ends with [a link](x)."},
        {"A [link](target.html", "\"and its title\") here", "and ends with [a link](x)."},
        {"An <a", "href=\"x\">tag over two lines</a>", "and ends with [a link](x)."},
        {"A <!-- comment", "over two lines --> here", "and ends with [a link](x)."},
        {"A ~~strike", "through~~ here", "and ends with [a link](x)."},
        {"A hard break  ", "after two blanks", "and ends with [a link](x)."},
        {"A hard break\\", "after a backslash", "and ends with [a link](x)."},
        {"An opener *inside [a link", "text*](x) that spans", "and ends with [a link](x)."},
        {"Then a line that", "- starts a list", "and ends with [a link](x)."},
        {"Then a line that", "2. starts a numbered list", "and ends with [a link](x)."},
        {"Then a line that", "[looks]: like a definition", "and ends with [a link](x)."},
        {"Then a line that", "    is indented", "and ends with [a link](x)."},
        {"Then a line that", "<div>opens a block", "and ends with [a link](x)."},
        {"Then a | b", "---|---", "and ends with [a link](x)."},
        {"An address with @ such as https://example.org/a@b", "ends its line", "and ends with [a link](x)."},
        {"Another within one, www.example.org/a_http://example.org/b", "ends its line", "and ends with [a link](x)."},
    };
    for (const auto& lines : cases) {
        const std::string text = line_starts_text(lines);
        SCOPED_TRACE(text);
        const std::vector<std::size_t> cuts = paragraph_cuts(text, 2, 1);
        EXPECT_EQ(std::count(cuts.begin(), cuts.end(), offset_of_line(lines, 1)), 0);
        EXPECT_EQ(markdown_to_html(text, EVERY_LINE), markdown_to_html(text, PLAIN));
    }
}

// Prose with links, code, emphasis, images, autolinks and raw HTML closed on their lines is cut between
// every two lines, with the same HTML; a stray opener that nothing closes cuts nothing off.
TEST(ParagraphCuts, ClosedConstructsLeaveEveryLineBreakFree) {
    const std::vector<std::string> lines = {
        "The widget keeps *samples* and `settings`, see [the guide](docs/guide.md).",
        "Its **options** are ~~few~~ and <b>plain</b> &amp; simple, <https://example.org/x>.",
        "Bare https://example.org/a_b links and www.example.org and me@example.org work (*here*)",
        "Shell globs like *.cpp and ~/.config and snake_case_names stay text; ![logo](logo.png \"t\").",
        "\xc3\x89t\xc3\xa9 *d\xc3\xa9j\xc3\xa0* vu, [a text](x) and [reference][r] links.",
        "[A link](x) may open a line, and so may [a reference] [r].",
        "last line.",
    };
    const std::string text = "[r]: /ref\n\n" + line_starts_text(lines);
    const std::vector<std::size_t> cuts = paragraph_cuts(text, 2, 1);
    std::vector<std::size_t> expected;
    for (std::size_t i = 1; i < lines.size(); ++i) expected.push_back(11 + offset_of_line(lines, i));
    EXPECT_EQ(cuts, expected);
    EXPECT_EQ(markdown_to_html(text, EVERY_LINE), markdown_to_html(text, PLAIN));
}

// Random texts of the characters that open and close constructs, in paragraphs, lists, quotes, code and
// tables, with LF and CRLF lines: cut at every free line, each renders as it does whole.
TEST(ParagraphCuts, RandomTextsRenderAsTheyDoWhole) {
    const char* const tokens[] = {
        "word",
        "alpha",
        "b",
        "*",
        "**",
        "***",
        "_",
        "__",
        "~",
        "~~",
        "`",
        "``",
        "[",
        "]",
        "](x)",
        "](x \"t\")",
        "](<a b>)",
        "![",
        "(",
        ")",
        "<b>",
        "</b>",
        "<a href=\"x_y\">",
        "<!-- c -->",
        "<http://x.org/a_b>",
        "http://x.org/a_b",
        "www.x.org",
        "a@b.co",
        "\\*",
        "\\[",
        "\\`",
        "&amp;",
        "\xc3\xa9",
        "\xe2\x80\x94",
        "a_b",
        "x*y",
        "(*a*)",
        "[a]",
        "[a][b]",
        "[a]: /u",
        "1.",
        "-",
        "#",
        "> q",
        "    ind",
        "|",
        "---",
        "\\",
        " ",
        "  ",
        "\t",
        "<",
        "x<y",
        "```",
        "~/p",
        "snake_case",
        "*nix",
        "http://x.org/a.",
        "(http://x.org)",
        "www.x.org/a_b_",
        "http://x.org/*",
        "http://x.org/a@b",
        "[http://x.org](y)",
        "mailto:a@b.co",
        "a.b@c.d.",
    };
    const char* const starts[] = {"word", "Alpha", "x", "\xc3\xa9t\xc3\xa9", "(a", "\"q\"", "it's", "2x"};
    int cut_texts = 0;
    for (unsigned seed = 0; seed < 12000; ++seed) {
        std::mt19937 random(seed);
        const bool prose = seed % 2 == 1;  // lines that start like prose, so that more of them can be cut
        std::string text = random() % 2 ? "[b]: /ref\n\n" : "";
        const unsigned lines = 2 + random() % 40;
        for (unsigned l = 0; l < lines; ++l) {
            if (random() % (prose ? 40 : 10) == 0) {
                text += "\n";
                continue;
            }
            if (prose) text += std::string(starts[random() % std::size(starts)]) + " ";
            for (unsigned t = random() % 8; t > 0; --t) {
                text += tokens[random() % std::size(tokens)];
                if (random() % 3) text += " ";
            }
            text += random() % 20 == 0 ? "\r\n" : "\n";
        }
        if (!paragraph_cuts(text, 2, 1).empty()) ++cut_texts;
        ASSERT_EQ(markdown_to_html(text, EVERY_LINE), markdown_to_html(text, PLAIN)) << "seed " << seed << ":\n"
                                                                                     << text;
    }
    EXPECT_GT(cut_texts, 3000) << "the texts must be cut for the comparison to mean something";
}

// MD4C reads some lists by what came before them, down to a line of one blank or a line break long before:
// cutting these texts' paragraphs would move a block into or out of a list, so they are rendered whole.
TEST(ParagraphCuts, TextsThatReadDifferentlyOnceMarkedAreRenderedWhole) {
    for (int i = 0; i < 3; ++i) {
        const std::string name = "reads-by-what-came-before-" + std::to_string(i) + ".md";
        SCOPED_TRACE(name);
        std::ifstream in(std::string(QUILLMARK_SOURCE_DIR) + "/tests/fixtures/markdown/" + name, std::ios::binary);
        std::stringstream read;
        read << in.rdbuf();
        const std::string text = read.str();
        ASSERT_FALSE(text.empty());
        EXPECT_FALSE(paragraph_cuts(text, 2, 1).empty());
        EXPECT_EQ(marked_pieces(text, 2, 1, "<!--quillmark-cut-0-->"), "");
        EXPECT_EQ(markdown_to_html(text, EVERY_LINE), markdown_to_html(text, PLAIN));
    }
}

// A README of one long paragraph is cut at the default sizes and renders as it does whole.
TEST(ParagraphCuts, OneLongParagraphIsCutAtTheDefaultSizes) {
    const std::string line =
        "The widget keeps *samples* and `settings`, see [the guide](docs/guide.md) or https://example.org/a_b "
        "for more ![logo](logo.png) text.\n";
    std::string text = "# Widget\n\n";
    for (int i = 0; i < 3000; ++i) text += line;
    const MarkdownPieces defaults;
    const std::vector<std::size_t> cuts = paragraph_cuts(text, defaults.min_lines, defaults.piece_lines);
    EXPECT_EQ(cuts.size(), 3000 / defaults.piece_lines);
    EXPECT_EQ(markdown_to_html(text), markdown_to_html(text, PLAIN));
    // Shorter than the least a paragraph is cut at, a text is not looked into.
    EXPECT_TRUE(paragraph_cuts(text.substr(0, 10 + 100 * line.size()), defaults.min_lines, 1).empty());
}

}  // namespace
