/*
 * Checks the tree of layers and attributes that parsed sources turn into, mostly by comparing a
 * text dump of it with expected text. Each table case lists the sources of one folder; built()
 * feeds them in order to a fresh LayoutDocument and dumps from its root layer, so cases share
 * nothing. Base references are read from the document itself instead, and the functions that
 * expand names are called directly on hand-made parse nodes.
 */
#include "strata/model_builder.h"

#include <gtest/gtest.h>

#include "strata/layer.h"
#include "strata/layout_document.h"
#include "strata_test_util.h"
#include "tree_dump.h"

namespace {

using namespace Strata;

// Builds the sources as files of one folder, in order, and dumps the tree.
std::string built(const std::vector<std::string>& sources) {
    LayoutDocument document;
    stratatest::build_sources(document, sources);
    return stratatest::dump_tree(*document.root_layer());
}

struct BuildCase {
    // Order matters: a later source is built on top of the earlier ones and may replace their
    // values.
    std::vector<std::string> sources;
    std::string tree;
};

// GoogleTest finds this through argument-dependent lookup, so it must stay in the namespace of
// BuildCase. It prints the first source alone, and front() needs at least one source in each case.
void PrintTo(const BuildCase& c, std::ostream* os) { *os << c.sources.front(); }

class ModelBuilderTable : public testing::TestWithParam<BuildCase> {};

TEST_P(ModelBuilderTable, Tree) { EXPECT_EQ(built(GetParam().sources), GetParam().tree); }

// The last group of alternatives varies fastest: "(Top, Bottom) (Left, Right)" gives Top Left, Top
// Right, Bottom Left, Bottom Right. An empty alternative vanishes with its space, so "Border (,
// Top)" gives "Border" and "Border Top". Layers named only on the way to an attribute are created
// too, as A and A/B are for "A/B/C: 1". A repeated attribute keeps its first place and takes the
// last value, so Margins.Top is 5 and still precedes Margins.Left.
INSTANTIATE_TEST_SUITE_P(
    Names, ModelBuilderTable,
    testing::Values(
        BuildCase{{"Fill: 1\n"}, "Fill = number 1\n"},
        BuildCase{{"A/B/C: 1\nA/D:\n  E: 2\n"}, "A\nA/B\nA/B/C = number 1\nA/D\nA/D/E = number 2\n"},
        BuildCase{{"(Header, Footer)/Fill: #fff\n"},
                  "Header\nHeader/Fill = text \"#ffffffff\"\nFooter\nFooter/Fill = text \"#ffffffff\"\n"},
        BuildCase{{"Corner Radii.(Top, Bottom) (Left, Right): 4\n"},
                  "Corner Radii.Top Left = number 4\nCorner Radii.Top Right = number 4\n"
                  "Corner Radii.Bottom Left = number 4\nCorner Radii.Bottom Right = number 4\n"},
        BuildCase{{"Border (, Top): 1\n"}, "Border = number 1\nBorder Top = number 1\n"},
        BuildCase{{"(A, B):\n  Fill: 1\n"}, "A\nA/Fill = number 1\nB\nB/Fill = number 1\n"},
        BuildCase{{"Icons.Close:\n  Fill: 1\n"}, "Icons.Close\nIcons.Close/Fill = number 1\n"},
        BuildCase{{"Margins.\n  Top: 4\n  Left: 8\nMargins.Top: 5\n"}, "Margins.Top = number 5\nMargins.Left = number 8\n"},
        BuildCase{{"Box/(Inner, Outer).\n  (Top, Left): 1\n"},
                  "Box\nBox/Inner.Top = number 1\nBox/Inner.Left = number 1\nBox/Outer.Top = number 1\n"
                  "Box/Outer.Left = number 1\n"},
        // Statements are built in the order written, whatever their kind.
        BuildCase{{"B: 1\n@Hover:\n  A: 2\nC\nD.\n  E: 3\n"},
                  "B = number 1\nA = none\nA.Hover = number 2\nC\nD.E = number 3\n"}));

// State names are put in a fixed order, so "Pressed & Hover" is stored as "Hover:Pressed". A
// state-set that names an attribute without a plain value still creates it, with the value none.
// Across files the later one wins: a second file's state-set replaces the inline #eee by #000,
// which it could not do within one file.
INSTANTIATE_TEST_SUITE_P(
    ValuesAndStates, ModelBuilderTable,
    testing::Values(
        BuildCase{{"A: #abc\nB: 2.5\nC: true\nD: \"a\\tb\"\nE: Theme/Palette/Accent.Hover\n"},
                  "A = text \"#ffaabbcc\"\nB = number 2.5\nC = flag true\nD = text \"a\\tb\"\n"
                  "E = link \"Theme/Palette/Accent.Hover\" (unresolved)\n"},
        BuildCase{{"Fill: 1 @Pressed & Hover: 2\n"}, "Fill = number 1\nFill.Hover:Pressed = number 2\n"},
        BuildCase{{"Fill: 1\n  @Hover: 2\n  @Hover: 3\n"}, "Fill = number 1\nFill.Hover = number 3\n"},
        BuildCase{{"Margins.\n  Top: 4\n  Left: 8\n@Hover:\n  Margins.\n    Top: 5\n    Left: 9\n"},
                  "Margins.Top = number 4\nMargins.Top.Hover = number 5\nMargins.Left = number 8\n"
                  "Margins.Left.Hover = number 9\n"},
        BuildCase{{"@Hover:\n  Box/Margins.\n    Top: 1\n  Fill: 2\n"},
                  "Fill = none\nFill.Hover = number 2\nBox\nBox/Margins.Top = none\nBox/Margins.Top.Hover = number 1\n"},
        // An attribute's own state wins over a state-set within one file, whichever comes first.
        BuildCase{{"@Hover:\n  Fill: #000\nFill: #fff @Hover: #eee\n"},
                  "Fill = text \"#ffffffff\"\nFill.Hover = text \"#ffeeeeee\"\n"},
        BuildCase{{"Fill: #fff @Hover: #eee\n@Hover:\n  Fill: #000\n"},
                  "Fill = text \"#ffffffff\"\nFill.Hover = text \"#ffeeeeee\"\n"},
        BuildCase{{"Fill: #fff @Hover: #eee\n", "@Hover:\n  Fill: #000\n"},
                  "Fill = text \"#ffffffff\"\nFill.Hover = text \"#ff000000\"\n"},
        BuildCase{{"@Hover:\n  Fill: 1\n@Hover:\n  Fill: 2\n"}, "Fill = none\nFill.Hover = number 2\n"}));

// Declaring a layer again merges into the existing one: Card keeps Fill first, now 3, and gains
// Size after it. A number and a link replace each other completely, for plain values and for
// states.
INSTANTIATE_TEST_SUITE_P(
    Redeclaration, ModelBuilderTable,
    testing::Values(
        BuildCase{{"Card:\n  Fill: 1\n", "Card:\n  Size: 2\n  Fill: 3\n"}, "Card\nCard/Fill = number 3\nCard/Size = number 2\n"},
        BuildCase{{"Fill: 1\n", "Fill: Accent\n"}, "Fill = link \"Accent\" (unresolved)\n"},
        BuildCase{{"Fill: Accent\n", "Fill: 2\n"}, "Fill = number 2\n"},
        BuildCase{{"Fill: 1 @Hover: Accent\nFill: 2 @Hover: 3\n"}, "Fill = number 2\nFill.Hover = number 3\n"}));

TEST(ModelBuilder, BaseReferenceText) {
    LayoutDocument document;
    // The second source reopens Plain without naming a base, and the base given by the first must
    // survive that.
    stratatest::build_sources(document, {"Panel << Theme/Cards.Base\nPlain << Box\n", "Plain:\n  Fill: 1\n"});
    EXPECT_EQ(document.find_layer("Panel")->base_reference(), "Theme/Cards.Base");
    EXPECT_EQ(document.find_layer("Plain")->base_reference(), "Box");
}

TEST(ModelBuilder, Expansions) {
    NameNode corner{{{"Corner"}, {"Top", "Bottom"}, {"Left", "Right"}}, 1};
    EXPECT_EQ(expand_name(corner),
              (std::vector<std::string>{"Corner Top Left", "Corner Top Right", "Corner Bottom Left", "Corner Bottom Right"}));
    // An alternative that expands to an empty name is dropped, leaving one name here rather than
    // two.
    EXPECT_EQ(expand_name(NameNode{{{"", "Top"}}, 1}), (std::vector<std::string>{"Top"}));
    EXPECT_TRUE(expand_name(NameNode{}).empty());
    EXPECT_EQ(expand_traversal({NameNode{{{"A", "B"}}, 1}, NameNode{{{"C"}}, 1}}),
              (std::vector<std::vector<std::string>>{{"A", "C"}, {"B", "C"}}));
    // A step that expands to nothing leaves no path at all, not a path with an empty name in it.
    EXPECT_TRUE(expand_traversal({NameNode{{{""}}, 1}}).empty());
    EXPECT_EQ(reference_link_text(Reference{{"Theme", "Palette"}, "Accent", "Hover"}), "Theme/Palette/Accent.Hover");
    // Without segments and group, the bare name is given with no separator before it.
    EXPECT_EQ(reference_link_text(Reference{{}, "", "Accent"}), "Accent");
}

}  // namespace
