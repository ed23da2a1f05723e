// Variant CSS: media and state rules from a second tree of the same component.
#include <gtest/gtest.h>

#include <algorithm>

#include "lumora/static_web/static_web_emitter.h"
#include "lumora/static_web/variant_css.h"
#include "static_web_test_util.h"

namespace {

using namespace Lumora;
using lumoratest::tree;

// Holds one rendered base tree and compares variants with it. The emitter is kept beside the tree
// because emit_variant_css takes both, and several variants may be tried on the same pair.
struct Variant {
    StaticWebEmitter emitter{{}};
    RenderNode base;

    // The base is emitted once before any comparison and its HTML is thrown away; what counts is
    // the state this leaves in the emitter, such as the rules that a later test counts.
    explicit Variant(const std::string& base_json) : base(tree(base_json)) { emitter.emit_html(base); }
    // With true as the last argument the condition is a media query, and the rules are wrapped in
    // an @media block.
    std::string media(const std::string& variant_json) {
        return emit_variant_css(emitter, base, tree(variant_json), "(max-width: 960px)", true);
    }
    // With false the condition is a class name without its dot. Each selector is then written
    // twice, as a descendant and joined to the node's own class, so the rule applies whether the
    // state class sits on an ancestor or on the node itself.
    std::string state(const std::string& variant_json) {
        return emit_variant_css(emitter, base, tree(variant_json), "ul-menu-open", false);
    }
};

TEST(VariantCss, MediaAndStateRules) {
    // The variant below drops both properties. The direction returns to the column that a plain
    // node declares, but nothing declares a width any more, so 900px has to be undone with "width:
    // initial".
    Variant v(R"({"name": "Column", "props": {"layout_direction": "Row", "width": 900}})");
    const std::string variant = R"({"name": "Column"})";
    EXPECT_EQ(v.media(variant),
              "@media (max-width: 960px) {\n  .ul-column {\n    flex-direction: column;\n    width: initial;\n  }\n}\n");
    EXPECT_EQ(v.state(variant),
              ".ul-menu-open .ul-column, .ul-menu-open.ul-column {\n  flex-direction: column;\n  width: initial;\n}\n");
    // Identical trees change nothing, and the emitter's own rules are left alone.
    const std::string same = R"({"name": "Column", "props": {"layout_direction": "Row", "width": 900}})";
    EXPECT_EQ(v.media(same), "");
    EXPECT_EQ(v.state(same), "");
    // The one rule is that of the base tree: four variant calls have added none.
    EXPECT_EQ(v.emitter.rules().size(), 1u);
}

TEST(VariantCss, NodesPresentOnOneSideOnly) {
    // Field is an Editor node. It gets no display: none when its parent disappears here, and no
    // rule when its width changes in the second variant.
    Variant v(R"({"name": "Root", "children": [{"name": "Gone", "children": [{"kind": "Text", "name": "Deep", "text": "x"},
                                                                          {"kind": "Editor", "name": "Field"}]},
                                              {"name": "Kept"}]})");
    // Gone and its text child are each hidden by a rule of their own. Nodes that exist only in the
    // variant have no element to style, so a comment names them by path. New is listed but its
    // child Inner is not, as the topmost added node stands for its subtree.
    EXPECT_EQ(v.media(R"({"name": "Root", "children": [{"name": "Kept", "children": [{"name": "New", "children": [{"name": "Inner"}]}]},
                                                      {"name": "Other"}]})"),
              "@media (max-width: 960px) {\n"
              "  .ul-gone {\n    display: none;\n  }\n"
              "  .ul-deep {\n    display: none;\n  }\n"
              "  /* ul: present only in variant (not emitted): Root/Kept/New, Root/Other */\n"
              "}\n");
    // Gone is present on both sides this time, so nothing is hidden and only the added node is
    // reported.
    EXPECT_EQ(v.media(R"({"name": "Root", "children": [{"name": "Gone", "children": [{"kind": "Text", "name": "Deep", "text": "x"},
                                                                          {"kind": "Editor", "name": "Field", "props": {"width": 9}}]},
                                              {"name": "Kept"}, {"name": "Extra"}]})"),
              "@media (max-width: 960px) {\n  /* ul: present only in variant (not emitted): Root/Extra */\n}\n");
}

TEST(VariantCss, OneRulePerClass) {
    // Both rows share one class; the first row that changes decides, an unchanged row claims nothing.
    Variant v(R"({"name": "List", "children": [{"name": "Row"}, {"name": "Row", "path": "List/2"}, {"name": "Row", "path": "List/3"}]})");
    // The first row is equal in both trees, the second asks for 40px and the third for 50px. One
    // class can carry one height, so 40px is written and 50px is dropped. The fixed height brings
    // flex-shrink: 0 with it.
    EXPECT_EQ(v.state(R"({"name": "List", "children": [{"name": "Row"}, {"name": "Row", "path": "List/2", "props": {"height": 40}},
                                                      {"name": "Row", "path": "List/3", "props": {"height": 50}}]})"),
              ".ul-menu-open .ul-row, .ul-menu-open.ul-row {\n  height: 40px;\n  flex-shrink: 0;\n}\n");
}

