// The emitter's class registry and its base stylesheet.
#include <gtest/gtest.h>

#include <set>
#include <sstream>

#include "lumora/static_web/static_web_emitter.h"
#include "static_web_test_util.h"
#include "tests/support/test_support.h"

namespace {

using namespace Lumora;

TEST(ClassRegistry, Slugs) {
    struct Case {
        std::string name;
        std::string slug;
    };
    for (const Case& c : {Case{"Site Titlebar", "site-titlebar"}, Case{"  Brand Tab (2)", "brand-tab-2"},
                          Case{"***", "node"}, Case{"", "node"}, Case{"---", "node"}, Case{"Nav  Bar!", "nav-bar"},
                          Case{"A1_b2", "a1-b2"}, Case{"\xC3\x9C" "ber Caf\xC3\xA9", "ber-caf"}})
        EXPECT_EQ(css_class_slug(c.name), c.slug) << c.name;
}

struct Registration {
    std::string name;
    DeclarationList declarations;
    std::string expected;
};

void expect_classes(StaticWebEmitter& emitter, const std::vector<Registration>& sequence) {
    for (const Registration& r : sequence)
        EXPECT_EQ(emitter.register_class(r.name, r.declarations), r.expected) << r.name << " {" << lumoratest::joined(r.declarations) << "}";
}

TEST(ClassRegistry, OneClassPerNameAndDeclarations) {
    StaticWebEmitter emitter({});
    const DeclarationList flex_gap{"display: flex", "gap: 8px"};
    expect_classes(emitter, {
                                {"Bar", flex_gap, "ul-bar"},
                                {"Bar", flex_gap, "ul-bar"},
                                {"Bar", {"display: flex"}, "ul-bar-2"},
                                {"Bar", {"gap: 8px", "display: flex"}, "ul-bar-3"},  // order counts
                                {"Nav Bar", {}, "ul-nav-bar"},
                                {"nav-bar", {}, "ul-nav-bar-2"},
                                {"Nav  Bar!", {}, "ul-nav-bar-3"},
                                {"", {}, "ul-node"},
                                {"---", {"x: 1"}, "ul-node-2"},
                                // The emitter's own hidden and backdrop classes are never handed out.
                                {"Hidden", {}, "ul-hidden-2"},
                                {"Backdrop", {}, "ul-backdrop-2"},
                            });
    EXPECT_EQ(emitter.class_by_declarations().at(std::string("Bar\x01") + "display: flex;gap: 8px;"), "ul-bar");
    EXPECT_EQ(emitter.slug_counts().at("nav-bar"), 3);
    ASSERT_EQ(emitter.rules().size(), 10u);
    EXPECT_EQ(emitter.rules()[0].class_name, "ul-bar");
    EXPECT_EQ(emitter.rules()[0].body, "  display: flex;\n  gap: 8px;\n");
    EXPECT_EQ(emitter.rules()[4].body, "");
}

TEST(ClassRegistry, NeverHandsOutAClassTwice) {
    // Numbering of "Nav Bar" reaches the first class of "Nav Bar 2", in either order.
    StaticWebEmitter first({});
    expect_classes(first, {{"Nav Bar", {"a: 1"}, "ul-nav-bar"},
                           {"Nav Bar", {"a: 2"}, "ul-nav-bar-2"},
                           {"Nav Bar 2", {"a: 1"}, "ul-nav-bar-2-2"},
                           {"Nav Bar 2", {"a: 2"}, "ul-nav-bar-2-3"}});
    StaticWebEmitter second({});
    expect_classes(second, {{"Nav Bar 2", {"a: 1"}, "ul-nav-bar-2"},
                            {"Nav Bar", {"a: 1"}, "ul-nav-bar"},
                            {"Nav Bar", {"a: 2"}, "ul-nav-bar-3"},
                            {"Brand Tab (2)", {}, "ul-brand-tab-2"},
                            {"Brand Tab", {}, "ul-brand-tab"},
                            {"Brand Tab", {"a: 1"}, "ul-brand-tab-3"}});
    std::set<std::string> selectors;
    for (const CssRule& rule : second.rules()) EXPECT_TRUE(selectors.insert(rule.class_name).second) << rule.class_name;
}

TEST(BaseStylesheet, FreshEmitterHasItsThreeLines) {
    EXPECT_EQ(StaticWebEmitter({}).base_stylesheet(),
              "/* Universal Lumora \xE2\x80\x94 static-web emitted stylesheet (generated; do not edit). */\n"
              ".ul-hidden { display: none !important; }\n"
              ".ul-backdrop { position: fixed; inset: 0; background: rgba(0, 0, 0, 0.5); display: flex; "
              "align-items: center; justify-content: center; z-index: 1000; }\n");
    StaticWebConfig config;
    config.class_prefix = "qx";
    StaticWebEmitter prefixed(config);
    prefixed.register_class("Bar", {"gap: 2px"});
    const std::string css = prefixed.base_stylesheet();
    EXPECT_NE(css.find("\n.qx-hidden {"), std::string::npos);
    EXPECT_NE(css.find("\n.qx-backdrop {"), std::string::npos);
    EXPECT_NE(css.find("\n.qx-bar {\n  gap: 2px;\n}\n"), std::string::npos);
}

TEST(BaseStylesheet, MarkdownTypographyComesBeforeTheGeneratedRules) {
    StaticWebEmitter emitter({});
    emitter.emit_html(lumoratest::tree(R"({"name": "Panel", "children": [{"kind": "Markdown", "name": "Notes"}]})"));
    EXPECT_TRUE(emitter.markdown_used());
    EXPECT_EQ(emitter.base_stylesheet(),
              testsupport::read_file(std::string(QUILLMARK_TEST_DIR) + "/golden/markdown_stylesheet.css"));
    const std::string before = emitter.base_stylesheet();
    EXPECT_EQ(emitter.base_stylesheet(), before);  // reading changes nothing
}

TEST(BaseStylesheet, OneRulePerLookListingItsClassesWhereItFirstAppears) {
    StaticWebEmitter emitter({});
    for (const Registration& r : std::vector<Registration>{{"Link 7", {"color: red", "gap: 1px"}, ""},
                                                           {"Bar", {"gap: 1px"}, ""},
                                                           {"Link 8", {"color: red", "gap: 1px"}, ""},
                                                           {"Box", {}, ""},
                                                           {"Link 9", {"color: red", "gap: 1px"}, ""},
                                                           {"Pad", {}, ""},
                                                           {"Link 10", {"gap: 1px", "color: red"}, ""}})
        emitter.register_class(r.name, r.declarations);
    const std::string css = emitter.base_stylesheet();
    const std::string rules = css.substr(css.find("\n.ul-link-7"));
    EXPECT_EQ(rules,
              "\n.ul-link-7, .ul-link-8, .ul-link-9 {\n  color: red;\n  gap: 1px;\n}\n"
              ".ul-bar {\n  gap: 1px;\n}\n"
              ".ul-box, .ul-pad {\n}\n"
              ".ul-link-10 {\n  gap: 1px;\n  color: red;\n}\n");  // another order is another look
    EXPECT_EQ(emitter.rules().size(), 7u);  // the registry keeps a rule per class
}

// Merging rules of one look may move a class's rule before others only because no element carries two
// generated classes: every class attribute the emitter writes holds one of them.
TEST(BaseStylesheet, EveryElementCarriesOneGeneratedClass) {
    StaticWebConfig config;
    config.hidden_paths = {"P/Hidden"};
    StaticWebEmitter emitter(config);
    const std::string html = emitter.emit_html(lumoratest::tree(R"({"name": "P", "path": "P", "children": [
        {"kind": "Button", "name": "Go", "path": "P/Go", "text": "Go", "props": {"intent": "dialog:D"}},
        {"kind": "Link", "name": "Home", "path": "P/Home", "text": "Home", "props": {"href": "/"}},
        {"kind": "Markdown", "name": "Notes", "path": "P/Notes", "text": "*x*"},
        {"kind": "Text", "name": "Hidden", "path": "P/Hidden", "text": "T"},
        {"name": "D", "path": "P/D", "props": {"overlay": "Modal"}, "children": [{"kind": "Text", "name": "T", "path": "P/D/T", "text": "x"}]},
        {"kind": "Image", "name": "Photo", "path": "P/Photo", "props": {"media_source": "a.png"}}]})"));
    std::set<std::string> generated;
    for (const CssRule& rule : emitter.rules()) generated.insert(rule.class_name);
    std::size_t attributes = 0;
    for (std::size_t at = html.find("class=\""); at != std::string::npos; at = html.find("class=\"", at + 1)) {
        ++attributes;
        const std::size_t start = at + 7;
        std::istringstream classes(html.substr(start, html.find('"', start) - start));
        int count = 0;
        for (std::string cls; classes >> cls;) count += static_cast<int>(generated.count(cls));
        EXPECT_LE(count, 1) << html.substr(start, html.find('"', start) - start);
    }
    EXPECT_GE(attributes, 8u);
}

}  // namespace
