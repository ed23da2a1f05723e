// The template data every page receives, the site's template environment with its include rules, and
// rendering pages and fragments.
#include "builder_fixture.h"

#include "site/builder/template_setup.h"

namespace buildertest {
namespace {

using Quillmark::render_markdown;

// These tests write templates and a configuration into the fixture's folders, load them, and
// compare rendered text and logged errors exactly. Loading comes before rendering because the
// shared data, such as the title, comes from the loaded configuration. Page templates are named
// relative to the content folder, while fragments are given by their full path. A failed page
// gives no value and a failed fragment gives an empty string, each with one logged error.
class TemplateData : public SiteTest {};

// Without a renderer the chrome keys are still there with empty values, so templates can name
// them. The whole object is compared, so a key added to the shared data has to be added here too.
TEST_F(TemplateData, SharedKeysWithoutARenderer) {
    file("site/lib/.quillmark-project", R"({"name": "Lib"})");
    json config = {{"title", "T"},
                   {"branding", {{"tab_text", "B"}}},
                   {"projects", {{{"config", "lib/.quillmark-project"}, {"slug", "lib"}}}}};
    ASSERT_TRUE(load(config));
    const json data = builder.template_data();
    const json chrome = {{"titlebar_html", ""}, {"page_html", ""}, {"doc_open_html", ""}, {"doc_close_html", ""},
                         {"settings_html", ""}};
    json site = builder.site_config();
    // Loading stores each project's folder under this key. It is a path on the build machine and
    // is left out of what templates see, while the builder's own copy keeps it, as checked further
    // down.
    site["projects"][0].erase("__config_dir");
    const json expected = {{"site", site},
                           {"branding", {{"tab_text", "B"}}},
                           {"slots", json::object()},
                           {"slots_html", nullptr},
                           {"build", {{"stamp", builder.build_stamp()}}},
                           {"lumora", {{"themes_json", "[]"}, {"default_theme", ""}}},
                           {"ul", chrome},
                           {"topic_prefix", ""}};
    EXPECT_EQ(data, expected);
    EXPECT_TRUE(builder.site_config()["projects"][0].contains("__config_dir"));
    EXPECT_EQ(builder.build_stamp().size(), 8u);

    // The description is there only when it says something; renderer output reaches the data once set.
    config["description"] = "";
    ASSERT_TRUE(load(config));
    EXPECT_FALSE(builder.template_data().contains("meta_description"));
    config["description"] = "About";
    // The three values are the settings menu's HTML, the themes as JSON text and the default
    // theme's name; they are set before the load that follows.
    options.chrome = {"<menu>", "[{}]", "Dark"};
    ASSERT_TRUE(load(config));
    const json later = builder.template_data();
    EXPECT_EQ(later["meta_description"], "About");
    EXPECT_EQ(later["ul"]["settings_html"], "<menu>");
    EXPECT_EQ(later["lumora"], json({{"themes_json", "[{}]"}, {"default_theme", "Dark"}}));
    EXPECT_EQ(builder.page_chrome("t", "p", "o", "c"),
              json({{"titlebar_html", "t"}, {"page_html", "p"}, {"doc_open_html", "o"}, {"doc_close_html", "c"},
                    {"settings_html", "<menu>"}}));
}

TEST_F(TemplateData, ContentTemplateInAPrivateTree) {
    // The template prints one brace from a string and the plain text "{x}}" follows it, which
    // together give "{{x}}" in the output. The include of lumora_head.html yields nothing and logs
    // no error, although the test writes no such file.
    file("templates/site/content/page.html",
         "A{{ \"{\" }}{x}}B|{{ build.stamp }}|{{ render_markdown(3) }}|{% include \"includes/lumora_head.html\" %}|"
         "{# c #}|{% include \"includes/part.html\" %}");
    file("templates/site/content/includes/part.html", "P={{ site.title }}");
    file("templates/site/content/bad.html", "x{% include \"includes/missing.html\" %}");
    file("templates/site/content/md.html", "{{ render_markdown(page.md) }}|{{ render_markdown(null) }}");
    ASSERT_TRUE(load({{"title", "T"}}));

    // The page gets an empty object, yet the stamp and the title appear, so the shared data is
    // added to what the caller passes. The four bars in a row enclose the number given to
    // render_markdown, the head include and the template comment, which each print nothing.
    EXPECT_EQ(builder.render_page_html("page.html", json::object()), "A{{x}}B|" + builder.build_stamp() + "||||P=T");
    EXPECT_EQ(builder.render_page_html("md.html", {{"page", {{"md", "# Hi"}}}}), "<h1>Hi</h1>\n|");
    EXPECT_EQ(errors(), std::vector<std::string>{});

    EXPECT_EQ(builder.render_page_html("bad.html", json::object()), std::nullopt);
    EXPECT_EQ(errors(), std::vector<std::string>{"[Site] Failed to render bad.html: failed accessing file at '" +
                                                 (content() / "includes/missing.html").string() + "'"});
}

TEST_F(TemplateData, IncludesComeFromTheContentFolderThenBesideTheTemplate) {
    file("templates/site/content/includes/part.html", "content-part");
    file("site/frag/includes/part.html", "beside-part");
    file("site/frag/own.html", "own<{% include \"sub/nested.html\" %}>");
    file("site/frag/sub/nested.html", "nested+{% include \"leaf.html\" %}");
    file("site/frag/sub/leaf.html", "leaf");
    // Both folders have an includes/part.html and the content folder's copy wins. own.html exists
    // only beside this file. leaf.html is found in frag/sub, so the search starts from the
    // template holding the include, not from the outermost one.
    file("site/frag/hero.html", "{% include \"includes/part.html\" %}|{% include \"own.html\" %}");
    ASSERT_TRUE(load(json::object()));
    EXPECT_EQ(builder.render_fragment(site() / "frag/hero.html", builder.template_data()),
              "content-part|own<nested+leaf>");
    EXPECT_EQ(errors(), std::vector<std::string>{});
}

TEST_F(TemplateData, IncludeNamesThatReachOutAreRefused) {
    // The file really exists where the refused names point, so an include that got through would
    // print its text instead of failing quietly.
    file("secret.txt", "SECRET");
    file("templates/site/content/inside.html", "in");
    fs::create_directories(content() / "links");
    fs::create_symlink(dir / "secret.txt", content() / "links/out.html");
    fs::create_symlink(content() / "inside.html", content() / "links/in.html");
    ASSERT_TRUE(load(json::object()));

    struct Case {
        std::string include;
        std::string error;  // empty: renders
    };
    const std::string s = (dir / "secret.txt").string();
    // Names are judged first as text, for being absolute or holding "..", and then by where they
    // resolve. links/in.html passes because its target is still in the content folder.
    const Case cases[] = {
        {s, "include '" + s + "' refused: the name is absolute"},
        {"../../../secret.txt", "include '../../../secret.txt' refused: the name holds \"..\""},
        {"links/../../../../secret.txt", "include 'links/../../../../secret.txt' refused: the name holds \"..\""},
        {"links/out.html", "include 'links/out.html' refused: " + (content() / "links/out.html").string() +
                               " leads out of " + content().string()},
        {"links/in.html", ""},
    };
    for (const Case& c : cases) {
        log.lines.clear();
        // The same fragment file is rewritten for each case after a single load, so its text must
        // be read anew at each render.
        file("site/f.html", "{% include \"" + c.include + "\" %}");
        const std::string html = builder.render_fragment(site() / "f.html", json::object());
        if (c.error.empty()) {
            EXPECT_EQ(html, "in");
            EXPECT_EQ(errors(), std::vector<std::string>{});
        } else {
            EXPECT_EQ(html, "");
            EXPECT_EQ(errors(), std::vector<std::string>{"[Site] Failed to render fragment " + (site() / "f.html").string() +
                                                         ": " + c.error});
        }
    }
}

TEST(RenderMarkdown, TextsOnly) {
    EXPECT_EQ(render_markdown("*a*"), "<p><em>a</em></p>\n");
    // Numbers, null and arrays give an empty string rather than an error, which lets a template
    // pass on an optional field unchecked.
    for (const json& other : {json(3), json(nullptr), json::array({"x"})}) EXPECT_EQ(render_markdown(other), "");
}

}  // namespace
}  // namespace buildertest
