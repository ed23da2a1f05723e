/*
 * Runs the README, licence and topic writers on a small temporary project and checks what reaches
 * the output folder, what is logged and what is returned. A test first creates its source files
 * and fills in the inherited config, then calls the writers, then compares published text, errors
 * and info lines. Error lists are compared whole and in order, so the order of the writer calls
 * and of the references in a source is part of what is fixed here. Topics are handled in config
 * order, and one that fails does not stop those after it.
 */
#include "common/json_io.h"
#include "docengine/pages/markdown_resources.h"
#include "docengine/pages/page_writer.h"
#include "docengine/pages/readme.h"
#include "docengine/pages/reference_pages.h"
#include "docengine/pages/topics.h"
#include "output_fixture.h"

#include <fstream>

namespace fs = std::filesystem;
using namespace Quillmark;
using testsupport::OutputFixture;
using testsupport::read_file;
using testsupport::write_file;

namespace {

class Publishing : public OutputFixture {
protected:
    // Paths are relative to the project folder. Files that must lie outside it are written with
    // write_file and a path under tmp instead.
    void write_project(const std::string& relative, const std::string& text) const {
        write_file(project(relative), text);
    }
};

TEST_F(Publishing, ReadmeArrivesWithItsLocalImages) {
    // One line for each form of reference. missing.png is never created, docs/shot.png does not
    // exist at that path, and the two icon.png files share a base name, so they compete for one
    // place in the flat output folder.
    write_project("README.md",
                  "# Widgets\n"
                  "![Logo](images/logo.png \"The logo\")\n"
                  "![[diagram.png|Architecture]] ![[missing.png]]\n"
                  "<img width=\"200\" src='docs/shot.png'>\n"
                  "![web](https://example.com/a.png) ![proto](//cdn/a.png) ![inline](data:image/png;base64,AAAA)\n"
                  "![upper](HTTPS://example.com/a.png)\n"
                  "![frag](img/a.png#frag) ![rooted](/images/logo.png)\n"
                  "![one](a/icon.png) ![two](b/icon.png)\n");
    write_project("images/logo.png", "logo");
    write_project("diagram.png", "diagram");
    write_project("shot.png", "shot");  // found beside the README whatever folder the target names
    write_project("img/a.png", "a");
    write_project("a/icon.png", "icon a");
    write_project("b/icon.png", "icon b");
    config.readme = "README.md";
    write_readme(config, logger);

    // Local targets shrink to their base name, so img/a.png#frag becomes a.png, and the quoted
    // title is dropped. The double-bracket form turns into an ordinary image whose alt text is the
    // part after the bar, or empty without one. Targets with a scheme, in either case, or a
    // leading // stay as written.
    EXPECT_EQ(read_out("README.md"),
              "# Widgets\n"
              "![Logo](logo.png)\n"
              "![Architecture](diagram.png) ![](missing.png)\n"
              "<img width=\"200\" src='shot.png'>\n"
              "![web](https://example.com/a.png) ![proto](//cdn/a.png) ![inline](data:image/png;base64,AAAA)\n"
              "![upper](HTTPS://example.com/a.png)\n"
              "![frag](a.png) ![rooted](logo.png)\n"
              "![one](icon.png) ![two](icon.png)\n");
    EXPECT_EQ(read_out("logo.png"), "logo");
    EXPECT_EQ(read_out("shot.png"), "shot");
    EXPECT_EQ(read_out("icon.png"), "icon b");  // the later copy replaces the earlier one
    EXPECT_TRUE(logged("[Engine] Copied resource: diagram.png"));
    EXPECT_TRUE(logged("[Engine] Generated: README.md"));
    // missing.png was rewritten to its base name although no such file exists, and that is not an
    // error.
    EXPECT_TRUE(errors().empty());
}

// An image named 100,000 times, by two topics and the README, is copied once in the build.
TEST_F(Publishing, AnImageNamedManyTimesIsCopiedOnce) {
    std::string many;
    // From docs, ../../outside.png climbs out of the project to the file in tmp. The file really
    // exists, so the reference is refused for where it leads and not for being missing.
    for (int i = 0; i < 100000; ++i) many += "![s](shot.png) ![[../../outside.png]]\n";
    write_file(tmp / "outside.png", "outside");
    write_project("docs/many.md", many);
    write_project("docs/again.md", "![again](shot.png)\n");
    write_project("docs/shot.png", "png");
    write_project("README.md", "![readme](docs/shot.png)\n");
    config.topics = {{"many", "Many", "", "", "docs/many.md"}, {"again", "Again", "", "", "docs/again.md"}};
    config.readme = "README.md";
    // Both calls must get the same object, since it carries the record of copies from one writer
    // to the next. The README spells the image docs/shot.png and the topics spell it shot.png, yet
    // they count as one file.
    CopiedResources copied;
    write_topics(config, logger, &copied);
    write_readme(config, logger, &copied);
    EXPECT_EQ(recorder.texts_starting(Logger::Level::Info, "[Engine] Copied resource: "),
              std::vector<std::string>{"[Engine] Copied resource: shot.png"});
    EXPECT_EQ(errors().size(), 1u) << "the reference that leads out is reported once for its text";
    EXPECT_EQ(read_out("shot.png"), "png");
    const std::string published = read_out("many.md");
    // Copying once must not mean rewriting once: the count shows that all 100,000 references
    // survive in the published text. Stepping on by one character is enough because the pattern
    // cannot overlap itself.
    std::size_t rewritten = 0;
    for (auto at = published.find("![s](shot.png)"); at != std::string::npos;
         at = published.find("![s](shot.png)", at + 1))
        ++rewritten;
    EXPECT_EQ(rewritten, 100000u);
    EXPECT_EQ(read_out("README.md"), "![readme](shot.png)\n");
}

TEST_F(Publishing, MissingSourcesAreErrorsAndTheOtherStepsStillRun) {
    config.readme = "NOPE.md";
    config.license = "NOLICENSE";
    config.topics = {{"guide", "Guide", "", "", "guide.md"}};
    write_readme(config, logger);
    write_license(config, logger);
    write_topics(config, logger);
    // A missing source stops neither the next writer nor the topic itself. The topic loses its
    // Markdown copy but keeps its page and the index, while the README and the licence publish
    // nothing at all.
    const std::vector<std::string> expected = {
        "[Engine] README source not found: " + project("NOPE.md").string(),
        "[Engine] License source not found: " + project("NOLICENSE").string(),
        "[Engine] Topic 'guide' source not found: " + project("guide.md").string(),
    };
    EXPECT_EQ(errors(), expected);
    EXPECT_FALSE(out_exists("README.md"));
    EXPECT_FALSE(out_exists("LICENSE.md"));
    EXPECT_FALSE(out_exists("license.html"));
    EXPECT_FALSE(out_exists("guide.md"));
    EXPECT_TRUE(out_exists("guide.html"));
    EXPECT_TRUE(out_exists("topics.json"));
}

TEST_F(Publishing, NothingConfiguredWritesNothing) {
    write_readme(config, logger);
    write_license(config, logger);
    write_topics(config, logger);
    // Unset options are not worth a message either: not one line of any level may be logged.
    EXPECT_TRUE(recorder.lines.empty());
    EXPECT_FALSE(out_exists(""));
}

// A source that exists but cannot be read is an Error naming it; no empty copy takes its place.
TEST_F(Publishing, UnreadableSourcesAreErrorsAndNothingEmptyIsPublished) {
    // A folder standing where a file is expected exists but cannot be read as text, which brings
    // about the read failure without touching permissions.
    fs::create_directories(project("docs"));
    fs::create_directories(project("guide.md"));
    write_project("ok.md", "fine");
    config.readme = "docs";
    config.topics = {{"guide", "Guide", "", "", "guide.md"}, {"ok", "OK", "", "", "ok.md"}};
    EXPECT_FALSE(write_readme(config, logger));
    // One unreadable topic makes the whole call return false, though the readable one after it is
    // still published. Unlike a missing source, an unreadable one also costs the topic its page
    // and its index entry.
    EXPECT_FALSE(write_topics(config, logger));
    const std::vector<std::string> expected = {
        "[Engine] Cannot read README source " + project("docs").string() + "; no README.md is published",
        "[Engine] Cannot read Topic 'guide' source " + project("guide.md").string() + "; the topic is not published",
    };
    EXPECT_EQ(errors(), expected);
    EXPECT_FALSE(logged("[Engine] Generated: README.md"));
    EXPECT_FALSE(out_exists("README.md"));
    EXPECT_FALSE(out_exists("guide.md"));
    EXPECT_FALSE(out_exists("guide.html"));
    EXPECT_EQ(read_out("ok.md"), "fine");
    EXPECT_EQ(read_out("topics.json"), "[\n  {\n    \"label\": \"OK\",\n    \"href\": \"ok.html\"\n  }\n]\n");
}

TEST_F(Publishing, AReadmeWithoutReadPermissionIsAnError) {
    write_project("README.md", "secret");
    fs::permissions(project("README.md"), fs::perms::none);
    // Needs a name so that it lives to the end of the test and covers both the probe below and
    // write_readme. The probe has to come after it, or it would test access under different rights
    // from those the writer gets.
    testsupport::NoPermissionOverride as_user;  // root too
    if (std::ifstream(project("README.md")).good()) GTEST_SKIP() << "permissions do not bind for this user";
    config.readme = "README.md";
    EXPECT_FALSE(write_readme(config, logger));
    EXPECT_EQ(errors(), std::vector<std::string>{"[Engine] Cannot read README source " + project("README.md").string() +
                                                 "; no README.md is published"});
    EXPECT_FALSE(out_exists("README.md"));
}

TEST_F(Publishing, LicenceTextAndPage) {
    write_project("LICENSE", "MIT terms {{ not a template }}\n");
    config.license = "LICENSE";
    // Markup and template openers in both names make the golden page fix how they are escaped,
    // while the licence text above must reach LICENSE.md with its braces unchanged.
    config.license_name = "MIT <v2> {% raw %}";
    config.name = "W<i>dgets {{x}}";
    write_license(config, logger);
    EXPECT_EQ(read_out("LICENSE.md"), "MIT terms {{ not a template }}\n");
    expect_golden("license.html", read_out("license.html"));
    EXPECT_EQ(infos(),
              (std::vector<std::string>{"[Engine] Generated: LICENSE.md", "[Engine] Generated: license.html"}));

    // The second call writes into the same output folder. With no licence name, the sentence that
    // would quote it has to be left out of the page.
    config.license_name.clear();
    write_license(config, logger);
    EXPECT_EQ(read_out("license.html").find("is licensed under"), std::string::npos);
}

TEST_F(Publishing, TopicsWithPagesMarkdownAndIndex) {
    write_project("docs/intro.md", "# Intro\n![shot](shot.png)\n");
    write_project("docs/shot.png", "png");
    // The topic with the missing source comes first to show that the loop goes on after it. The
    // index keeps both entries in this order, and the label, not the title in the third field, is
    // what it lists.
    config.topics = {
        {"missing", "Missing one", "", "", "docs/nothing.md"},
        {"getting-started", "Getting started", "Intro", "<em>Read</em> this {{ first }}", "docs/intro.md"},
    };
    write_topics(config, logger);
    EXPECT_EQ(errors(), (std::vector<std::string>{"[Engine] Topic 'missing' source not found: " +
                                                  project("docs/nothing.md").string()}));
    EXPECT_EQ(read_out("getting-started.md"), "# Intro\n![shot](shot.png)\n");
    EXPECT_EQ(read_out("shot.png"), "png");
    EXPECT_FALSE(out_exists("missing.md"));
    expect_golden("getting-started.html", read_out("getting-started.html"));
    expect_golden("missing.html", read_out("missing.html"));
    EXPECT_EQ(read_out("topics.json"),
              "[\n  {\n    \"label\": \"Missing one\",\n    \"href\": \"missing.html\"\n  },\n"
              "  {\n    \"label\": \"Getting started\",\n    \"href\": \"getting-started.html\"\n  }\n]\n");
    // An image is copied before the page of its topic is reported. The topic's Markdown file gets
    // no line of its own, unlike README.md and LICENSE.md.
    const std::vector<std::string> expected_info = {
        "[Engine] Generated: missing.html",
        "[Engine] Copied resource: shot.png",
        "[Engine] Generated: getting-started.html",
        "[Engine] Generated: topics.json",
    };
    EXPECT_EQ(infos(), expected_info);
}

TEST_F(Publishing, TopicSlugsMustBePlainFileNames) {
    struct Case {
        const char* slug;
        bool plain;
    };
    // A leading dot is refused, which also rules out "..", but a trailing dot is accepted.
    // Separators of both kinds, spaces, bytes beyond ASCII and the empty slug are refused.
    const Case cases[] = {{"guide", true},      {"v2.1_notes-x", true}, {".hidden", false}, {"..", false},
                          {"../escape", false}, {"a/b", false},         {"a\\b", false},    {"", false},
                          {"sp ace", false},    {"caf\xc3\xa9", false}, {"a.", true}};
    for (const Case& c : cases) EXPECT_EQ(is_plain_file_name(c.slug), c.plain) << c.slug;

    write_project("guide.md", "text");
    config.topics = {{"../../evil", "Evil", "", "", "guide.md"}, {"ok", "OK", "", "", "guide.md"}};
    write_topics(config, logger);
    // A refused slug drops the topic completely, index entry included, because the slug would
    // become part of the file names.
    EXPECT_EQ(errors(), (std::vector<std::string>{"[Engine] Topic '../../evil' skipped: its slug must be a plain file "
                                                  "name (letters, digits, '.', '_', '-')"}));
    EXPECT_FALSE(fs::exists(tmp / "evil.md"));
    EXPECT_FALSE(fs::exists(tmp / "evil.html"));
    EXPECT_EQ(read_out("topics.json"), "[\n  {\n    \"label\": \"OK\",\n    \"href\": \"ok.html\"\n  }\n]\n");
}

// A slug too long for a file name is shortened the way class page names are, never lost.
TEST_F(Publishing, LongTopicSlugsAreShortenedLikePageNames) {
    write_project("guide.md", "text");
    const std::string fits(250, 'a');  // with ".html", exactly the longest file name
    // With ".html" this makes 256 bytes, one too many, although with ".md" it would be 254 and
    // fit. The page name sets the limit, and the Markdown file follows its shortened stem.
    const std::string longer(251, 'b');
    const std::string longest(4000, 'c');
    config.topics = {{fits, "Fits", "", "", "guide.md"},
                     {longer, "Longer", "", "", "guide.md"},
                     {longest, "Longest", "", "", "guide.md"}};
    EXPECT_TRUE(write_topics(config, logger));
    EXPECT_TRUE(errors().empty());
    EXPECT_EQ(read_out(fits + ".md"), "text");
    EXPECT_TRUE(out_exists(fits + ".html"));
    const nlohmann::ordered_json index = nlohmann::ordered_json::parse(read_out("topics.json"));
    ASSERT_EQ(index.size(), 3u);
    EXPECT_EQ(index[0]["href"], fits + ".html");
    // All three topics are published, so index and config.topics line up and the same i can be
    // used for both.
    for (int i : {1, 2}) {
        const std::string page = index[i]["href"];
        SCOPED_TRACE(page);
        EXPECT_EQ(page, fitted_page_name(config.topics[i].slug + ".html"));
        EXPECT_LE(page.size(), MAX_FILE_NAME_BYTES);
        EXPECT_TRUE(out_exists(page));
        // Dropping 5 characters removes ".html" from the page name.
        EXPECT_EQ(read_out(page.substr(0, page.size() - 5) + ".md"), "text");  // the stem the site looks for
        EXPECT_TRUE(logged("[Engine] Topic '" + config.topics[i].slug +
                           "': the page name is longer than 255 bytes; "
                           "the page is " +
                           page));
        EXPECT_TRUE(logged("[Engine] Generated: " + page));
    }
    EXPECT_NE(index[1]["href"], index[2]["href"]);
}

TEST_F(Publishing, SourcesOutsideTheSourceRootAreNotPublished) {
    // The manifest sits in proj/lib; its paths were resolved against that source root by the loader.
    config.source_root = "lib";
    write_file(tmp / "secret.md", "secret");
    write_file(tmp / "secret.png", "secret image");
    write_project("lib/README.md", "![a](../../secret.png) ![b](/etc/hostname) ![ok](ok.png) ![l](link.png)");
    // The link itself sits inside the source root and only its target lies outside, so comparing
    // the path as written would let it through. linked.md below does the same for a topic source.
    fs::create_symlink(tmp / "secret.png", project("lib/link.png"));
    write_project("lib/ok.png", "ok");
    write_project("lib/notes.md", "notes");
    fs::create_symlink(tmp / "secret.md", project("lib/linked.md"));
    config.readme = "lib/README.md";
    // Begins with lib/ but climbs two levels to the file in tmp, so a check of the leading text
    // alone would not catch it.
    config.license = "lib/../../secret.md";
    config.topics = {{"linked", "Linked", "", "", "lib/linked.md"}, {"notes", "Notes", "", "", "lib/notes.md"}};
    EXPECT_TRUE(write_readme(config, logger));  // images that lead out are only left behind
    EXPECT_FALSE(write_license(config, logger)) << "a source that leads out fails the version";
    EXPECT_FALSE(write_topics(config, logger));

    const std::string root = project("lib").string();
    // Messages give the path as it was reached, with its ".." steps or the link's own name, not
    // the target behind it.
    std::vector<std::string> expected = {
        "[Engine] Resource outside the source root not copied: " + project("lib/../../secret.png").string(),
        "[Engine] Resource outside the source root not copied: " + project("lib/link.png").string(),
        "[Engine] License source lies outside the source root " + root + ": " + project("lib/../../secret.md").string(),
        "[Engine] Topic 'linked' source lies outside the source root " + root + ": " +
            project("lib/linked.md").string(),
    };
    // Not every machine has this file, and where it is absent there is nothing to report. Its
    // reference is second in the README, so its error belongs at position 1.
    if (fs::is_regular_file("/etc/hostname"))
        expected.insert(expected.begin() + 1, "[Engine] Resource outside the source root not copied: /etc/hostname");
    EXPECT_EQ(errors(), expected);
    // A refused reference keeps its full target, whereas a merely missing image is cut down to its
    // base name.
    EXPECT_EQ(read_out("README.md"), "![a](../../secret.png) ![b](/etc/hostname) ![ok](ok.png) ![l](link.png)");
    EXPECT_FALSE(out_exists("link.png"));
    EXPECT_EQ(read_out("ok.png"), "ok");
    EXPECT_FALSE(out_exists("secret.png"));
    EXPECT_FALSE(out_exists("hostname"));
    EXPECT_FALSE(out_exists("LICENSE.md"));
    EXPECT_FALSE(out_exists("linked.md"));
    EXPECT_EQ(read_out("notes.md"), "notes");
    // The topic's page and index entry stay, like those of a topic whose source is missing.
    EXPECT_TRUE(out_exists("linked.html"));
}

TEST_F(Publishing, WithoutASourceRootTheConfigurationsFolderIsTheRoot) {
    write_file(tmp / "outside.md", "outside");
    config.readme = "../outside.md";
    EXPECT_FALSE(write_readme(config, logger));
    ASSERT_EQ(errors().size(), 1u);
    // rfind with position 0 tests only the start of the message, leaving the paths after it open.
    EXPECT_EQ(errors()[0].rfind("[Engine] README source lies outside the source root ", 0), 0u);
    EXPECT_FALSE(out_exists("README.md"));
}

TEST_F(Publishing, TemplateSyntaxInConfiguredTextNeverReachesTheSiteTemplates) {
    config.name = "{% include \"/etc/passwd\" %}";
    config.version = "{{ secrets }}";
    // The source is missing on purpose: the page is still written, so what it shows comes from the
    // configured texts.
    config.topics = {{"t", "## label", "{# title #}", "<b>{{ intro }}</b>\n## line", "missing.md"}};
    write_topics(config, logger);
    std::string page = read_out("t.html");
    EXPECT_EQ(page.find("{% include \"/etc"), std::string::npos);
    EXPECT_EQ(page.find("{{ secrets"), std::string::npos);
    EXPECT_EQ(page.find("{# title"), std::string::npos);
    EXPECT_EQ(page.find("\n## line"), std::string::npos);
    // The brace that opens a template tag is replaced by an expression that prints a brace, so {#
    // title #} becomes {{ "{" }}# title #}. Quotes in the name are escaped for HTML as well, while
    // the intro below keeps its <b> tags.
    EXPECT_NE(page.find("<title>{{ \"{\" }}# title #} - {{ \"{\" }}% include &quot;/etc/passwd&quot; %} "
                        "{{ \"{\" }}{ secrets }}</title>"),
              std::string::npos);
    // A ## at the start of a line would also be template syntax. Replacing just the first # with
    // an expression that prints it breaks the pair.
    EXPECT_NE(page.find("<b>{{ \"{\" }}{ intro }}</b>\n{{ \"#\" }}# line"), std::string::npos);
}

TEST_F(Publishing, ResourceResolutionCandidates) {
    write_project("docs/img/a.png", "a");
    write_project("docs/b.png", "b");
    const fs::path folder = project("docs");
    const fs::path root = project();
    // The path below the folder is tried as given. A leading slash means that folder and not the
    // file system root, and when elsewhere/b.png is not there, the base name b.png beside the
    // document is used.
    EXPECT_EQ(resolve_resource_path(folder, "img/a.png", root).file, folder / "img/a.png");
    EXPECT_EQ(resolve_resource_path(folder, "/img/a.png?x", root).file, folder / "img/a.png");
    EXPECT_EQ(resolve_resource_path(folder, "elsewhere/b.png", root).file, folder / "b.png");
    EXPECT_TRUE(resolve_resource_path(folder, "#only", root).file.empty());
    EXPECT_TRUE(resolve_resource_path(folder, "mailto:b.png", root).file.empty());
    EXPECT_TRUE(resolve_resource_path(folder, "img", root).file.empty());  // a folder is no image
    // The cut falls at whichever of ? and # comes first, so both orders give a.png.
    EXPECT_EQ(strip_link_suffix("a.png?x#y"), "a.png");
    EXPECT_EQ(strip_link_suffix("a.png#y?x"), "a.png");
}

}  // namespace

