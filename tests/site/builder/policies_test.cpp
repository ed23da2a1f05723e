// The policy pages: Markdown through the body template, the wrapper, the defaults of a policy and its failures.
#include "builder_fixture.h"

namespace buildertest {
namespace {

using testsupport::read_file;

// Renders policy pages from small templates and one Markdown file, then compares the page text and
// the log. The fixture writes these files first, and a test may replace a template before it loads
// a configuration, because render_policies works on what was loaded last. The body template's
// result reaches the wrapper as page.body_html, so a test can make either step fail by itself. Log
// lines are checked in order and by number, so a stray message fails a test just as a wrong page
// does.
const char* const BODY_TEMPLATE =
    "<article>{% if existsIn(policy, \"md_content\") %}{{ render_markdown(policy.md_content) }}"
    "{% else %}(no text){% endif %}</article>";
const char* const WRAPPER_TEMPLATE =
    "<!DOCTYPE html><title>{{ page.title }}</title><tab name=\"{{ policy.name }}\" icon=\"{{ policy.icon }}\">"
    "{{ page.body_html }}<a href=\"/{{ page.slug }}.html\">";

class Policies : public SiteTest {
protected:
    Policies() {
        file("templates/site/content/__policy__/body.html", BODY_TEMPLATE);
        file("templates/site/content/__policy__/index.html", WRAPPER_TEMPLATE);
        // The same heading stands twice so that the anchors made from it would clash unless they
        // are told apart.
        file("site/legal/privacy.md", "## What we keep\n\nNothing.\n\n## What we keep\n");
    }
    // A failed ASSERT_TRUE leaves only this helper: nothing is rendered then, but the calling test
    // still goes on to its own expectations.
    void build(const json& policies) {
        ASSERT_TRUE(load({{"policies", policies}}));
        builder.render_policies();
    }
};

TEST_F(Policies, NothingToRender) {
    // What is not a policy is named once, when the configuration is loaded (ProjectEntries.SiteListsOfTheWrongShape).
    for (const json& policies : {json(nullptr), json("privacy"), json::array(), json::array({3, "x"})}) {
        ASSERT_TRUE(load({{"policies", policies}}));
        // Loading may already have complained about these shapes; clearing the log leaves just
        // what render_policies says, which must be nothing.
        log.lines.clear();
        builder.render_policies();
        EXPECT_EQ(lines(), std::vector<std::string>{}) << policies.dump();
    }
    // With no page to write, not even the output folder is made.
    EXPECT_FALSE(fs::exists(out()));
}

TEST_F(Policies, MarkdownWithHeadingAnchorsInsideTheWrapper) {
    build({{{"slug", "privacy"}, {"file", "legal/privacy.md"}}});
    // The second equal heading gets the suffix "-2". The wrapper's root link "/privacy.html" comes
    // out relative to the page, while the icon attribute of the tab keeps its leading slash.
    EXPECT_EQ(read_file(out() / "privacy.html"),
              "<!DOCTYPE html><title>privacy</title><tab name=\"privacy\" icon=\"/images/policies.svg\">"
              "<article><h2 id=\"what-we-keep\">What we keep</h2>\n<p>Nothing.</p>\n"
              "<h2 id=\"what-we-keep-2\">What we keep</h2>\n</article><a href=\"privacy.html\">");
    EXPECT_EQ(lines(), std::vector<std::string>{"[Site] Policies: 1 rendered"});
}

TEST_F(Policies, TitleNameAndIconDefaults) {
    file("templates/site/content/__policy__/index.html",
         "{{ page.title }}|{{ policy.name }}|{{ policy.icon }}|{{ policy.extra }}|{{ existsIn(page, \"extra\") }}");
    // The title falls back to the slug, and the name to the title. The icon's default stands in
    // for a missing key but not for an empty text: c has neither title nor name and an empty icon,
    // which gives "c|c||3|false". Further keys such as "extra" are reached through policy, not
    // through page.
    build({{{"slug", "a"}, {"file", "legal/privacy.md"}, {"title", "Terms"}, {"extra", 1}},
           {{"slug", "b"}, {"file", "legal/privacy.md"}, {"title", "Terms"}, {"name", "Short"}, {"extra", 2}},
           {{"slug", "c"}, {"file", "legal/privacy.md"}, {"icon", ""}, {"extra", 3}},
           {{"slug", "d"}, {"file", "legal/privacy.md"}, {"icon", "/logo.png"}, {"extra", 4}}});
    EXPECT_EQ(read_file(out() / "a.html"), "Terms|Terms|/images/policies.svg|1|false");
    EXPECT_EQ(read_file(out() / "b.html"), "Terms|Short|/images/policies.svg|2|false");
    EXPECT_EQ(read_file(out() / "c.html"), "c|c||3|false");
    EXPECT_EQ(read_file(out() / "d.html"), "d|d|/logo.png|4|false");
    EXPECT_EQ(lines(), std::vector<std::string>{"[Site] Policies: 4 rendered"});
}

// The page adds the site's title after the policy's: a title that ends with it already names it once.
TEST_F(Policies, ATitleNamesTheSiteOnce) {
    file("templates/site/content/__policy__/index.html",
         "{{ page.title }}{% if default(site.title, \"\") != \"\" %} - {{ site.title }}{% endif %}");
    // Title a ends with the site's title and gives the same page as b, which does not name the
    // site. Title c merely contains it, followed by "2", so the site's title is still added.
    ASSERT_TRUE(load({{"title", "geomkit docs"},
                      {"policies",
                       {{{"slug", "a"}, {"file", "legal/privacy.md"}, {"title", "Terms of Use - geomkit docs"}},
                        {{"slug", "b"}, {"file", "legal/privacy.md"}, {"title", "Terms of Use"}},
                        {{"slug", "c"}, {"file", "legal/privacy.md"}, {"title", "Terms - geomkit docs2"}}}}}));
    builder.render_policies();
    EXPECT_EQ(read_file(out() / "a.html"), "Terms of Use - geomkit docs");
    EXPECT_EQ(read_file(out() / "b.html"), "Terms of Use - geomkit docs");
    EXPECT_EQ(read_file(out() / "c.html"), "Terms - geomkit docs2 - geomkit docs");
}

TEST_F(Policies, EntriesThatFail) {
    file("templates/site/content/__policy__/body.html", "{{ policy.needed }}");
    file("templates/site/content/__policy__/index.html", "{{ page.body_html }}{{ policy.wrapped }}");
    // Each template needs one key, so leaving out "needed" breaks the body and leaving out
    // "wrapped" breaks the wrapper. The "gone" entry has both and shows that missing Markdown is
    // logged without stopping its page.
    build({{{"file", "legal/privacy.md"}},
           {{"slug", "nofile"}},
           {{"slug", "gone"}, {"file", "legal/gone.md"}, {"needed", "G"}, {"wrapped", "!"}},
           {{"slug", "body"}, {"file", "legal/privacy.md"}, {"wrapped", "!"}},
           {{"slug", "wrap"}, {"file", "legal/privacy.md"}, {"needed", "W"}},
           {{"slug", "twice"}, {"file", "legal/privacy.md"}, {"needed", "1"}, {"wrapped", "!"}},
           {{"slug", "twice"}, {"file", "legal/privacy.md"}, {"needed", "2"}, {"wrapped", "!"}},
           {{"slug", "../out"}, {"file", "legal/privacy.md"}, {"needed", "x"}, {"wrapped", "!"}}});

    EXPECT_EQ(files_below(out()), (std::vector<std::string>{"gone.html", "twice.html"}));
    EXPECT_EQ(read_file(out() / "gone.html"), "G!");
    // Both entries named "twice" are rendered to one file, and the later one's text remains.
    EXPECT_EQ(read_file(out() / "twice.html"), "2!");
    const auto all = lines();
    ASSERT_EQ(all.size(), 7u);
    EXPECT_EQ(all[0], "[Site] Policy missing 'slug'");
    EXPECT_EQ(all[1], "[Site] Policy 'nofile' missing 'file'");
    EXPECT_EQ(all[2], "[Site] Policy 'gone' markdown not found: " + (site() / "legal/gone.md").string());
    // Only the start of the line is compared, as the rest is the message of the failed render.
    EXPECT_EQ(all[3].rfind("[Site] Policy 'body' body render failed: ", 0), 0u) << all[3];
    EXPECT_EQ(all[4].rfind("[Site] Policy 'wrap' render failed: ", 0), 0u) << all[4];
    EXPECT_EQ(all[5], "[Site] Page path refused: '../out.html' must name a place inside the output folder");
    // The count is of renders, not of files: gone and both "twice" entries make 3, though two
    // files exist. The six lines before it are the errors counted below.
    EXPECT_EQ(all[6], "[Site] Policies: 3 rendered");
    EXPECT_EQ(builder.logger().errors_logged(), 6);
}

TEST_F(Policies, MissingTemplates) {
    // With the wrapper still in place, the missing body template is the one reported, and no
    // "rendered" line follows.
    fs::remove(content() / "__policy__/body.html");
    build({{{"slug", "privacy"}, {"file", "legal/privacy.md"}}});
    EXPECT_EQ(lines(), std::vector<std::string>{"[Site] policy body template missing: " +
                                                (content() / "__policy__/body.html").string()});
    log.lines.clear();
    // Now both templates are gone and just the wrapper is named, so one missing template is enough
    // to end the run with a single line.
    fs::remove(content() / "__policy__/index.html");
    builder.render_policies();
    EXPECT_EQ(lines(), std::vector<std::string>{"[Site] policy wrapper template missing: " +
                                                (content() / "__policy__/index.html").string()});
    EXPECT_FALSE(fs::exists(out()));
}

}  // namespace
}  // namespace buildertest
