// GCC 12 reports a false uninitialised use inside std::regex when built with the sanitizers.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"

#include "docengine/pages/image_references.h"

#include <gtest/gtest.h>

#include <random>
#include <regex>

using namespace Quillmark;

namespace {

// What the scanner must agree with, on inputs small enough for a backtracking engine.
const std::regex& reference_pattern() {
    // Three alternatives share one numbering: groups 1 and 2 are target and label of the
    // double-bracket form, 3 and 4 label and target of the Markdown form, 5 the src of an img tag.
    // Being static, the pattern is compiled once for all the random rounds.
    static const std::regex pattern(
        R"re(!\[\[([^\]|]+)(?:\|([^\]]+))?\]\]|!\[([^\]]*)\]\(\s*([^)\s]+)[^)]*\)|<img\b[^>]*?\bsrc\s*=\s*["']([^"']+)["'][^>]*>)re");
    return pattern;
}

// Offsets cover the whole reference, with end one past its last character. The defaulted
// comparison checks all four fields, so a right target at a wrong position still fails.
struct Found {
    std::size_t begin, end;
    std::string target, label;
    bool operator==(const Found&) const = default;
};

std::vector<Found> scan(const std::string& text) {
    std::vector<Found> found;
    ImageReferenceScanner scanner(text);
    while (auto ref = scanner.next())
        found.push_back({ref->begin, ref->end, text.substr(ref->target_begin, ref->target_end - ref->target_begin),
                         ref->label});
    return found;
}

std::vector<Found> scan_with_regex(const std::string& text) {
    std::vector<Found> found;
    // The iterator yields matches from left to right without overlap, so the scanner must also
    // resume after the end of each reference it reports.
    for (auto it = std::sregex_iterator(text.begin(), text.end(), reference_pattern()); it != std::sregex_iterator();
         ++it) {
        const std::smatch& m = *it;
        Found f{static_cast<std::size_t>(m.position(0)), static_cast<std::size_t>(m.position(0) + m.length(0)), "", ""};
        // The group that took part tells which form matched. "![[diagram.png|Architecture]]" fills
        // groups 1 and 2, while an img tag fills only group 5 and keeps an empty label.
        if (m[1].matched) {
            f.target = m[1];
            f.label = m[2].matched ? m[2].str() : "";
        } else if (m[5].matched) {
            f.target = m[5];
        } else {
            f.target = m[4];
            f.label = m[3];
        }
        found.push_back(f);
    }
    return found;
}

}  // namespace

TEST(ImageReferences, AgreesWithThePatternOnHandPickedInputs) {
    const char* inputs[] = {
        "![Logo](images/logo.png \"The logo\")",
        "![[diagram.png|Architecture]] and ![[missing.png]]",
        "![[a|]] ![[|b]] ![[a|b] ![[a]",
        "<img width=\"200\" src='docs/shot.png'>",
        "<img data-src=\"a.png\" src=\"b.png\">",
        "<imgx src=\"a.png\"> <IMG SRC=\"a.png\"> <img src = \"a b.png\" >",
        "<img alt=\"x\"><img src=\"y.png\"",
        "<img src=\"a>b\" alt='q'>",
        "<img srcset=\"a.png\" src=\"b.png\">",
        "![x]( spaced.png ) ![y](\n  nl.png\n) ![z]()",
        "![[x](y.png) ![a]b](c.png) ![](d.png)",
        "text ![a](b.png#frag) more ![c](d.png?x=1 \"t\")",
        "![unclosed](a.png",
        "!!![a](b) <<img src='c'>>",
        "![multi\nline](x.png)",
    };
    for (const char* input : inputs) EXPECT_EQ(scan(input), scan_with_regex(input)) << input;
}

TEST(ImageReferences, AgreesWithThePatternOnRandomInputs) {
    const std::string alphabet[] = {"!", "[", "]", "(", ")", "|", " ", "\n", "a", "<img", "src", "=", "\"", "'",
                                    ">", "s", "-", "![", "![[", "]]", "](", "<img src='"};
    // The fixed seed makes a failing round come back on the next run. Building from whole
    // fragments, at most 15 a round, lets openers and closers meet often while the text stays
    // short enough for the regex.
    std::mt19937 random(12345);
    for (int round = 0; round < 4000; ++round) {
        std::string text;
        int pieces = static_cast<int>(random() % 16);
        for (int i = 0; i < pieces; ++i) text += alphabet[random() % std::size(alphabet)];
        ASSERT_EQ(scan(text), scan_with_regex(text)) << text;
    }
}

TEST(ImageReferences, LongDataImagesAndAdversarialRunsAreScannedInLinearTime) {
    // A backtracking engine recurses once per character of such a target and overflows the stack.
    const std::string payload(8 * 1024 * 1024, 'A');
    const std::string text = "# Title\n![shot](data:image/png;base64," + payload + ")\n<img src=\"data:" + payload + "\">";
    auto found = scan(text);
    ASSERT_EQ(found.size(), 2u);
    // The 22 is the length of "data:image/png;base64,", and the 5 below that of "data:"; the
    // targets must come back uncut.
    EXPECT_EQ(found[0].target.size(), payload.size() + 22);
    EXPECT_EQ(found[1].target.size(), payload.size() + 5);

    // Many openers sharing one long unterminated tail must not rescan it for each opener.
    std::string openers;
    // No piece holds "]]", ")" or ">", so none of the three forms can finish. The quote opened by
    // one src is closed by that of the next piece, yet the tag still lacks its ">".
    for (int i = 0; i < 200000; ++i) openers += "![[x![x](x<img src='x ";
    EXPECT_TRUE(scan(openers).empty());
}
