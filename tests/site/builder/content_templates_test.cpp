// The content folder's page templates: which are rendered, where they are written, and the home title.
#include "builder_fixture.h"

namespace buildertest {
namespace {

using testsupport::read_file;

class ContentTemplates : public SiteTest {
protected:
    // Prints the page title when the step gave one, so that the extras can be seen in the output.
    static std::string title_probe(const std::string& name) {
        // With "home" the output starts "home:Welcome" if a title was given and "home:-" if not.
        // The root link shows how many "../" steps the renderer adds for the depth of the output
        // file.
        return "<!DOCTYPE html>" + name + ":{% if exists(\"page\") %}{{ page.title }}{% else %}-{% endif %}"
               "<a href=\"/css/site.css\">";
    }
};

TEST_F(ContentTemplates, PageTemplatesOutsideTheOwnedFoldersAreRendered) {
    file("templates/site/content/index.html", title_probe("home"));
    file("templates/site/content/about.html", title_probe("about"));
    file("templates/site/content/docs/index.html", title_probe("docs"));
    file("templates/site/content/guide/deep/page.html", title_probe("deep"));
    // The first six names are skipped for their folder or file name, the last three for their
    // extension: it has to be exactly ".html", so ".htm" and ".HTML" do not count.
    for (const char* owned : {"includes/head.html", "__page__/index.html", "__policy__/body.html",
                              "__project__/index.html", "projects.html", "socials.html", "style.css", "notes.htm",
                              "page.HTML"})
        file(std::string("templates/site/content/") + owned, "owned");
    ASSERT_TRUE(load({{"title", "Site"}, {"pages", {{"home_title", "Welcome"}}}}));
    builder.render_content_templates();

    // An index.html in a subfolder is written as a page named after that folder, so
    // docs/index.html becomes docs.html; the one at the top stays index.html.
    EXPECT_EQ(files_below(out()), (std::vector<std::string>{"about.html", "docs.html", "guide/deep/page.html", "index.html"}));
    EXPECT_EQ(read_file(out() / "index.html"), "<!DOCTYPE html>home:Welcome<a href=\"css/site.css\">");
    // Only the home page is given a `page` object; the other templates see none and print "-".
    EXPECT_EQ(read_file(out() / "about.html"), "<!DOCTYPE html>about:-<a href=\"css/site.css\">");
    // The link follows the place of the output, not of the template: docs.html lies at the root,
    // so it needs no "../".
    EXPECT_EQ(read_file(out() / "docs.html"), "<!DOCTYPE html>docs:-<a href=\"css/site.css\">");
    EXPECT_EQ(read_file(out() / "guide/deep/page.html"), "<!DOCTYPE html>deep:-<a href=\"../../css/site.css\">");
    EXPECT_EQ(lines(), std::vector<std::string>{"[Site] Content: 4 pages"});
}

TEST_F(ContentTemplates, HomeTitleFallsBackToTheTitleThenHome) {
    file("templates/site/content/index.html", "{{ page.title }}");
    struct Case {
        json config;
        const char* title;
    };
    const Case cases[] = {
        {{{"title", "Site"}, {"pages", {{"home_title", "Welcome"}}}}, "Welcome"},
        {{{"title", "Site"}, {"pages", json::object()}}, "Site"},
        {{{"title", "Site"}}, "Site"},
        {json::object(), "Home"},
    };
    for (const Case& c : cases) {
        // The cases share one builder and one output file. Each load has to replace the previous
        // configuration completely, or the last case would still find "Site" instead of falling
        // back to "Home".
        ASSERT_TRUE(load(c.config));
        builder.render_content_templates();
        EXPECT_EQ(read_file(out() / "index.html"), c.title) << c.config.dump();
    }
}

TEST_F(ContentTemplates, FailuresAndFolderIndexes) {
    file("templates/site/content/bad.html", "{% if %}");
    file("templates/site/content/guide/index.html", "guide");
    file("templates/site/content/about.html", "about page");
    file("templates/site/content/about/index.html", "about folder");
    ASSERT_TRUE(load(json::object()));
    builder.render_content_templates();

    EXPECT_EQ(read_file(out() / "guide.html"), "guide");
    // Both write about.html; one of them wins, whichever the walk visits last.
    const std::string about = read_file(out() / "about.html");
    EXPECT_TRUE(about == "about page" || about == "about folder") << about;
    EXPECT_FALSE(fs::exists(out() / "bad.html"));
    const auto failures = errors();
    ASSERT_EQ(failures.size(), 1u);
    // The message names the template relative to the content folder, then gives its full path and
    // the position of the error; the wording after that is left open.
    EXPECT_EQ(failures[0].rfind("[Site] Failed to render bad.html: " + (content() / "bad.html").string() + ":1:", 0), 0u)
        << failures[0];
    // The number counts the templates found, not the files written: bad.html is included although
    // it failed, and so are both sources of about.html.
    EXPECT_TRUE(log.logged("[Site] Content: 4 pages"));
}

// The fixture creates no content folder by itself, and this test writes no template, so the folder
// does not exist. The step then logs one line, without a page count, and leaves the output folder
// uncreated.
TEST_F(ContentTemplates, MissingContentFolder) {
    ASSERT_TRUE(load(json::object()));
    builder.render_content_templates();
    EXPECT_EQ(lines(), std::vector<std::string>{"[Site] Content templates not found: " + content().string()});
    EXPECT_FALSE(fs::exists(out()));
}

TEST_F(ContentTemplates, ALinkedTemplateIsNamedByItsPlaceInTheFolder) {
    file("elsewhere/shared.html", "<html><a href=\"/\">");
    // Creating a symbolic link does not create its parent folders, so they have to exist first.
    fs::create_directories(content() / "sub");
    fs::create_symlink(dir / "elsewhere/shared.html", content() / "sub/linked.html");
    ASSERT_TRUE(load(json::object()));
    builder.render_content_templates();
    // The output path comes from where the link lies, not from its target. Resolving the link
    // first would give elsewhere/shared.html, which is outside the content folder and has no place
    // in the output.
    EXPECT_EQ(files_below(out()), std::vector<std::string>{"sub/linked.html"});
    EXPECT_EQ(read_file(out() / "sub/linked.html"), "<html><a href=\"../index.html\">");
    EXPECT_EQ(errors(), std::vector<std::string>{});
}

}  // namespace
}  // namespace buildertest