TEST(VariantCss, Labels) {
    // A button has two classes, one for itself and one for its label, and a change must land on
    // the one that carries the property.
    Variant v(R"({"name": "Bar", "children": [{"kind": "Button", "name": "Go", "text": "Go", "props": {"font_size": 16}},
                                             {"kind": "Button", "name": "Away", "text": "Away"}]})");
    // The font size belongs to the label, so the rule names ul-go-label. The missing button is
    // hidden through its own class, which takes its label along without a second rule.
    EXPECT_EQ(v.state(R"({"name": "Bar", "children": [{"kind": "Button", "name": "Go", "text": "Go", "props": {"font_size": 14}}]})"),
              ".ul-menu-open .ul-go-label, .ul-menu-open.ul-go-label {\n  font-size: 14px;\n}\n"
              ".ul-menu-open .ul-away, .ul-menu-open.ul-away {\n  display: none;\n}\n");
}

// The result lists declarations that are new or changed, in the variant's order, and then resets
// what the variant no longer has to "initial".
TEST(VariantCss, DiffDeclarations) {
    struct Case {
        DeclarationList base, variant;
        std::string diff;
    };
    // Order alone is no difference: in the first case color moves but only height is written. A
    // property declared twice in the base and missing from the variant is reset twice. A
    // declaration without a colon counts as a property name as a whole, which gives "odd:
    // initial".
    for (const Case& c : {Case{{"height: 40px", "color: red"}, {"color: red", "height: 50px"}, "height: 50px"},
                          Case{{"min-height: 0", "gap: 1px", "min-height: 0"}, {"gap: 1px"}, "min-height: initial; min-height: initial"},
                          Case{{"a: 1"}, {"b: 2", "a: 1", "c: 3"}, "b: 2; c: 3"},
                          Case{{"x: 1", "x: 2"}, {"x: 1"}, "x: 1"},  // the later base declaration counts
                          Case{{"odd"}, {}, "odd: initial"}})
        EXPECT_EQ(lumoratest::joined(diff_declarations(c.base, c.variant)), c.diff);
    // The name is everything before the colon with its blanks kept, so callers that need a bare
    // name have to trim it.
    EXPECT_EQ(declaration_property(" gap : 1px"), " gap ");
    EXPECT_EQ(declaration_property("none"), "none");
}

