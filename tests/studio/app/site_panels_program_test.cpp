// The site frame through the real program, offscreen, driven by its screenshot automation: each run
// opens a fresh copy of a site, types and clicks as a user would, and quits; the files tell the rest.
#include <gtest/gtest.h>

#include <filesystem>

#include "common/json_io.h"
#include "tests/support/test_support.h"

namespace {

namespace fs = std::filesystem;
using Quillmark::ordered_json;

// quillmark on one configuration, offscreen, with private settings; the clicks run after the first shot.
testsupport::RunResult run_quillmark(const testsupport::TempDir& dir, const fs::path& config,
                                     const std::string& clicks) {
    // The home folder lies inside the test's own temporary folder, so two runs with different
    // folders share no settings. The runtime folder has to exist before the next step, because
    // fs::permissions throws on a missing path.
    fs::create_directories(dir / "home/config");
    fs::create_directories(dir / "home/runtime");
    // The XDG rules want the runtime folder open to its owner alone. Without a further option
    // fs::permissions replaces the old bits, so group and others lose what the umask had left
    // them.
    fs::permissions(dir / "home/runtime", fs::perms::owner_all);
    testsupport::RunOptions options;
    options.time_limit_seconds = 60;  // a run left waiting fails its test, long before CTest's limit
    // Qt's offscreen platform needs no display server, so the windows also come up on a machine
    // without a screen.
    options.env["QT_QPA_PLATFORM"] = "offscreen";
    options.env["HOME"] = (dir / "home").string();
    options.env["XDG_CONFIG_HOME"] = (dir / "home/config").string();
    options.env["XDG_RUNTIME_DIR"] = (dir / "home/runtime").string();
    // These get no value at all, which is different from an empty string, so that a theme, a
    // window size or a delay set in the shell running the tests does not steer the run.
    for (const char* name : {"LUMORA_THEME", "LUMORA_THEME_DIR", "LUMORA_WIDTH", "LUMORA_HEIGHT", "LUMORA_SHOT_DELAY",
                             "LUMORA_SHOT2_DELAY", "LUMORA_CLICK_DELAY", "QUILLMARK_DEV_OPEN"})
        options.env[name] = std::nullopt;
    options.env["LUMORA_SHOT"] = (dir / "first.png").string();
    // More than a picture: the tests about closing look for last.png to tell whether the
    // automation came to its end or the window's close ended the run before it.
    options.env["LUMORA_SHOT2"] = (dir / "last.png").string();
    options.env["LUMORA_CLICK"] = clicks;
    // The configuration is the program's one argument and must have been written by the caller.
    // The result carries the exit code and the error text, which the tests check before they trust
    // the files.
    return testsupport::run_program({testsupport::built_program("quillmark"), config.string()}, options);
}

// Has no "format" key and holds the logo height as a number, so a test can see the key being added
// and the number giving way to the typed text.
const char* OLD = R"({"title": "Old", "branding": {"logo_height": 28}, "projects": []})";

}  // namespace

// No step saves or closes anything here: the three edits have to be on disk once the automation
// has ended the program.
TEST(SitePanelsProgram, TheWebsiteFormWritesItsKeys) {
    testsupport::TempDir dir;
    testsupport::write_file(dir / "site/.quillmark-site", OLD);
    // Steps are separated by commas and run from left to right. A path followed by = and a text
    // types that text, a bare path is clicked, and the path may leave out its leading parts, as
    // "Logo Height Field" does.
    const testsupport::RunResult r = run_quillmark(
        dir, dir / "site/.quillmark-site", "Site Form/Title Field=Renamed,Logo Height Field=40px,Tab Text Field=Docs");
    ASSERT_EQ(r.code, 0) << r.err;
    const std::string text = testsupport::read_file(dir / "site/.quillmark-site");
    // Has to stop the test, because back() on an empty string is undefined behaviour.
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.back(), '\n');
    // ordered_json keeps the keys in the order of the file. The default json type would sort them,
    // and the order checked below would mean nothing.
    const ordered_json config = ordered_json::parse(text);
    std::vector<std::string> keys;
    for (const auto& [key, value] : config.items()) keys.push_back(key);
    // The missing "format" is put in front, the other keys keep their places, and the empty
    // "projects" list is not dropped.
    EXPECT_EQ(keys, (std::vector<std::string>{"format", "title", "branding", "projects"}));
    EXPECT_EQ(config["format"], 1);
    EXPECT_EQ(config["title"], "Renamed");
    // The number 28 has become the string "40px", unit included, and the new key follows the one
    // that was there.
    EXPECT_EQ(config["branding"].dump(), R"({"logo_height":"40px","tab_text":"Docs"})");
}

