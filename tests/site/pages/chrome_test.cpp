// Page chrome: footer, separator, settings menu, project and social cards, and the titlebar.
#include "page_test_util.h"

namespace {

using namespace pagestest;
using Quillmark::FieldMap;

// The tests feed a JSON configuration to the renderer and look at two results: the list entries it
// leaves in its model and the HTML it returns. The chrome is rendered first, because the titlebar
// draws on the configuration given there. One renderer is often reused for several configurations
// in a row, so a later one must fully replace what an earlier one set. The first test needs no
// renderer and covers the two list builders by themselves.
TEST(ListBuilders, NumberedCardsAndEntryPairs) {
    std::vector<FieldMap> maps;
    for (int i = 0; i < 5; ++i) maps.push_back({{"title", "T" + std::to_string(i)}});
    EXPECT_EQ(entry_ids(Quillmark::make_numbered_cards(maps)),
              (std::vector<std::string>{"card0", "card1", "card2", "card3", "card4"}));
    // Pair n holds maps 2n and 2n+1, with their keys prefixed by side: pair1 gets T2 on the left
    // and T3 on the right. Five maps leave pair2 with a left half only, and the right keys are
    // absent rather than empty.
    Lumora::ListEntries pairs = Quillmark::make_entry_pairs(maps);
    EXPECT_EQ(entry_ids(pairs), (std::vector<std::string>{"pair0", "pair1", "pair2"}));
    EXPECT_EQ(pairs[1].fields, (FieldMap{{"left_title", "T2"}, {"right_title", "T3"}}));
    EXPECT_EQ(pairs[2].fields, (FieldMap{{"left_title", "T4"}}));
    EXPECT_TRUE(Quillmark::make_numbered_cards({}).empty());
    EXPECT_TRUE(Quillmark::make_entry_pairs({}).empty());
}

TEST_F(RendererTest, ChromeListsFromTheConfiguration) {
    renderer.render_chrome(json::parse(R"({
        "footer_links": [{"label": "About", "href": "/about.html"}, "text", {"label": "Legal"}],
        "projects": [
            {"slug": "a", "name": "A", "logo": "/images/a.svg", "tagline": "Tag A"},
            {"slug": "m", "name": "Member", "parent_slug": "a"},
            "not an object",
            {"name": "No slug"},
            {"slug": "d", "name": "D"}, {"slug": "e", "name": "E"}, {"slug": "f", "name": "F"},
            {"slug": "g", "name": "G"}],
        "socials": [{"url": "https://x.example/me", "label": "X", "icon": "/images/x.svg", "username": "@me",
                     "external": true},
                    {"url": "/feed.xml", "label": "Feed"}]})"));

    // The plain string between the two links is skipped and takes no number, so "Legal" is link1.
    // Its missing address becomes an empty field instead of being left out.
    const Lumora::ListEntries& links = list("footerLinks");
    EXPECT_EQ(entry_ids(links), (std::vector<std::string>{"link0", "link1"}));
    EXPECT_EQ(links[1].fields, (FieldMap{{"label", "Legal"}, {"href", ""}}));
    // An empty copyright keeps its node.
    EXPECT_NE(renderer.footer().find("ul-copyright"), std::string::npos);

    // The member has no card, nor has the project without a page (its link would be "/.html").
    const Lumora::ListEntries& cards = list("projectCards");
    // Five of the eight entries qualify: a, d, e, f and g. Numbers are given after the filtering,
    // so the ids have no gaps.
    EXPECT_EQ(entry_ids(cards), (std::vector<std::string>{"card0", "card1", "card2", "card3", "card4"}));
    EXPECT_EQ(cards[0].fields,
              (FieldMap{{"href", "/a.html"}, {"logo", "/images/a.svg"}, {"title", "A"}, {"desc", "Tag A"}}));
    // A card without a logo or tagline has no such fields at all, unlike the footer link above
    // with its empty address.
    EXPECT_EQ(cards[1].fields, (FieldMap{{"href", "/d.html"}, {"title", "D"}}));
    const Lumora::ListEntries& pairs = list("projectPairs");
    EXPECT_EQ(entry_ids(pairs), (std::vector<std::string>{"pair0", "pair1", "pair2"}));
    EXPECT_EQ(pairs[2].fields, (FieldMap{{"left_href", "/g.html"}, {"left_title", "G"}}));

    const Lumora::ListEntries& socials = list("socialCards");
    ASSERT_EQ(socials.size(), 2u);
    // The user name becomes the description, and the external flag adds an icon field; the feed
    // entry, with neither, keeps just its address and title.
    EXPECT_EQ(socials[0].fields, (FieldMap{{"href", "https://x.example/me"},
                                           {"title", "X"},
                                           {"logo", "/images/x.svg"},
                                           {"desc", "@me"},
                                           {"external_icon", "/images/external-link.svg"}}));
    EXPECT_EQ(socials[1].fields, (FieldMap{{"href", "/feed.xml"}, {"title", "Feed"}}));
    EXPECT_EQ(entry_ids(list("socialPairs")), (std::vector<std::string>{"pair0"}));

    // The settings menu opens on its appearance and theme tabs; footer, separator and menu were rendered
    // before the cards, and the titlebar's variants are in place whatever page comes first.
    EXPECT_TRUE(renderer.model()->has_state("Site Settings Menu/Sidebar/Appearance Tab", "Selected"));
    EXPECT_EQ(renderer.styled_variant_kinds(), (std::set<std::string>{"settings", "titlebar"}));
    EXPECT_NE(renderer.separator().find("ul-site-separator"), std::string::npos);
}

TEST_F(RendererTest, TitlebarButtonsFollowTheirLists) {
    struct Case {
        const char* config;
        bool projects;
        bool socials;
    };
    // A button needs a list with something in it. An empty list, an object and a string do not
    // count, while a project with only a slug or a social entry with only a label is enough.
    for (const Case& c : {Case{R"({"projects": [], "socials": [{"label": "X"}]})", false, true},
                          Case{R"({"projects": {"a": {"slug": "a"}}})", false, false}, Case{R"({})", false, false},
                          Case{R"({"projects": [{"slug": "a"}], "socials": "x"})", true, false}}) {
        SCOPED_TRACE(c.config);
        // The renderer is shared by the cases, so a button left over from the first configuration
        // would show up in the second, which expects none.
        renderer.render_chrome(json::parse(c.config));
        const std::string html = renderer.render_titlebar({});
        EXPECT_EQ(html.find("ul-projects-button") != html.npos, c.projects);
        EXPECT_EQ(html.find("ul-socials-button") != html.npos, c.socials);
    }
}

TEST_F(RendererTest, BrandLogoHeightAndText) {
    struct Case {
        const char* branding;
        double height;
    };
    const std::string logo = "Site Titlebar/Bar/Brand Tab/Brand Logo";
    // The height is read from the start of a text, so " 40px" gives 40. Zero, a negative number, a
    // text without a number, a JSON number and a missing key all fall back to 25.
    for (const Case& c :
         {Case{R"({"logo_height": "32"})", 32}, Case{R"({"logo_height": " 40px"})", 40},
          Case{R"({"logo_height": "0"})", 25}, Case{R"({"logo_height": "-4"})", 25},
          Case{R"({"logo_height": "abc"})", 25}, Case{R"({"logo_height": 30})", 25}, Case{R"({})", 25}}) {
        SCOPED_TRACE(c.branding);
        json config = {{"branding", json::parse(c.branding)}};
        // Each case gets a logo, since the height belongs to the logo's node and the brand text is
        // shown only without one.
        config["branding"]["logo_path"] = "/images/brand.png";
        renderer.render_chrome(config);
        const std::string html = renderer.render_titlebar({});
        EXPECT_EQ(renderer.model()->height_override(logo), c.height);
        EXPECT_NE(html.find("src=\"/images/brand.png\""), html.npos);
        EXPECT_EQ(html.find("ul-brand-text"), html.npos);
    }
    // This follows the loop on purpose of order: the renderer has just shown a logo, so an empty
    // path must remove both the node and its earlier source before the text takes its place.
    renderer.render_chrome({{"branding", {{"logo_path", ""}, {"tab_text", "Docs"}}}});
    const std::string html = renderer.render_titlebar({});
    EXPECT_EQ(node(logo), nullptr);
    EXPECT_EQ(renderer.model()->source_override(logo), nullptr);
    EXPECT_NE(html.find(">Docs</span>"), html.npos);
}

TEST_F(RendererTest, TitlebarWithoutTabMarksTheBrandActive) {
    renderer.render_chrome(json::object());
    const std::string without = renderer.render_titlebar({});
    // Searching backwards from position 0 can match only at the very start, so this tests that the
    // HTML begins with the active class.
    EXPECT_EQ(without.rfind("<div class=\"ul-brand-active ul-site-titlebar", 0), 0u);
    EXPECT_TRUE(list("pageTab").empty());

    // With a page tab, the brand loses its active mark and the values become the fields of a
    // single entry. The empty third value leaves no field.
    const std::string with = renderer.render_titlebar({true, "Guide", "", "/images/g.png", "/guide.html", "/"});
    EXPECT_EQ(with.find("ul-brand-active "), with.npos);
    const Lumora::ListEntries& tab = list("pageTab");
    ASSERT_EQ(entry_ids(tab), (std::vector<std::string>{"tab"}));
    EXPECT_EQ(tab[0].fields,
              (FieldMap{{"label", "Guide"}, {"logo", "/images/g.png"}, {"href", "/guide.html"}, {"close_href", "/"}}));
    for (const std::string* html : {&without, &with}) {
        // The size is checked first because the subtraction below is unsigned: a titlebar shorter
        // than the separator would wrap to a huge offset and make substr throw.
        ASSERT_GE(html->size(), renderer.separator().size());
        EXPECT_EQ(html->substr(html->size() - renderer.separator().size()), renderer.separator());
    }
}

}  // namespace
