// The content pages of the site configuration: their fragments, description, page tab, output paths and
// failures.
#include "builder_fixture.h"

namespace buildertest {
namespace {

using testsupport::read_file;

// Shows every key a content page may or may not have.
const char* const PAGE_TEMPLATE =
    "<!DOCTYPE html><title>{{ page.slug }}</title>"
    "{% if exists(\"meta_description\") %}<meta name=\"description\" content=\"{{ meta_description }}\">{% endif %}"
    "{% if exists(\"page_tab\") %}<a class=\"tab\" href=\"{{ page_tab.close_href }}\">{{ default(page_tab.name, \"\") "
    "}}</a>{% endif %}"
    "[{% if existsIn(page, \"body_html\") %}{{ page.body_html }}{% else %}no body{% endif %}]"
    "[{% if existsIn(page, \"sidebar_html\") %}{{ page.sidebar_html }}{% endif %}]"
    "[{% if existsIn(page, \"extra_head_html\") %}{{ page.extra_head_html }}{% endif %}]"
    "<a href=\"/about.html\">";

// The constructor writes the page template before `build` loads the configuration, and a test may
// overwrite or remove it first. `build` merges the pages into the other settings, so a
// "content_pages" key in `more` would be replaced.
class ContentPages : public SiteTest {
protected:
    ContentPages() { file("templates/site/content/__page__/index.html", PAGE_TEMPLATE); }
    void build(const json& pages, const json& more = json::object()) {
        json config = more;
        config["content_pages"] = pages;
        // A fatal assertion leaves only this function: after a failed load nothing is rendered,
        // but the calling test still runs on to its own checks.
        ASSERT_TRUE(load(config));
        builder.render_content_pages();
    }
};

TEST_F(ContentPages, NothingToRender) {
    // What is not a page is named once, when the configuration is loaded (ProjectEntries.SiteListsOfTheWrongShape).
    for (const json& pages : {json(nullptr), json("about"), json::array(), json::array({3, "x", json::object()})}) {
        build(pages);
        // `build` has already loaded and rendered once. Clearing the log and rendering again
        // separates the lines of the render step from those of loading, and shows that this step
        // is silent, without even a count of zero.
        log.lines.clear();
        builder.render_content_pages();
        EXPECT_EQ(lines(), std::vector<std::string>{}) << pages.dump();
    }
    ASSERT_TRUE(load(json::object()));
    builder.render_content_pages();
    EXPECT_EQ(lines(), std::vector<std::string>{});
    // The runs above share one folder, so this also shows that none of them created the output
    // folder.
    EXPECT_FALSE(fs::exists(out()));
}

// The fragments are rendered in the order body, sidebar, extra head, and each result is put into
// `page` for the next: the sidebar can use `page.body_html`, and the head can use both. A fragment
// path is taken from the site folder with or without a leading slash.
TEST_F(ContentPages, FragmentsDescriptionAndPageTab) {
    file("site/content-fragments/about.html", "<p>About {{ page.slug }}</p>");
    file("site/content-fragments/side.html", "side of {{ page.body_html }}");
    file("site/content-fragments/head.html", "head({{ page.body_html }}|{{ page.sidebar_html }})");
    build({{{"slug", "about"},
            {"description", "All about us"},
            {"tab", {{"name", "About"}}},
            {"body", "/content-fragments/about.html"},
            {"sidebar", "content-fragments/side.html"},
            {"extra_head", "content-fragments/head.html"}},
           {{"slug", "plain"}, {"body", 3}, {"sidebar", {{"x", 1}}}}},
          {{"description", "Site-wide"}});

    // The page gave no close link, so the tab gets "/", which becomes "index.html" once root links
    // in href attributes are made relative. The page's own description replaces the site-wide one.
    EXPECT_EQ(read_file(out() / "about.html"),
              "<!DOCTYPE html><title>about</title><meta name=\"description\" content=\"All about us\">"
              "<a class=\"tab\" href=\"index.html\">About</a>"
              "[<p>About about</p>][side of <p>About about</p>][head(<p>About about</p>|side of <p>About about</p>)]"
              "<a href=\"about.html\">");
    // Fragment keys that are not texts are left out; the site-wide description stays on other pages.
    EXPECT_EQ(read_file(out() / "plain.html"),
              "<!DOCTYPE html><title>plain</title><meta name=\"description\" content=\"Site-wide\">"
              "[no body][][]<a href=\"about.html\">");
    EXPECT_EQ(lines(), std::vector<std::string>{"[Site] Content pages: 2 rendered"});
}

// The template prints the values as bare text rather than in href attributes, so "/" and
// "/images/a.svg" appear as they were set, without being made relative.
TEST_F(ContentPages, TheTabKeepsItsOwnCloseLinkAndOtherKeys) {
    file("templates/site/content/__page__/index.html",
         "{{ page_tab.close_href }}|{{ page_tab.icon }}|{{ page.tab.name }}|{{ existsIn(page.tab, \"close_href\") "
         "}}|{{ page.extra }}");
    build({{{"slug", "a"},
            {"extra", "kept"},
            {"tab", {{"name", "A"}, {"icon", "/images/a.svg"}, {"close_href", "/x.html"}}}},
           {{"slug", "b"}, {"extra", "kept"}, {"tab", {{"name", "B"}, {"icon", ""}}}}});
    EXPECT_EQ(read_file(out() / "a.html"), "/x.html|/images/a.svg|A|true|kept");
    // The default close link "/" is added to `page_tab` only; `page.tab` keeps the configured
    // keys, hence "false" here. An empty icon stays an empty text.
    EXPECT_EQ(read_file(out() / "b.html"), "/||B|false|kept");
}

// A slug becomes a path by adding ".html", and folders in it are kept. Slugs that climb out or are
// absolute are refused with a line each, while an empty or absent slug is skipped silently. Of the
// five entries one is rendered.
TEST_F(ContentPages, SlugsWithFoldersAndSlugsThatLeadOut) {
    build(
        {{{"slug", "guide/intro"}}, {{"slug", "../escape"}}, {{"slug", "/etc/page"}}, {{"slug", ""}}, {{"tab", "x"}}});
    EXPECT_EQ(files_below(out()), std::vector<std::string>{"guide/intro.html"});
    // The page lies one folder below the output root, so its root link gets one "../".
    EXPECT_EQ(read_file(out() / "guide/intro.html"),
              "<!DOCTYPE html><title>guide/intro</title>[no body][][]<a href=\"../about.html\">");
    EXPECT_FALSE(fs::exists(site() / "escape.html"));
    EXPECT_EQ(lines(), (std::vector<std::string>{
                           "[Site] Page path refused: '../escape.html' must name a place inside the output folder",
                           "[Site] Page path refused: '/etc/page.html' must name a place inside the output folder",
                           "[Site] Content pages: 1 rendered"}));
}

TEST_F(ContentPages, FailuresLeaveTheOtherPages) {
    // `page.needed` has no default, so a page without that key fails as a whole. The body does
    // have one, so a page whose fragment could not be used is still written.
    file("templates/site/content/__page__/index.html",
         "{{ page.slug }}:{{ page.needed }}:{{ default(page.body_html, \"\") }}");
    file("site/bad.html", "{% for %}");
    build({{{"slug", "missing"}, {"needed", 1}, {"body", "nowhere.html"}},
           {{"slug", "broken"}, {"needed", 2}, {"body", "bad.html"}},
           {{"slug", "fails"}},
           {{"slug", "twice"}, {"needed", "first"}},
           {{"slug", "twice"}, {"needed", "second"}}});

    EXPECT_EQ(read_file(out() / "missing.html"), "missing:1:");
    EXPECT_EQ(read_file(out() / "broken.html"), "broken:2:");
    EXPECT_FALSE(fs::exists(out() / "fails.html"));
    // Both entries with this slug are rendered in configuration order, and the later one
    // overwrites the file of the earlier.
    EXPECT_EQ(read_file(out() / "twice.html"), "twice:second:");
    const auto all = lines();
    // The checks below index into the list, so the test has to stop here if the number of lines
    // differs.
    ASSERT_EQ(all.size(), 4u);
    EXPECT_EQ(all[0], "[Site] content_page fragment not found: " + (site() / "nowhere.html").string());
    // `rfind` with position 0 tests for a prefix; the rest of the message is the error detail,
    // which is not fixed here.
    EXPECT_EQ(all[1].rfind("[Site] Failed to render fragment " + (site() / "bad.html").string() + ": ", 0), 0u)
        << all[1];
    EXPECT_EQ(all[2].rfind("[Site] content_page 'fails' render failed: ", 0), 0u) << all[2];
    EXPECT_NE(all[2].find("page.needed"), std::string::npos) << all[2];
    // Four of five: "missing" and "broken" count although they lack a body, both "twice" entries
    // count although they share one file, and "fails" does not count.
    EXPECT_EQ(all[3], "[Site] Content pages: 4 rendered");
}

TEST_F(ContentPages, MissingPageTemplate) {
    // The constructor wrote this template, so it has to be removed before `build` renders. Without
    // it the step logs one error, gives no count and creates no output folder.
    fs::remove(content() / "__page__/index.html");
    build({{{"slug", "about"}}});
    EXPECT_EQ(lines(), std::vector<std::string>{"[Site] content page template missing: " +
                                                (content() / "__page__/index.html").string()});
    EXPECT_FALSE(fs::exists(out()));
}

}  // namespace
}  // namespace buildertest