// Merging joins rules that have the same declarations under the same condition into one rule at
// the place of the first. Rules of equal specificity are decided by their order, so a rule may
// move up only if no rule it passes concerns the same class.
TEST(VariantCss, MergedLooks) {
    const std::string sel_a = ".ul-s-selected .ul-a, .ul-s-selected.ul-a";
    const std::string sel_b = ".ul-s-selected .ul-b, .ul-s-selected.ul-b";
    // These two build the exact layout the merger reads, with rules inside a media block indented
    // by two blanks and their declarations by four.
    auto media = [](const std::string& query, const std::string& rules) { return "@media " + query + " {\n" + rules + "}\n"; };
    // Adds the last semicolon itself, so a second declaration is passed inside the first one's
    // text, with its own line break and indent.
    auto inner = [](const std::string& selector, const std::string& declaration) {
        return "  " + selector + " {\n    " + declaration + ";\n  }\n";
    };
    struct Case {
        const char* what;
        std::string css;
        std::string merged;
    };
    // In the second case ul-b joins ul-a, past the 600px block that styles only ul-c, while ul-d
    // has another gap and keeps its later block. In the third case that middle block styles ul-b,
    // so the text stays as it was. A block left without rules disappears, as the comment case
    // shows.
    const Case cases[] = {
        {"one look of many selected rows",
         sel_a + " {\n  background: x;\n}\n" + sel_b + " {\n  background: x;\n}\n.ul-c {\n  background: y;\n}\n",
         sel_a + ", " + sel_b + " {\n  background: x;\n}\n.ul-c {\n  background: y;\n}\n"},
        {"a later block of the same query joins the first, past a rule of another class",
         media("(max-width: 960px)", inner(".ul-a", "gap: 1px")) + media("(max-width: 600px)", inner(".ul-c", "gap: 2px")) +
             media("(max-width: 960px)", inner(".ul-b", "gap: 1px") + inner(".ul-d", "gap: 3px")),
         media("(max-width: 960px)", inner(".ul-a, .ul-b", "gap: 1px")) + media("(max-width: 600px)", inner(".ul-c", "gap: 2px")) +
             media("(max-width: 960px)", inner(".ul-d", "gap: 3px"))},
        // Moved up, the rule of ul-b would come before the narrow rule of ul-b and lose to it.
        {"never past a rule of the same class",
         media("(max-width: 960px)", inner(".ul-a", "gap: 1px")) + media("(max-width: 600px)", inner(".ul-b", "gap: 2px")) +
             media("(max-width: 960px)", inner(".ul-b", "gap: 1px")),
         media("(max-width: 960px)", inner(".ul-a", "gap: 1px")) + media("(max-width: 600px)", inner(".ul-b", "gap: 2px")) +
             media("(max-width: 960px)", inner(".ul-b", "gap: 1px"))},
        {"a rule of the same class before the look is no obstacle",
         ".ul-menu-open .ul-b, .ul-menu-open.ul-b {\n  gap: 2px;\n}\n" + sel_a + " {\n  gap: 1px;\n}\n" + sel_b + " {\n  gap: 1px;\n}\n",
         ".ul-menu-open .ul-b, .ul-menu-open.ul-b {\n  gap: 2px;\n}\n" + sel_a + ", " + sel_b + " {\n  gap: 1px;\n}\n"},
        {"another query, another look",
         media("(max-width: 960px)", inner(".ul-a", "gap: 1px")) + ".ul-s-selected .ul-b, .ul-s-selected.ul-b {\n  gap: 1px;\n}\n" +
             media("(max-width: 600px)", inner(".ul-c", "gap: 1px") + inner(".ul-d", "gap: 1px;\n    color: red")),
         media("(max-width: 960px)", inner(".ul-a", "gap: 1px")) + ".ul-s-selected .ul-b, .ul-s-selected.ul-b {\n  gap: 1px;\n}\n" +
             media("(max-width: 600px)", inner(".ul-c", "gap: 1px") + inner(".ul-d", "gap: 1px;\n    color: red"))},
        {"comments stay where they were",
         media("(max-width: 960px)", inner(".ul-a", "gap: 1px") + "  /* ul: present only in variant (not emitted): P/X */\n") +
             media("(max-width: 960px)", inner(".ul-b", "gap: 1px")),
         media("(max-width: 960px)", inner(".ul-a, .ul-b", "gap: 1px") + "  /* ul: present only in variant (not emitted): P/X */\n")},
        {"nothing", "", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(merge_variant_css(c.css), c.merged) << c.what;
    // Text of another form is written as it is.
    for (const std::string& other : {std::string("p { gap: 1px; }\n"), std::string(".ul-a {\n  gap: 1px;\n"),
                                     std::string("@media (x) {\n.ul-a {\n  gap: 1px;\n}\n}\n"),
                                     std::string("@media (x) {\n  .ul-a {\n    gap: 1px;\n  }\n"), std::string(".ul-a {\n}")})
        EXPECT_EQ(merge_variant_css(other), other) << other;
}

TEST(VariantCss, MergingKeepsWhatEveryVariantWrote) {
    // The selection of every row of a list: one rule listing every row's class.
    std::string rows, changed;
    for (int i = 0; i < 40; ++i) {
        // Each row has its own name and path, so each gets its own class, ul-row-0 to ul-row-39,
        // unlike rows that share a name.
        rows += std::string(i ? ", " : "") + R"({"name": "Row )" + std::to_string(i) + R"(", "path": "L/)" + std::to_string(i) + R"("})";
    }
    Variant v(R"({"name": "L", "path": "L", "children": [)" + rows + "]}");
    std::string css;
    // Variant i changes the height of row i alone, so 40 runs give 40 rules with equal
    // declarations and different classes, which is what the merger can join.
    for (int i = 0; i < 40; ++i) {
        std::string selected;
        for (int j = 0; j < 40; ++j)
            selected += std::string(j ? ", " : "") + R"({"name": "Row )" + std::to_string(j) + R"(", "path": "L/)" + std::to_string(j) +
                        (i == j ? R"(", "props": {"height": 40}})" : R"("})");
        css += emit_variant_css(v.emitter, v.base, tree(R"({"name": "L", "path": "L", "children": [)" + selected + "]}"),
                                "ul-s-selected", false);
    }
    const std::string merged = merge_variant_css(css);
    // One opening brace means one rule: all 40 have been joined.
    EXPECT_EQ(std::count(merged.begin(), merged.end(), '{'), 1);
    for (int i = 0; i < 40; ++i) {
        const std::string both = ".ul-s-selected .ul-row-" + std::to_string(i) + ", .ul-s-selected.ul-row-" + std::to_string(i);
        const std::size_t at = merged.find(both);
        // Must stop the test on failure, since the next check uses the position as an index.
        ASSERT_NE(at, std::string::npos) << both;
        // The pair has to end where the class name ends: a comma follows if more selectors come, a
        // blank if the brace does. Without this, a pair whose second half was ul-row-10 would pass
        // for row 1.
        EXPECT_TRUE(merged[at + both.size()] == ',' || merged[at + both.size()] == ' ') << both;
    }
    // Less than two thirds must remain, written as products to stay in whole numbers. The
    // selectors are all kept and only the repeated bodies go: for a two-digit row that is about 53
    // characters instead of 90.
    EXPECT_LT(merged.size() * 3, css.size() * 2);
}

}  // namespace