// Both dialogs start from OLD, whose title "Old" comes back in the title made for the policy.
TEST(SitePanelsProgram, AddSocialAndAddPolicyDialogs) {
    struct Case {
        std::string clicks;
        std::function<void(const testsupport::TempDir&, const ordered_json&)> check;
    } cases[] = {
        {"Socials Tab,Add Social Button,Label Editor=Mastodon,URL Editor=https://example.invalid/@me,External Checkbox,"
         "Actions/Create Button",
         [](const testsupport::TempDir&, const ordered_json& config) {
             // The entry holds just the label and the URL: the click on External Checkbox leaves
             // no key of its own.
             EXPECT_EQ(config["socials"].dump(), R"([{"label":"Mastodon","url":"https://example.invalid/@me"}])");
         }},
        {"Policies Tab,Selector Row/Add Button,Name Editor=Privacy Policy,Actions/Create Button",
         [](const testsupport::TempDir& dir, const ordered_json& config) {
             // One typed name gives four values: "Privacy Policy" becomes the slug privacy-policy,
             // the title gets " - " and the site's title appended, and the file is named after the
             // slug.
             EXPECT_EQ(config["policies"].dump(),
                       R"([{"slug":"privacy-policy","name":"Privacy Policy",)"
                       R"("title":"Privacy Policy - Old","file":"policies/privacy-policy.md"}])");
             // Creating a policy also adds its footer link, whose address is the slug between "/"
             // and ".html".
             EXPECT_EQ(config["footer_links"].dump(), R"([{"label":"Privacy Policy","href":"/privacy-policy.html"}])");
             // The path in "file" counts from the folder of the configuration, and the new file
             // starts with the name as its heading.
             EXPECT_EQ(testsupport::read_file(dir / "site/policies/privacy-policy.md"), "# Privacy Policy\n");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clicks);
        // A new folder for each case, so the social link of the first cannot turn up in the
        // second.
        testsupport::TempDir dir;
        testsupport::write_file(dir / "site/.quillmark-site", OLD);
        const testsupport::RunResult r = run_quillmark(dir, dir / "site/.quillmark-site", c.clicks);
        ASSERT_EQ(r.code, 0) << r.err;
        c.check(dir, ordered_json::parse(testsupport::read_file(dir / "site/.quillmark-site")));
    }
}

// The demo site, edited through the program, still builds strictly, and its pages show the edits.
TEST(SitePanelsProgram, TheEditedDemoSiteBuilds) {
    testsupport::TempDir dir;
    testsupport::RunOptions demo;
    // Two steps up from the program lead to the build folder: build/bin/quillmark would give
    // build.
    demo.env["QUILLMARK_BUILD_DIR"] =
        fs::path(testsupport::built_program("quillmark")).parent_path().parent_path().string();
    demo.env["QUILLMARK_DEMO_DIR"] = (dir / "demo").string();
    const testsupport::RunResult made =
        testsupport::run_program({"bash", std::string(QUILLMARK_SOURCE_DIR) + "/scripts/demo", "--no-build"}, demo);
    // Everything below works on the site this script makes, so a failure ends the test here and
    // shows both output streams.
    ASSERT_EQ(made.code, 0) << made.out << made.err;
    const fs::path site = dir / "demo/site";

    // The order counts: the site's title is typed before the policy is created, since the policy's
    // own title is built from it and is looked for in the built page. The two Add Buttons are told
    // apart by the longer paths in front of them.
    const testsupport::RunResult r = run_quillmark(
        dir, site / ".quillmark-site",
        "Site Form/Title Field=geomkit docs,Home Layout/Layout Header/Add Button,Socials Preset,"
        "Socials Tab,Add Social Button,Label Editor=Mastodon,URL Editor=https://example.invalid/@geomkit,"
        "Actions/Create Button,Policies Tab,Selector Row/Add Button,Name Editor=Terms of Use,Actions/Create Button");
    ASSERT_EQ(r.code, 0) << r.err;
    const ordered_json config = ordered_json::parse(testsupport::read_file(site / ".quillmark-site"));
    // Without the edit on disk the build would run on the unedited demo, so the test stops here
    // instead.
    ASSERT_EQ(config["title"], "geomkit docs");

    const testsupport::RunResult built =
        testsupport::run_program({testsupport::built_program("quillmark-cli"), "site", "build", "--strict",
                                  (site / ".quillmark-site").string()});
    // Does not stop the test, so after a failed build the page checks still tell which pages are
    // there.
    EXPECT_EQ(built.code, 0) << built.out << built.err;
    // The home page has a title of its own; the other pages carry the site's.
    EXPECT_NE(testsupport::read_file(site / "output/about.html").find("<title>About - geomkit docs</title>"),
              std::string::npos);
    const std::string home = testsupport::read_file(site / "output/index.html");
    EXPECT_NE(home.find("href=\"https://example.invalid/@geomkit\""), std::string::npos);  // the socials section
    // The closing quote pins the end of the address, while its beginning stays open to a relative
    // or an absolute link.
    EXPECT_NE(home.find("terms-of-use.html\""), std::string::npos);                        // the footer link
    const std::string policy = testsupport::read_file(site / "output/terms-of-use.html");
    EXPECT_NE(policy.find("Terms of Use - geomkit docs"), std::string::npos);
    // Only the end of the heading is compared, so the h1 tag may carry attributes.
    EXPECT_NE(policy.find("Terms of Use</h1>"), std::string::npos);
}

// The window's close asks while the Text view holds unsaved text; Cancel keeps the program running to the
// automation's end (its last screenshot), Save and Discard end it at once.
TEST(SitePanelsProgram, QuittingWithUnsavedTextAsksFirst) {
    const std::string before = R"({"format": 1, "title": "Old"})";
    // Has no "format" on purpose of the comparison below: text saved from the Text view reaches
    // the file exactly as typed, while an edit in the form adds the key.
    const std::string typed = R"({"title": "Typed"})";
    struct Case {
        std::string answer;
        std::string file;
        bool ran_to_the_end;
    } cases[] = {
        {"Confirm Dialog/Cancel Button", before, true},
        {"Confirm Dialog/Save Button", typed, false},
        {"Confirm Dialog/Confirm Button", before, false},  // Discard
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        testsupport::TempDir dir;
        testsupport::write_file(dir / "site/.quillmark-site", before);
        // The typed JSON must not contain a comma, because a comma ends a step. The answer comes
        // last, as its dialog is up only after the close.
        const testsupport::RunResult r = run_quillmark(
            dir, dir / "site/.quillmark-site",
            "Site Configurator/Text View Tab,Site Configurator/Text Editor=" + typed + ",window:close," + c.answer);
        // All three answers end with code 0, whether the automation or the close ended the run.
        ASSERT_EQ(r.code, 0) << r.err;
        EXPECT_EQ(testsupport::read_file(dir / "site/.quillmark-site"), c.file);
        EXPECT_EQ(fs::exists(dir / "last.png"), c.ran_to_the_end);
    }
}

TEST(SitePanelsProgram, FieldEditsAreWrittenAtQuitWithoutAQuestion) {
    testsupport::TempDir dir;
    testsupport::write_file(dir / "site/.quillmark-site", R"({"format": 1, "title": "Old"})");
    // No answer follows the close. If a question came up, the program would stay open to the end
    // of the automation and last.png would exist.
    const testsupport::RunResult r =
        run_quillmark(dir, dir / "site/.quillmark-site", "Site Form/Title Field=Renamed,window:close");
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(testsupport::read_file(dir / "site/.quillmark-site"),
              "{\n  \"format\": 1,\n  \"title\": \"Renamed\"\n}\n");
    EXPECT_FALSE(fs::exists(dir / "last.png"));  // ended by the close
}

// A field the user cleared stays clear when the focus leaves it, and the file holds the empty text.
TEST(SitePanelsProgram, AClearedFieldStaysClear) {
    testsupport::TempDir dir;
    testsupport::write_file(dir / "site/.quillmark-site", R"({"format": 1, "title": "Old", "copyright": "(c) Me"})");
    // The first click gives the field the focus, the empty text after = clears it, and the click
    // on the title takes the focus away, which is the moment the old text could come back.
    const testsupport::RunResult r =
        run_quillmark(dir, dir / "site/.quillmark-site",
                      "Site Form/Copyright Field,Site Form/Copyright Field=,Site Form/Title Field");
    ASSERT_EQ(r.code, 0) << r.err;
    // The cleared field keeps its key with an empty string; the key is not removed.
    EXPECT_EQ(testsupport::read_file(dir / "site/.quillmark-site"),
              "{\n  \"format\": 1,\n  \"title\": \"Old\",\n  \"copyright\": \"\"\n}\n");
}

// Refused texts save nothing: the file keeps its bytes.
TEST(SitePanelsProgram, RefusedTextsLeaveTheFileAsItWas) {
    struct Case {
        // The file is part of the case because the second one opens a project instead of a site.
        std::string file, config, clicks;
    } cases[] = {
        {"site/.quillmark-site", R"({"format": 1, "title": "Old", "branding": {"logo_height": "28"}})",
         "Heights Row/Logo Height Field=6,Heights Row/Logo Height Field=60"},
        {"site/lib/.quillmark-project", R"({"format": 1, "slug": "geomkit", "name": "Geom Kit"})",
         "Project Form/Slug Field=geom kit"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clicks);
        testsupport::TempDir dir;
        testsupport::write_file(dir / c.file, c.config);
        const testsupport::RunResult r = run_quillmark(dir, dir / c.file, c.clicks);
        ASSERT_EQ(r.code, 0) << r.err;
        // Compares raw bytes, not parsed values: even a save with the same values would show,
        // since the program writes indented JSON and these texts are on one line.
        EXPECT_EQ(testsupport::read_file(dir / c.file), c.config);
    }
}
