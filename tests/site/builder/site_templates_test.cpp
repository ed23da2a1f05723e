// The site templates that ship with the program: every key that a page has only sometimes is asked for
// before it is used, and framework chrome takes the place of the plain one. (The starter site's whole run
// with them is a test of the program, in tests/cli.)
#include "builder_fixture.h"

#include <algorithm>
#include <cctype>

namespace buildertest {
namespace {

using testsupport::read_file;

// The explicit std::string is needed because two character literals cannot be joined with a plus
// sign.
const std::string SHIPPED_TEMPLATES = std::string(QUILLMARK_SOURCE_DIR) + "/assets/templates";

// The search resumes one character after each hit, so overlapping hits count too: "aa" in "aaa" is
// found at 0 and at 1, which gives 2. The tests use it where a piece of markup must occur an exact
// number of times.
std::size_t count(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

// Only the templates folder is the shipped one; the framework folder stays the fixture's empty
// one. A test that calls build() therefore expects RENDERER_FAILED among its errors, and a test
// that wants framework chrome fills options.chrome by hand.
class SiteTemplates : public SiteTest {
protected:
    SiteTemplates() { options.templates_dir = SHIPPED_TEMPLATES; }
};

// A "projects" that is not a list is named once; every page renders as for a site without projects.
TEST_F(SiteTemplates, ProjectsOfTheWrongShapeAreNamedAndEveryPageRenders) {
    // A wrong shape does not make load() fail; the complaint is logged during load or build and
    // the value is dropped.
    ASSERT_TRUE(load({{"title", "T"}, {"projects", "x"}}));
    builder.build();
    // The whole list is compared, so a second complaint about the same key, from any later step
    // that reads the projects, would fail the test.
    EXPECT_EQ(errors(), (std::vector<std::string>{
                            "[Site] 'projects' must be a list, each element a project entry (an object), not \"x\"; it "
                            "is left out",
                            RENDERER_FAILED}));
    EXPECT_TRUE(fs::exists(out() / "404.html"));
}

TEST_F(SiteTemplates, AWholeSiteWithoutFrameworkChrome) {
    // The fragments and the policy text lie below the site folder, and the configuration names
    // them relative to it. The body is written with a leading slash and the sidebar without one;
    // both forms must find their file.
    file("site/fragments/about.html", "<p>We write libraries.</p>");
    file("site/fragments/side.html", "<a href=\"/legal.html\">Legal</a>");
    file("site/fragments/head.html", "<link rel=\"stylesheet\" href=\"/css/about.css\" />");
    file("site/fragments/site_head.html", "<link rel=\"stylesheet\" href=\"/css/site.css\" />");
    file("site/legal/privacy.md", "# Privacy\n\n## Data we keep\n\nNone.\n");
    // Some entries are faulty or special on purpose: a footer link without an address, a project
    // that belongs to another and a project entry that is a plain string. Quotes in the title and
    // the page description show whether values are escaped inside text and attributes.
    ASSERT_TRUE(load({{"title", "Tools \"and\" more"},
                      {"description", "Site-wide"},
                      {"copyright", "(c) Us"},
                      {"branding", {{"tab_text", "Tools"}, {"logo_path", "/images/logo.svg"}}},
                      {"footer_links", {{{"label", "Privacy"}, {"href", "/privacy.html"}}, {{"label", "no link"}}}},
                      {"projects",
                       {{{"slug", "lib"}, {"name", "Lib"}, {"tagline", "Small"}},
                        {{"slug", "member"}, {"parent_slug", "lib"}},
                        "not an object"}},
                      {"socials", {{{"label", "Code"}, {"url", "https://code.example/us"}, {"external", true}}}},
                      {"slots", {{"head", "fragments/site_head.html"}}},
                      {"content_pages",
                       {{{"slug", "guide/about"},
                         {"description", "About \"us\""},
                         {"tab", {{"name", "About"}}},
                         {"body", "/fragments/about.html"},
                         {"sidebar", "fragments/side.html"},
                         {"extra_head", "fragments/head.html"}}}},
                      {"policies", {{{"slug", "privacy"}, {"file", "legal/privacy.md"}, {"title", "Privacy"}}}}}));
    // Entries are numbered from 1 in the log, so the string in the third place is "entry 3". The
    // two good projects before it are kept, as the menu checks below show.
    builder.build();
    // The fixture's framework folder is empty: no renderer, so every page keeps the plain chrome.
    EXPECT_EQ(errors(), (std::vector<std::string>{"[Site] Skipping 'projects' entry 3: it must be a project entry (an "
                                                  "object), not \"not an object\"",
                                                  RENDERER_FAILED}));
    // Steps 14, 15 and 16 in their order, between the home sections and the end of the run.
    const auto all = lines();
    const auto home = std::find(all.begin(), all.end(), "[Site] Home: no sections configured");
    // This has to stop the test when the line is not found, because home + 1 would then step past
    // the end of the list.
    ASSERT_NE(home, all.end());
    // Everything after the home line is compared, so an extra or reordered step shows up. The 2
    // content pages are the one from content_pages plus the one policy, and each kind is then
    // counted again on its own.
    EXPECT_EQ(std::vector<std::string>(home + 1, all.end()),
              (std::vector<std::string>{"[Site] Content: 2 pages", "[Site] Content pages: 1 rendered",
                                        "[Site] Policies: 1 rendered", "[Site] Projects: 0 rendered",
                                        "[Site] Build complete."}));

    // Files written by build() carry addresses relative to their own folder. The home page lies at
    // the root, so "/css/site.css" becomes "css/site.css", while the external link keeps its full
    // address and opens in a new window.
    const std::string home_page = read_file(out() / "index.html");
    for (const char* part :
         {"<meta name=\"description\" content=\"Site-wide\" />", "<link rel=\"stylesheet\" href=\"css/site.css\" />",
          "<title>Tools &quot;and&quot; more</title>",
          "<img src=\"images/logo.svg\" alt=\"\" height=\"25\" /> Tools</a>", "<summary>Projects</summary>",
          "<summary>Socials</summary>",
          "<a class=\"menu_item\" href=\"lib.html\">Lib <span class=\"menu_item_note\">Small</span></a>",
          "<a class=\"menu_item\" href=\"https://code.example/us\" target=\"_blank\" rel=\"noopener\">Code</a>",
          "<a class=\"footer_link\" href=\"privacy.html\">Privacy</a>\n"
          "      <p class=\"copyright\">(c) Us</p>"})
        EXPECT_NE(home_page.find(part), std::string::npos) << part << "\n" << home_page;
    // A project with a parent_slug gets no entry of its own in the menu, and a footer link without
    // an address is dropped whole, label included.
    EXPECT_EQ(home_page.find("member"), std::string::npos) << home_page;
    EXPECT_EQ(home_page.find("no link"), std::string::npos) << home_page;

    // The slug "guide/about" puts the page one folder down, so root addresses gain one step up:
    // "/legal.html" becomes "../legal.html". This holds for links inside fragments as well as for
    // those in the templates. The page's own description takes the place of the site-wide one.
    const std::string about = read_file(out() / "guide/about.html");
    for (const char* part :
         {"<meta name=\"description\" content=\"About &quot;us&quot;\" />",
          "<title>About - Tools &quot;and&quot; more</title>", "<link rel=\"stylesheet\" href=\"../css/about.css\" />",
          "<span class=\"page_tab\">About <a class=\"page_tab_close\" href=\"../index.html\"",
          "<article class=\"content_body\">\n<p>We write libraries.</p>\n      </article>",
          "<aside class=\"content_sidebar\">\n<a href=\"../legal.html\">Legal</a>\n      </aside>"})
        EXPECT_NE(about.find(part), std::string::npos) << part << "\n" << about;

    // The policy's Markdown becomes the page body. The second-level heading gets an id made from
    // its text, "Data we keep" giving "data-we-keep", so it can be linked to; the first-level one
    // gets none.
    const std::string privacy = read_file(out() / "privacy.html");
    for (const char* part : {"<title>Privacy - Tools &quot;and&quot; more</title>",
                             "<span class=\"page_tab\">Privacy <a class=\"page_tab_close\" href=\"index.html\"",
                             "<h1>Privacy</h1>\n<h2 id=\"data-we-keep\">Data we keep</h2>\n<p>None.</p>"})
        EXPECT_NE(privacy.find(part), std::string::npos) << part << "\n" << privacy;
}

TEST_F(SiteTemplates, EveryTemplateRendersWithTheKeysItIsSureToGet) {
    // With an empty configuration the templates see only defaults, so each call below passes just
    // the keys that its kind of page is sure to have. A template that uses another key without
    // asking for it first fails here.
    ASSERT_TRUE(load(json::object()));
    // Menu includes are rendered before the slot step, when slots_html is still null.
    for (const char* name : {"projects.html", "socials.html"})
        EXPECT_TRUE(
            builder.render_page_html(name, {{"site", {{"projects", json::array()}, {"socials", json::array()}}}}))
            << name;
    // Shared includes serve pages of every kind, the reference pages of a version among them.
    for (const char* name : {"includes/head_content.html", "includes/lumora_head.html", "includes/titlebar.html",
                             "includes/footer.html", "index.html"})
        EXPECT_TRUE(builder.render_page_html(name, json::object())) << name;
    // Only a slug is given: title, description, body and tab are all optional for the template.
    EXPECT_TRUE(builder.render_page_html("__page__/index.html", {{"page", {{"slug", "s"}}}}));
    EXPECT_TRUE(builder.render_page_html("__policy__/body.html", {{"policy", {{"slug", "p"}}}}));
    // Here "page" carries the title and body while "policy" is empty, so the template must not
    // depend on fields of "policy".
    EXPECT_TRUE(builder.render_page_html(
        "__policy__/index.html",
        {{"page", {{"slug", "p"}, {"title", "P"}, {"body_html", ""}}}, {"policy", json::object()}}));
    // The log is checked too, so a template problem that is reported counts even where a result
    // was returned.
    EXPECT_EQ(errors(), std::vector<std::string>{});
}

TEST_F(SiteTemplates, FrameworkChromeTakesThePlaceOfThePlainOne) {
    // These three values normally come from setup_renderer(). Set by hand, they lead the templates
    // into their framework branch without a renderer and with short strings that are easy to find.
    options.chrome.settings_html = "<div id=\"settings\"></div>";
    options.chrome.default_theme = "Dark (x)";
    options.chrome.themes_json = "[{\"id\":\"Dark (x)\"}]";
    ASSERT_TRUE(load({{"title", "T"}}));
    // page_chrome() joins the two pieces given per page with the shared settings menu. The
    // templates must print them in the order titlebar, page, settings, directly before the body
    // ends.
    const json chrome = builder.page_chrome("<nav id=\"titlebar\"></nav>", "<div id=\"page\"></div>", "", "");
    const std::string stamp = builder.build_stamp();
    struct Case {
        const char* name;
        json extras;
    };
    const Case cases[] = {
        {"index.html", {{"ul", chrome}}},
        {"__page__/index.html", {{"ul", chrome}, {"page", {{"slug", "s"}, {"body_html", "plain body"}}}}},
        {"__policy__/index.html",
         {{"ul", chrome}, {"page", {{"slug", "p"}, {"title", "P"}, {"body_html", "plain body"}}}}},
    };
    for (const Case& c : cases) {
        // Unlike the files build() writes, the text returned here still has addresses that start
        // at the site root, which is why the expected links begin with a slash.
        const auto html = builder.render_page_html(c.name, c.extras);
        ASSERT_TRUE(html) << c.name;
        // Literals without a stamp are wrapped in std::string because a braced list in a range-for
        // must hold one single type, and the joined entries are already std::string.
        for (const std::string& part : {std::string("<nav id=\"titlebar\"></nav>\n<div id=\"page\"></div>\n"
                                                    "<div id=\"settings\"></div>\n  </body>"),
                                        "<link rel=\"stylesheet\" href=\"/css/ul_site_" + stamp + ".css\" />",
                                        "<link rel=\"stylesheet\" href=\"/css/ul_" + stamp + ".css\" />",
                                        std::string("<script type=\"application/json\" id=\"ul-themes\" "
                                                    "data-default-theme=\"Dark (x)\">[{\"id\":\"Dark (x)\"}]</script>"),
                                        "<script src=\"/scripts/ul_shell_" + stamp + ".js\" defer></script>"})
            EXPECT_NE(html->find(part), std::string::npos) << c.name << ": " << part << "\n" << *html;
        // The class names belong to the plain chrome. "plain body" was passed as body_html to the
        // two page templates and must give way to the framework's page markup, or the content
        // would be shown twice.
        for (const char* plain : {"site_titlebar", "site_footer", "plain body"})
            EXPECT_EQ(html->find(plain), std::string::npos) << c.name << ": " << plain << "\n" << *html;
    }
}

// A project page's body when the project names none: the newest release, the way into its docs and its README.
TEST_F(SiteTemplates, TheDefaultProjectBodyShowsTheReleaseTheDocsAndTheReadme) {
    ASSERT_TRUE(load(json::object()));
    // The values differ where a template could pick the wrong one: the label is 2.1 but the tag
    // 2.1.3, and the url_path "tools/acme" is longer than the slug "acme".
    const json published = {{"slug", "acme"},
                            {"url_path", "tools/acme"},
                            {"name", "Acme"},
                            {"tagline", "Small tools"},
                            {"versions", {{{"label", "2.1"}}, {{"label", "2.0"}}}},
                            {"latest_label", "2.1"},
                            {"latest_tag", "2.1.3"},
                            {"latest_date", "May 1, 2024"},
                            {"readme_md", "# Acme\n\nUse *it*.\n"}};
    // The release line shows the tag, the links are built from url_path, and "All 2 versions" is
    // the length of the versions list. The README is Markdown, so the starred word comes out as an
    // em element.
    const auto html = builder.render_page_html("__project__/body.html", {{"project", published}});
    ASSERT_TRUE(html);
    for (const char* part : {"<h1 class=\"project_title\">Acme</h1>", "<p class=\"project_tagline\">Small tools</p>",
                             "Version 2.1.3, released May 1, 2024</p>", "href=\"/tools/acme/docs/\"",
                             "href=\"/tools/acme/versions.html\">All 2 versions</a>", "<p>Use <em>it</em>.</p>"})
        EXPECT_NE(html->find(part), std::string::npos) << part << "\n" << *html;

    // Nothing published yet: no links to pages that are not written, and no README.
    const json bare = {{"slug", "acme"},     {"url_path", "acme"}, {"versions", json::array()},
                       {"latest_label", ""}, {"latest_tag", ""},   {"latest_date", ""},
                       {"readme_md", ""}};
    // The keys are there but empty, so the template has to test for empty values and not just for
    // presence. Without a name the heading falls back to the slug.
    const auto empty = builder.render_page_html("__project__/body.html", {{"project", bare}});
    ASSERT_TRUE(empty);
    EXPECT_NE(empty->find("<h1 class=\"project_title\">acme</h1>"), std::string::npos) << *empty;
    for (const char* absent : {"/docs/", "versions.html", "project_readme", "project_tagline"})
        EXPECT_EQ(empty->find(absent), std::string::npos) << absent << "\n" << *empty;
    EXPECT_EQ(errors(), std::vector<std::string>{});
}

// Project and documentation pages load the page script and the stylesheets once: a second copy of the
// script would wire every menu, tray and the drawer twice, so that each click opens and closes at once.
TEST_F(SiteTemplates, ProjectAndDocPagesLoadTheRuntimeFilesOnce) {
    // Any non-empty chrome will do here, as the test only looks at how often the runtime files are
    // linked. No renderer is set up.
    options.chrome.default_theme = "Dark (x)";
    options.chrome.themes_json = "[]";
    ASSERT_TRUE(load(json::object()));
    // A reference page is composed of three shared includes: the head, the opening of the body and
    // its close. Each could bring in the runtime files, so only a page that nests all three shows
    // whether they are loaded once in total.
    file("site/reference.html",
         "<head>{% include \"includes/head_content.html\" %}</head>\n"
         "{% include \"__project__/docs/includes/doc_body_open.html\" %}<p>member</p>\n"
         "{% include \"__project__/docs/includes/doc_body_close.html\" %}");
    // The site-wide data is the base, because render_fragment() below is handed this object
    // directly. The chrome under "ul" is then replaced with one that has page markup and an
    // opening and closing part.
    json data = builder.template_data();
    data["ul"] = builder.page_chrome("<nav></nav>", "<div id=\"page\"></div>", "<div id=\"open\">", "</div>");
    // Text fields are empty strings and lists are empty arrays: the templates get every project
    // key they count on, yet nothing to list.
    data["project"] = {{"slug", "acme"},   {"url_path", "acme"}, {"versions", json::array()}, {"latest_label", ""},
                       {"latest_tag", ""}, {"latest_date", ""},  {"readme_md", ""},           {"tabs", json::array()}};
    data["version"] = {{"label", "1.0"}};
    std::vector<std::pair<std::string, std::string>> pages;
    for (const char* name : {"__project__/index.html", "__project__/family.html", "__project__/versions.html",
                             "__project__/docs/index.html"}) {
        const auto html = builder.render_page_html(name, data);
        ASSERT_TRUE(html) << name;
        pages.emplace_back(name, *html);
    }
    // This page lies in the site folder, not among the shipped templates, so it is rendered by
    // path. It is added to the same list to face the same checks.
    pages.emplace_back("a reference page", builder.render_fragment(site() / "reference.html", data));
    const std::string stamp = builder.build_stamp();
    // Exactly one hit catches both a double and an absent link. The stamp follows directly after
    // each prefix, so the search for the "ul_" stylesheet does not count the "ul_site_" one as
    // well.
    for (const auto& [name, html] : pages)
        for (const std::string& part :
             {"/scripts/ul_shell_" + stamp + ".js", "/css/ul_site_" + stamp + ".css", "/css/ul_" + stamp + ".css"})
            EXPECT_EQ(count(html, part), 1u) << name << ": " << part << "\n" << html;
    EXPECT_EQ(errors(), std::vector<std::string>{});
}

// Every configuration value a shipped template prints goes through the escape: a name or a label that holds
// markup shows as text, and a link that holds a quote cannot end its attribute.
TEST_F(SiteTemplates, ConfigurationValuesArePrintedEscaped) {
    // The value holds all five characters that matter in HTML text and attributes. Escaped one by
    // one, the ampersand gives "&amp;", the double quote "&quot;" and the single quote "&#39;",
    // which makes up the second string.
    const std::string bad = "<i>&\"'";
    const std::string shown = "&lt;i&gt;&amp;&quot;&#39;";
    const json link = {{"label", bad}, {"href", "/x" + bad}};
    ASSERT_TRUE(load({{"title", bad},
                      {"description", bad},
                      {"copyright", bad},
                      {"branding", {{"tab_text", bad}, {"logo_path", "/l" + bad}}},
                      {"footer_links", {link}},
                      {"socials", {{{"label", bad}, {"url", "/s" + bad}, {"username", bad}}}},
                      {"projects", {{{"slug", "p"}, {"name", bad}, {"tagline", bad}, {"url_path", "p" + bad}}}}}));
    // The data is built from the inside out: downloads, topics, types and headers go into a
    // version, and the version into a project. Nearly every text and link in it carries the bad
    // value, so a single unescaped print in a template is enough to fail.
    const json download = {{"url", "/d" + bad}, {"platform_label", bad}, {"size", bad}};
    const json topic = {{"label", bad}, {"href", "t" + bad + ".html"}};
    const json type = {{"name", bad}, {"href", "c" + bad + ".html"}, {"kind", bad}};
    const json header = {{"name", bad}, {"href", "h" + bad + ".html"}, {"types", json::array()}};
    // Both has_topics and has_api are true, and headers appear at the top level, in a group and in
    // a nested group, so that each of these template branches gets something to print.
    const json version = {
        {"label", "1" + bad},
        {"status", bad},
        {"release_date", bad},
        {"downloads", {download}},
        {"has_topics", true},
        {"topics", {topic}},
        {"has_api", true},
        {"api_groups", {{{"name", bad}, {"headers", {header}}, {"groups", {{{"name", bad}, {"headers", {header}}}}}}}},
        {"api_headers", {header}},
        {"api_types", {type}}};
    // readme_md stays empty because a README is rendered as markup, not printed as an escaped
    // value, so the checks below do not apply to it.
    const json project = {{"slug", "p"},
                          {"url_path", "p" + bad},
                          {"name", bad},
                          {"tagline", bad},
                          {"versions", {version, version}},
                          {"latest_label", bad},
                          {"latest_tag", bad},
                          {"latest_date", bad},
                          {"readme_md", ""},
                          {"tabs", {link}},
                          {"downloads", {download}},
                          {"family", {{{"url_path", "m" + bad}, {"label", bad}, {"tagline", bad}}}}};
    // One set of extras serves all ten templates, whichever of its keys each of them reads.
    // body_html is empty for the same reason as the README: a body is markup by nature.
    const json extras = {{"project", project},
                         {"version", version},
                         {"v", version},
                         {"topic_prefix", bad},
                         {"page", {{"slug", "s"}, {"title", bad}, {"body_html", ""}}},
                         {"page_tab", {{"name", bad}, {"close_href", "/c" + bad}}},
                         {"meta_description", bad}};
    for (const char* name :
         {"index.html", "404.html", "__page__/index.html", "__policy__/index.html", "__project__/index.html",
          "__project__/body.html", "__project__/family.html", "__project__/versions.html",
          "__project__/docs/index.html", "__project__/docs/includes/doc_body_open.html"}) {
        const auto html = builder.render_page_html(name, extras);
        ASSERT_TRUE(html) << name;
        // The first two checks look for raw remains. In escaped text an ampersand is followed by
        // an entity name or number, so an ampersand directly before a double quote can only come
        // from an unescaped value. A template that used an i element of its own would trip the
        // first check.
        EXPECT_EQ(html->find("<i>"), std::string::npos) << name << "\n" << *html;
        EXPECT_EQ(html->find("&\"'"), std::string::npos) << name << "\n" << *html;
        // The escaped form must be present as well, or a template that simply dropped the value
        // would pass.
        EXPECT_NE(html->find(shown), std::string::npos) << name << "\n" << *html;
    }
    EXPECT_EQ(errors(), std::vector<std::string>{});
}

// A footer or social link that would run a script or open a data address is written as the chrome writes
// it, on the 404 page as on every other plain page; the addresses a browser may follow stay.
TEST_F(SiteTemplates, ScriptAndDataAddressesAreNeutralisedOnEveryPage) {
    // Besides the two plain forms the list has leading blanks, a leading tab and mixed or upper
    // case. A test for the bare prefix alone would let those through, so the check on addresses
    // must skip leading white space and ignore case.
    const std::vector<std::string> hostile = {"javascript:alert(1)", "  JaVaScRiPt:alert(2)", "\tjavascript:alert(3)",
                                              "data:text/html,<script>alert(4)</script>", "DATA:text/html,x"};
    json footer = json::array();
    json socials = json::array();
    for (const std::string& address : hostile) {
        footer.push_back({{"label", "f"}, {"href", address}});
        socials.push_back({{"label", "s"}, {"url", address}});
    }
    // One ordinary address per list shows that the rule does not replace everything: an https link
    // and a mailto link both have to survive unchanged.
    footer.push_back({{"label", "kept"}, {"href", "https://ok.example/f"}});
    socials.push_back({{"label", "kept"}, {"url", "mailto:us@ok.example"}});
    ASSERT_TRUE(load({{"title", "T"}, {"footer_links", footer}, {"socials", socials}}));
    builder.build();
    EXPECT_EQ(errors(), std::vector<std::string>{RENDERER_FAILED});  // a site without projects has a 404 page too
    for (const char* page : {"404.html", "index.html"}) {
        std::string html = read_file(out() / page);
        ASSERT_FALSE(html.empty()) << page;
        EXPECT_NE(html.find("<summary>Socials</summary>"), std::string::npos) << page << "\n" << html;
        // A hostile link is not removed; its label stays and its address becomes "#". The exact
        // count proves that all five were treated this way.
        EXPECT_EQ(count(html, "<a class=\"footer_link\" href=\"#\">f</a>"), hostile.size()) << page << "\n" << html;
        EXPECT_EQ(count(html, "href=\"https://ok.example/f\""), 1u) << page;
        // The number of times the kept link occurs tells how often the page prints the social
        // list. Each printing must hold all five neutralised entries, so a page with two lists
        // needs 2 * 5 = 10 of them.
        const std::size_t menus = count(html, "href=\"mailto:us@ok.example\"");  // the home page lists them twice
        EXPECT_GE(menus, 1u) << page;
        EXPECT_EQ(count(html, "<a class=\"menu_item\" href=\"#\">s</a>"), menus * hostile.size()) << page << "\n"
                                                                                                  << html;
        // Lower-casing comes after the checks above, which look for "Socials" with its capital,
        // and lets one search cover every spelling. The cast to unsigned char is needed because
        // std::tolower is undefined for negative values, which bytes above 127 can be.
        for (char& c : html) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        EXPECT_EQ(html.find("javascript:"), std::string::npos) << page << "\n" << html;
        EXPECT_EQ(html.find("data:text"), std::string::npos) << page << "\n" << html;
    }
}

}  // namespace
}  // namespace buildertest
