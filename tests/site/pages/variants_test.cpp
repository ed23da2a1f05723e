// Responsive, state and selection variants of the page components.
#include "page_test_util.h"

namespace {

using namespace pagestest;

// Positions of the needles in the text, in order; npos for one that is missing.
std::vector<std::size_t> positions(const std::string& text, const std::vector<std::string>& needles) {
    // Each search starts from the beginning of the text and finds the first occurrence. The result
    // is in the order of the needles and says nothing yet about their order in the text, which the
    // caller has to compare.
    std::vector<std::size_t> at;
    for (const std::string& needle : needles) at.push_back(text.find(needle));
    return at;
}

// The first render of a kind adds its variants to the stylesheet, and a second one must add
// nothing. Media blocks come before state rules, the wider limit before the narrower one.
TEST_F(RendererTest, FirstTitlebarWritesMediaBlocksThenStateRulesOnce) {
    const std::string html = renderer.render_responsive("Site Titlebar", "titlebar");
    const std::string css = renderer.variant_stylesheet();
    std::vector<std::size_t> at = positions(css, {"@media (max-width: 960px)", "@media (max-width: 600px)",
                                                  ".ul-menu-open .", ".ul-settings-open .", ".ul-brand-active ."});
    // Checked in a loop of its own first, since npos is larger than any position and a missing
    // last needle would pass as being in order.
    for (std::size_t i = 0; i < at.size(); ++i) ASSERT_NE(at[i], css.npos) << i;
    for (std::size_t i = 1; i < at.size(); ++i) EXPECT_LT(at[i - 1], at[i]) << i;
    EXPECT_EQ(count(css, ".ul-menu-open ."), 2u);  // projects button, then socials button
    EXPECT_EQ(count(css, "@media (max-width: 960px)"), 1u);
    // The base tree is wide again, and its states are as before.
    EXPECT_EQ(renderer.model()->app_states(), (std::set<std::string>{"Web"}));
    // Drawing the variants sets states on nodes; one left over would change the next normal
    // render.
    for (const auto& [path, states] : renderer.model()->node_states()) EXPECT_TRUE(states.empty()) << path;
    ASSERT_NE(renderer.last_render_tree(), nullptr);
    EXPECT_EQ(renderer.last_render_tree()->path, "Site Titlebar");

    EXPECT_EQ(renderer.render_responsive("Site Titlebar", "titlebar"), html);
    EXPECT_EQ(renderer.variant_stylesheet(), css);
}

// Every kind here must have at least one media block, but not necessarily both. Only the two doc
// pages have a drawer, and none may repeat the menu rules, which belong to the titlebar.
TEST_F(RendererTest, EachKindGetsItsVariantsOnce) {
    struct Case {
        const char* component;
        const char* kind;
        bool drawer;
    };
    for (const Case& c : {Case{"Site Settings Menu", "settings", false}, Case{"Site Doc Page", "doc-page", true},
                          Case{"Site Docs Index Page", "docs-index", true}, Case{"Site Project Page", "project", false},
                          Case{"Site Content Page", "content", false}}) {
        SCOPED_TRACE(c.kind);
        // The stylesheet only grows from kind to kind, so the length before the render marks where
        // this kind's own part begins.
        const std::size_t before = renderer.variant_stylesheet().size();
        renderer.render_responsive(c.component, c.kind);
        const std::string added = renderer.variant_stylesheet().substr(before);
        EXPECT_EQ(count(added, "@media (max-width: 960px)") + count(added, "@media (max-width: 600px)") > 0, true);
        EXPECT_EQ(count(added, ".ul-drawer-open ."), c.drawer ? 1u : 0u);
        EXPECT_EQ(count(added, "ul-menu-open"), 0u);
        EXPECT_TRUE(renderer.styled_variant_kinds().count(c.kind));
        // The same kind once more: an unchanged length shows that its variants were not written
        // twice.
        renderer.render_responsive(c.component, c.kind);
        EXPECT_EQ(renderer.variant_stylesheet().size(), before + added.size());
    }
    // The narrow block follows the medium one where both exist.
    const std::string css = renderer.variant_stylesheet();
    // At 600px and below both media queries match, and between rules of equal weight the later one
    // wins, so the narrow block would have no effect if it came first.
    EXPECT_LT(css.find("@media (max-width: 960px)"), css.find("@media (max-width: 600px)"));
}

// Two things keep rules from being written twice: a key made of the given name and the path, and
// the class, which entries of one list have in common.
TEST_F(RendererTest, SelectionVariantsFollowTheirOwnRowOnly) {
    const std::string a = "Site API Header/Types/a.html";
    const std::string b = "Site API Header/Types/b.html";
    // Without a render the path has no class to style. The key must not be noted either, or the
    // real call after the render would be taken for done.
    renderer.emit_selection_css("apirow", {a});  // nothing rendered yet
    EXPECT_TRUE(renderer.styled_selection_keys().empty());
    EXPECT_EQ(renderer.variant_stylesheet(), "");

    renderer.model()->set_list("apiTypes",
                               Quillmark::make_api_item_entries(json::parse(R"([{"name": "A", "href": "a.html"},
                                                           {"name": "B", "href": "b.html"}])"),
                                                                ""));
    renderer.render_component("Site API Header");
    // The entries of one list share their class, so one selected entry styles them all.
    const std::string class_a = renderer.html_emitter()->class_by_path().at(a);
    EXPECT_EQ(renderer.html_emitter()->class_by_path().at(b), class_a);
    // The path is passed twice in one call and must still give one rule.
    renderer.emit_selection_css("apirow", {a, a});
    const std::string first = renderer.variant_stylesheet();
    EXPECT_EQ(count(first, ".ul-s-selected ." + class_a + ","), 1u);

    renderer.emit_selection_css("apirow", {a});
    EXPECT_EQ(renderer.variant_stylesheet(), first);
    // The path b is new and its key is recorded, yet the stylesheet stays the same, because b has
    // the class already styled through a.
    renderer.emit_selection_css("apirow", {a, b});
    EXPECT_EQ(renderer.variant_stylesheet(), first);
    EXPECT_TRUE(renderer.styled_selection_keys().count("apirow:" + b));

    // Another key styles the same path again; a path whose selection changes nothing still counts.
    renderer.emit_selection_css("version", {a});
    EXPECT_GT(renderer.variant_stylesheet().size(), first.size());
    const std::size_t size = renderer.variant_stylesheet().size();
    // Recording the key although no rule came of it spares a later call the same comparison.
    renderer.emit_selection_css("apirow", {"Site API Header/Header Row/Row Label"});
    EXPECT_EQ(renderer.variant_stylesheet().size(), size);
    EXPECT_TRUE(renderer.styled_selection_keys().count("apirow:Site API Header/Header Row/Row Label"));
    // Finding the difference means marking a node as selected for a while; that mark must be gone
    // afterwards.
    for (const auto& [path, states] : renderer.model()->node_states()) EXPECT_TRUE(states.empty()) << path;
}

}  // namespace
