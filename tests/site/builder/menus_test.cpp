// Navigation menus, slots and home sections: the steps that prepare what pages show.
#include "builder_fixture.h"

namespace buildertest {
namespace {

using Quillmark::HomeSectionKind;

// Tests that need the full chain call prepare(), while the others call single steps on a freshly
// loaded configuration. Both ways the results are read back from the builder, and the log lines
// are compared as well as the data.
class Menus : public SiteTest {
protected:
    // The order matters because each step reads what the one before it left behind. prepare_menus
    // renders the derived entries, slots are rendered with the finished menus in view, and home
    // sections both read the slots and add to the one called home_head.
    void prepare() {
        builder.derive_nav_menus();
        builder.prepare_menus();
        builder.prepare_slots();
        builder.prepare_home_sections();
    }
};

// Derivation replaces the list rather than adding to it, so the configured entry "x" must be gone.
// An empty projects list counts the same as having no projects.
TEST_F(Menus, NoListsGiveNoMenusAndAConfiguredListIsDiscarded) {
    ASSERT_TRUE(load({{"projects", json::array()}, {"nav_menus", {{{"slug", "x"}, {"include_path", "x.html"}}}}}));
    builder.derive_nav_menus();
    builder.prepare_menus();
    EXPECT_EQ(builder.site_config()["nav_menus"], json::array());
    EXPECT_EQ(infos(), (std::vector<std::string>{"[Site] Nav menus: 0 derived", "[Site] Menus: 0 prepared"}));
}

// This pins down what a template can see at each stage. A menu include runs while slots_html is
// still null, and a slot runs once the menus carry their content.
TEST_F(Menus, DerivedMenusRenderTheirIncludesBeforeTheSlotsExist) {
    file("templates/site/content/projects.html",
         "{% for p in site.projects %}[{{ p.url_path }}]{% endfor %}{% if slots_html == null %} no slots yet{% endif "
         "%}");
    file("templates/site/content/socials.html", "{{ length(site.socials) }} socials");
    // The slot prints three values parted by "|": its own view of slots_html, the number of menus,
    // and the first menu's rendered content.
    file("site/hero.html", "{{ slots_html }}|{{ length(site.nav_menus) }}|{{ site.nav_menus.0.content_html }}");
    ASSERT_TRUE(
        load({{"projects", {{{"slug", "a"}}}}, {"socials", {{{"label", "L"}}}}, {"slots", {{"hero", "hero.html"}}}}));
    prepare();
    // Only a slug is configured for the project, yet its url_path prints as "a". Projects come
    // before socials, and the last key, content_html, is the one added by rendering.
    const json expected = {{{"slug", "projects"},
                            {"label", "Projects"},
                            {"include_path", "/projects.html"},
                            {"icon", "/images/projects.svg"},
                            {"content_html", "[a] no slots yet"}},
                           {{"slug", "socials"},
                            {"label", "Socials"},
                            {"include_path", "/socials.html"},
                            {"icon", "/images/socials.svg"},
                            {"content_html", "1 socials"}}};
    EXPECT_EQ(builder.site_config()["nav_menus"], expected);
    // A slot sees the menus with their content, and an empty slots_html of its own.
    EXPECT_EQ(builder.slots(), json({{"hero", "{}|2|[a] no slots yet"}}));
    EXPECT_EQ(infos()[0], "[Site] Nav menus: 2 derived");
    EXPECT_EQ(infos()[1], "[Site] Menus: 2 prepared");
    // The data handed to templates must hold the same rendered menus as the configuration, or
    // pages would show menus without content.
    EXPECT_EQ(builder.template_data()["site"]["nav_menus"], expected);
}

TEST_F(Menus, AFailingMenuLeavesTheOthersRendered) {
    // The expression names a value that does not exist, so rendering fails even though the file is
    // present and its syntax is valid.
    file("templates/site/content/projects.html", "{{ nothing.here }}");
    file("templates/site/content/socials.html", "ok");
    ASSERT_TRUE(load({{"projects", {{{"slug", "a"}}}}, {"socials", {{{"label", "L"}}}}}));
    builder.derive_nav_menus();
    builder.prepare_menus();
    ASSERT_EQ(errors().size(), 1u);
    EXPECT_EQ(errors()[0].rfind(
                  "[Site] Failed to render menu 'projects': " + (content() / "projects.html").string() + ":1:", 0),
              0u)
        << errors()[0];
    EXPECT_NE(errors()[0].find("nothing.here"), std::string::npos);
    // A failed menu has no content_html key at all, which differs from a menu that rendered to an
    // empty string.
    EXPECT_FALSE(builder.site_config()["nav_menus"][0].contains("content_html"));
    EXPECT_EQ(builder.site_config()["nav_menus"][1]["content_html"], "ok");
    // The count covers rendered menus only, here one of two.
    EXPECT_EQ(infos().back(), "[Site] Menus: 1 prepared");

    // The derived entries are still in the configuration, so preparing again without deriving
    // reaches the other failure, a missing include, which has its own message.
    fs::remove(content() / "projects.html");
    log.lines.clear();
    builder.prepare_menus();
    EXPECT_EQ(errors(), std::vector<std::string>{"[Site] Menu 'projects' include not found: " +
                                                 (content() / "projects.html").string()});
}

TEST_F(Menus, SlotsResolveBesideTheConfiguration) {
    file("site/fragments/hero.html", "hero {{ build.stamp }}");
    file("site/broken.html", "{% if %}");
    // Six entries give three slots. "a" and "b" name the same file with and without a leading
    // slash, "broken" stays as an empty string, and "gone", "empty" and "number" are dropped.
    ASSERT_TRUE(load({{"slots",
                       {{"a", "/fragments/hero.html"},
                        {"b", "fragments/hero.html"},
                        {"gone", "nope.html"},
                        {"empty", ""},
                        {"number", 4},
                        {"broken", "broken.html"}}}}));
    builder.prepare_slots();
    // The stamp is taken from the builder, so the expected text holds whatever its value is.
    const std::string hero = "hero " + builder.build_stamp();
    EXPECT_EQ(builder.slots(), json({{"a", hero}, {"b", hero}, {"broken", ""}}));
    // "broken" is reported before "gone" although it is configured later, because the JSON object
    // goes through its keys in sorted order. The empty path and the number are dropped without a
    // message.
    ASSERT_EQ(errors().size(), 2u);
    EXPECT_EQ(errors()[0].rfind("[Site] Failed to render fragment " + (site() / "broken.html").string() + ": ", 0), 0u);
    EXPECT_EQ(errors()[1], "[Site] Slot 'gone' source not found: " + (site() / "nope.html").string());
    EXPECT_EQ(infos(), std::vector<std::string>{"[Site] Slots: 3 prepared"});

    // No slots: an empty object and no line.
    log.lines.clear();
    ASSERT_TRUE(load(json::object()));
    builder.prepare_slots();
    // The slots of the earlier configuration must not survive, and the result is an empty object
    // rather than null.
    EXPECT_EQ(builder.slots(), json::object());
    EXPECT_TRUE(log.lines.empty());
}

TEST_F(Menus, HomeSectionsInConfigurationOrder) {
    // An empty include is enough here. Without the file, prepare_menus would log an error and
    // upset the exact list of errors compared below.
    file("templates/site/content/projects.html", "");
    file("site/body.html", "<b>{{ slots_html.hero }}</b>");
    file("site/head1.html", "<h1>");
    file("site/head2.html", "<h2>");
    file("site/hero.html", "H");
    file("site/home_head.html", "<slot>");
    // Eight entries leave five sections: the three custom ones, the description and the projects.
    // "socials" is skipped quietly as no socials are configured, while "banner" and the plain
    // string are each reported.
    ASSERT_TRUE(load({{"description", "Libraries & more"},
                      {"projects", {{{"slug", "a"}}}},
                      {"slots", {{"hero", "hero.html"}, {"home_head", "home_head.html"}}},
                      {"home",
                       {{"sections",
                         {{{"type", "custom"}, {"body", "body.html"}, {"head", "/head1.html"}},
                          {{"type", "description"}},
                          {{"type", "socials"}},
                          {{"type", "projects"}},
                          {{"type", "banner"}},
                          "not an object",
                          {{"type", "custom"}, {"head", "head2.html"}},
                          {{"type", "custom"}, {"body", "missing.html"}}}}}}}));
    prepare();
    // This must be an ASSERT, since the lines after it index the sections up to 4.
    ASSERT_EQ(builder.home_page_sections().size(), 5u);
    EXPECT_EQ(builder.home_page_sections()[0].kind, HomeSectionKind::Custom);
    // The body was rendered with the slots in view, which is why prepare_slots has to run first.
    EXPECT_EQ(builder.home_page_sections()[0].html, "<b>H</b>");
    EXPECT_EQ(builder.home_page_sections()[1].kind, HomeSectionKind::Description);
    // The description goes in as it is written: the "&" is not escaped.
    EXPECT_EQ(builder.home_page_sections()[1].html,
              "<section>\n  <div class=\"section_content slim\">\n    <p class=\"description\">Libraries & more</p>\n"
              "  </div>\n</section>\n");
    EXPECT_EQ(builder.home_page_sections()[2].kind, HomeSectionKind::Projects);
    // A projects section carries only its kind, with no HTML of its own.
    EXPECT_EQ(builder.home_page_sections()[2].html, "");
    EXPECT_EQ(builder.home_page_sections()[3].kind, HomeSectionKind::Custom);
    // This custom section has a head but no body, and it still keeps its place in the list.
    EXPECT_EQ(builder.home_page_sections()[3].html, "");
    EXPECT_EQ(builder.home_page_sections()[4].kind, HomeSectionKind::Custom);
    // Head fragments are appended to the configured home_head slot in section order, so "<slot>"
    // is followed by "<h1>" and then "<h2>".
    EXPECT_EQ(builder.slots()["home_head"], "<slot><h1><h2>");
    // Entries are numbered from 1, so the string at index 5 is entry 6. It is reported before
    // "banner", although it stands after it in the list.
    EXPECT_EQ(errors(), (std::vector<std::string>{
                            "[Site] Skipping 'home.sections' entry 6: it must be a section (an "
                            "object), not \"not an object\"",
                            "[Site] Home: unknown section type 'banner'",
                            "[Site] Home section fragment not found: " + (site() / "missing.html").string()}));
    EXPECT_EQ(infos().back(), "[Site] Home: 5 sections");
}

TEST_F(Menus, HomeWithoutUsableSections) {
    struct Case {
        json home;
        std::vector<std::string> infos;
        std::size_t sections;
    };
    // A missing list and an empty list give the same line and no sections.
    const Case cases[] = {
        {json::object(), {"[Site] Home: no sections configured"}, 0},
        {{{"sections", json::array()}}, {"[Site] Home: no sections configured"}, 0},
        // An empty description and no projects leave only the custom section, even without a body.
        {{{"sections", {{{"type", "description"}}, {{"type", "custom"}}, {{"type", "projects"}}}}},
         {"[Site] Home: 1 sections"},
         1},
    };
    for (const Case& c : cases) {
        log.lines.clear();
        ASSERT_TRUE(load({{"description", ""}, {"home", c.home}}));
        // This step runs alone here, so it has to cope with slots and menus that were not
        // prepared.
        builder.prepare_home_sections();
        EXPECT_EQ(infos(), c.infos) << c.home.dump();
        EXPECT_EQ(errors(), std::vector<std::string>{});
        EXPECT_EQ(builder.home_page_sections().size(), c.sections);
    }
}

// An empty path means that no fragment is wanted and stays silent, whereas a named file that is
// missing gives the same empty text plus one error.
TEST_F(Menus, ContentPageFragments) {
    file("site/frag/side.html", "side");
    ASSERT_TRUE(load(json::object()));
    EXPECT_EQ(builder.render_content_page_fragment("/frag/side.html", json::object()), "side");
    EXPECT_EQ(builder.render_content_page_fragment("", json::object()), "");
    EXPECT_EQ(builder.render_content_page_fragment("frag/none.html", json::object()), "");
    EXPECT_EQ(errors(), std::vector<std::string>{"[Site] content_page fragment not found: " +
                                                 (site() / "frag/none.html").string()});
}

}  // namespace
}  // namespace buildertest