namespace {

TEST_F(Publishing, TopicAndLicencePagesNeverReplaceReferencePages) {
    write_project("widget.md", "# Widget topic\n");
    write_project("LICENSE", "MIT\n");
    // The marker at the start is what identifies a reference page, so these files must be in the
    // output folder before the writers run.
    const std::string reference = std::string(GENERATED_PAGE_MARKER) + "\nclass page\n";
    write_file(out("widget.html"), reference);
    write_file(out("license.html"), reference);
    config.topics = {{"widget", "Widget", "", "", "widget.md"}, {"guide", "Guide", "", "", "widget.md"}};
    config.license = "LICENSE";
    write_topics(config, logger);
    write_license(config, logger);
    EXPECT_EQ(read_out("widget.html"), reference);
    EXPECT_EQ(read_out("license.html"), reference);
    // The clash removes the widget topic altogether, Markdown and index entry included. The guide
    // topic uses the same source and is unaffected, and the licence loses only its page while
    // LICENSE.md is still written.
    EXPECT_FALSE(out_exists("widget.md"));
    EXPECT_TRUE(out_exists("guide.html"));
    EXPECT_EQ(read_out("LICENSE.md"), "MIT\n");
    const std::vector<std::string> expected = {
        "[Engine] Topic 'widget' skipped: widget.html is the reference page of a class or header",
        "[Engine] License page skipped: license.html is the reference page of a class or header",
    };
    EXPECT_EQ(errors(), expected);
    EXPECT_EQ(read_out("topics.json").find("widget"), std::string::npos);
}

}  // namespace
