// Variant CSS: media and state rules from a second tree of the same component.
#include <gtest/gtest.h>

#include "lumora/static_web/static_web_emitter.h"
#include "lumora/static_web/variant_css.h"
#include "static_web_test_util.h"

namespace {

using namespace Lumora;
using lumoratest::tree;

struct Variant {
    StaticWebEmitter emitter{{}};
    RenderNode base;

    explicit Variant(const std::string& base_json) : base(tree(base_json)) { emitter.emit_html(base); }
    std::string media(const std::string& variant_json) {
        return emit_variant_css(emitter, base, tree(variant_json), "(max-width: 960px)", true);
    }
    std::string state(const std::string& variant_json) {
        return emit_variant_css(emitter, base, tree(variant_json), "ul-menu-open", false);
    }
};

TEST(VariantCss, MediaAndStateRules) {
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
    EXPECT_EQ(v.emitter.rules().size(), 1u);
}

TEST(VariantCss, NodesPresentOnOneSideOnly) {
    Variant v(R"({"name": "Root", "children": [{"name": "Gone", "children": [{"kind": "Text", "name": "Deep", "text": "x"},
                                                                          {"kind": "Editor", "name": "Field"}]},
                                              {"name": "Kept"}]})");
    EXPECT_EQ(v.media(R"({"name": "Root", "children": [{"name": "Kept", "children": [{"name": "New", "children": [{"name": "Inner"}]}]},
                                                      {"name": "Other"}]})"),
              "@media (max-width: 960px) {\n"
              "  .ul-gone {\n    display: none;\n  }\n"
              "  .ul-deep {\n    display: none;\n  }\n"
              "  /* ul: present only in variant (not emitted): Root/Kept/New, Root/Other */\n"
              "}\n");
    EXPECT_EQ(v.media(R"({"name": "Root", "children": [{"name": "Gone", "children": [{"kind": "Text", "name": "Deep", "text": "x"},
                                                                          {"kind": "Editor", "name": "Field", "props": {"width": 9}}]},
                                              {"name": "Kept"}, {"name": "Extra"}]})"),
              "@media (max-width: 960px) {\n  /* ul: present only in variant (not emitted): Root/Extra */\n}\n");
}

TEST(VariantCss, OneRulePerClass) {
    // Both rows share one class; the first row that changes decides, an unchanged row claims nothing.
    Variant v(R"({"name": "List", "children": [{"name": "Row"}, {"name": "Row", "path": "List/2"}, {"name": "Row", "path": "List/3"}]})");
    EXPECT_EQ(v.state(R"({"name": "List", "children": [{"name": "Row"}, {"name": "Row", "path": "List/2", "props": {"height": 40}},
                                                      {"name": "Row", "path": "List/3", "props": {"height": 50}}]})"),
              ".ul-menu-open .ul-row, .ul-menu-open.ul-row {\n  height: 40px;\n  flex-shrink: 0;\n}\n");
}

TEST(VariantCss, Labels) {
    Variant v(R"({"name": "Bar", "children": [{"kind": "Button", "name": "Go", "text": "Go", "props": {"font_size": 16}},
                                             {"kind": "Button", "name": "Away", "text": "Away"}]})");
    EXPECT_EQ(v.state(R"({"name": "Bar", "children": [{"kind": "Button", "name": "Go", "text": "Go", "props": {"font_size": 14}}]})"),
              ".ul-menu-open .ul-go-label, .ul-menu-open.ul-go-label {\n  font-size: 14px;\n}\n"
              ".ul-menu-open .ul-away, .ul-menu-open.ul-away {\n  display: none;\n}\n");
}

TEST(VariantCss, DiffDeclarations) {
    struct Case {
        DeclarationList base, variant;
        std::string diff;
    };
    for (const Case& c : {Case{{"height: 40px", "color: red"}, {"color: red", "height: 50px"}, "height: 50px"},
                          Case{{"min-height: 0", "gap: 1px", "min-height: 0"}, {"gap: 1px"}, "min-height: initial; min-height: initial"},
                          Case{{"a: 1"}, {"b: 2", "a: 1", "c: 3"}, "b: 2; c: 3"},
                          Case{{"x: 1", "x: 2"}, {"x: 1"}, "x: 1"},  // the later base declaration counts
                          Case{{"odd"}, {}, "odd: initial"}})
        EXPECT_EQ(lumoratest::joined(diff_declarations(c.base, c.variant)), c.diff);
    EXPECT_EQ(declaration_property(" gap : 1px"), " gap ");
    EXPECT_EQ(declaration_property("none"), "none");
}

}  // namespace
