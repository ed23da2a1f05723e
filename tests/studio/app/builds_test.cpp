// The two Build panels on the real layouts with a recording process hook: porcelain lines as they are
// shown, how a run ends, one build at a time across both frames, the pending gate, the Output buttons.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "build_fixture.h"
#include "common/executable_path.h"
#include "studio/app/builds.h"
#include "studio/app/field_edits.h"
#include "studio/app/versions.h"

using namespace Quillmark;
namespace fs = std::filesystem;

namespace {

// The model runs inside the test program, so "beside this executable" means the test's own folder.
// Each panel puts its own "[Site] " or "[Build] " in front, which the cases add.
const std::string NOT_RUN = "Error: quillmark-cli did not run (expected beside this executable: " +
                            (executable_dir() / "quillmark-cli").string() + ").";

}  // namespace

// Sends each line through both panels between two plain ones. Only "I", "E" and "A" followed by a
// tab lose their prefix; a line of another shape, such as "Iplain" or "X" with a tab, is shown as
// it came. "A" lines need the Advanced box, and an "O" line is taken out of the site's log but
// stays in the project's.
TEST(Builds, PorcelainLinesAsEachPanelShowsThem) {
    struct Case {
        std::string line;
        bool advanced;
        std::optional<std::string> site, project;  // what the panel shows of the line; nothing: dropped
    } cases[] = {
        {"I\t[Site] Copied 3 files", false, "[Site] Copied 3 files", "[Site] Copied 3 files"},
        {"E\tError: no such file", false, "Error: no such file", "Error: no such file"},
        {"A\t[Engine] Parsing a.h", false, std::nullopt, std::nullopt},
        {"A\t[Engine] Parsing a.h", true, "[Engine] Parsing a.h", "[Engine] Parsing a.h"},
        {"O\t/srv/out", false, std::nullopt, "O\t/srv/out"},
        {"X\tnew kind", false, "X\tnew kind", "X\tnew kind"},
        {"R\t1.2\t1.2.0", false, "R\t1.2\t1.2.0", "R\t1.2\t1.2.0"},
        {"I", false, "I", "I"},
        {"Iplain", false, "Iplain", "Iplain"},
        {"I\t", false, "", ""},
        {"", false, "", ""},
    };
    apptest::BuildBench b(R"({"format": 1, "slug": "lib"})");
    // The project needs a pending version, or its Build button would refuse the click.
    b.open_project({apptest::version_line("1.2", "1.2.0", "pending")});
    b.open_site();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        for (const bool site : {true, false}) {
            if (site) {
                b.open_site();
                b.m.app.set_checked(SITE_ADVANCED_CHECKBOX, c.advanced);
                b.m.click(SITE_BUILD_BUTTON);
            } else {
                // Reopened with a fresh pending listing for each case: the listing after the
                // previous build was answered with no rows, which leaves nothing to build.
                b.open_project({apptest::version_line("1.2", "1.2.0", "pending")});
                b.m.app.set_checked(PROJECT_ADVANCED_CHECKBOX, c.advanced);
                b.m.click(PROJECT_BUILD_BUTTON);
            }
            const std::optional<std::string>& shown = site ? c.site : c.project;
            // With Advanced on, the log opens with a line naming the configuration. The advanced
            // "A" case on the site therefore reads "[Site] Config: ...", "before", "[Engine]
            // Parsing a.h", "after", a blank line and "=== Build Complete ===".
            std::string expected =
                c.advanced ? (site ? "[Site] Config: " + b.site : "[Build] Config: " + b.project) + "\n" : "";
            const bool error = c.line.rfind("E\t", 0) == 0;
            // The neighbours tell a dropped line from an empty one: no value puts "after" straight
            // below "before", while an empty string leaves a blank line between them. An "E" line
            // raises the error count in the ending even though the exit code is 0.
            expected += "before\n" + (shown ? *shown + "\n" : "") + "after\n\n=== Build Complete" +
                        (error ? ", 1 error ===" : " ===");
            b.answer({"I\tbefore", c.line, "I\tafter"}, 0);
            const std::string& log = site ? b.m.c->build.log : b.m.c->project.build_log;
            EXPECT_EQ(log, expected);
            EXPECT_EQ(b.m.text(site ? SITE_OUTPUT_EDITOR : PROJECT_OUTPUT_EDITOR), log);
            if (!site) b.answer({}, 0);  // the listing after the build
        }
    }
    // A later "O" line replaces the folder.
    b.open_site();
    b.m.click(SITE_BUILD_BUTTON);
    b.answer({"O\t/srv/one", "O\t/srv/two"}, 0);
    EXPECT_EQ(b.m.c->build.output_dir, "/srv/two");
}

// The exit code alone decides between Complete and Failed, and the number of "E" lines is added to
// it: code 2 with one such line gives "Failed with 1 error.", code 0 with two gives "=== Build
// Complete, 2 errors ===". Code -1 stands for a program that did not start, which the log
// explains. With no lines at all, the ending has no blank line above it.
TEST(Builds, HowARunEndsInTheLog) {
    struct Case {
        int code;
        std::vector<std::string> lines;
        std::string site_log, project_log;
        std::string result;  // the line under the log; empty: hidden
    } cases[] = {
        {1, {}, "=== Build Failed ===", "=== Build Failed ===", "Failed."},
        {0, {}, "=== Build Complete ===", "=== Build Complete ===", ""},
        {-1,
         {},
         "[Site] " + NOT_RUN + "\n\n=== Build Failed ===",
         "[Build] " + NOT_RUN + "\n\n=== Build Failed ===",
         "Failed."},
        {2,
         {"E\tError: bad config"},
         "Error: bad config\n\n=== Build Failed ===",
         "Error: bad config\n\n=== Build Failed ===",
         "Failed with 1 error."},
        // A run that went on past its errors ends with their count.
        {0,
         {"E\t[Site] Project skipped: bad slug", "I\tok", "E\tsecond"},
         "[Site] Project skipped: bad slug\nok\nsecond\n\n=== Build Complete, 2 errors ===",
         "[Site] Project skipped: bad slug\nok\nsecond\n\n=== Build Complete, 2 errors ===",
         "Finished with 2 errors: the lines above say what was left out."},
    };
    // One bench serves all the cases, so each build must also clear what the last one left: the
    // second case expects no result line right after the first showed "Failed.".
    apptest::BuildBench b;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        b.open_site();
        b.m.click(SITE_BUILD_BUTTON);
        // Read before the answer, while the build is still the last recorded run.
        EXPECT_EQ(b.last().argv, (std::vector<std::string>{"quillmark-cli", "site", "build", b.site, "--porcelain"}));
        b.answer(c.lines, c.code);
        EXPECT_EQ(b.m.text(SITE_OUTPUT_EDITOR), c.site_log);
        EXPECT_EQ(b.m.hidden(SITE_BUILD_RESULT), c.result.empty());
        if (!c.result.empty()) {
            EXPECT_EQ(b.m.text(SITE_BUILD_RESULT), c.result);
        }
        EXPECT_FALSE(b.m.c->build.running);
        EXPECT_FALSE(b.m.has_state(SITE_BUILD_BUTTON, "Disabled"));

        b.open_project({apptest::version_line("1.2", "1.2.0", "pending")});
        b.m.click(PROJECT_BUILD_BUTTON);
        // Has to come before the answer: the build's exit records a listing, and last() would then
        // return that one.
        EXPECT_EQ(b.last().argv, (std::vector<std::string>{"quillmark-cli", "build", b.project, "--porcelain"}));
        b.answer(c.lines, c.code);
        EXPECT_EQ(b.m.text(PROJECT_OUTPUT_EDITOR), c.project_log);
        EXPECT_EQ(b.m.hidden(PROJECT_BUILD_RESULT), c.result.empty());
        EXPECT_FALSE(b.m.c->build.running);
        // The listing after every project build; the button waits for it.
        EXPECT_EQ(b.last().argv, (std::vector<std::string>{"quillmark-cli", "versions", b.project, "--porcelain"}));
        // No build is running any more, yet the old rows may be out of date, so the button stays
        // Disabled until the new listing is in.
        EXPECT_TRUE(b.m.has_state(PROJECT_BUILD_BUTTON, "Disabled"));
        // The listing now reports the version as complete. The button stays Disabled for another
        // reason than before: nothing is left to build.
        b.answer({apptest::version_line("1.2", "1.2.0", "complete")}, 0);
        EXPECT_EQ(b.m.text(PROJECT_BUILD_BUTTON + "/Label"), "Nothing Pending");
        EXPECT_TRUE(b.m.has_state(PROJECT_BUILD_BUTTON, "Disabled"));
    }

    // Without a process service the run ends inside the click.
    b.m.app.process_handler = nullptr;
    b.open_site();
    b.m.click(SITE_BUILD_BUTTON);
    // The same text as for exit code -1, so a missing process service and a program that fails to
    // start look alike to the user.
    EXPECT_EQ(b.m.text(SITE_OUTPUT_EDITOR), "[Site] " + NOT_RUN + "\n\n=== Build Failed ===");
    EXPECT_FALSE(b.m.c->build.running);
    EXPECT_FALSE(b.m.has_state(SITE_BUILD_BUTTON, "Disabled"));
}

// Both frames share one running flag. The test starts a build in one frame, tries the other, and
// ends the build while the other frame is showing.
TEST(Builds, OneBuildAtATimeAcrossBothFrames) {
    apptest::BuildBench b;
    b.open_project({apptest::version_line("1.2", "1.2.0", "pending")});
    EXPECT_EQ(b.m.text(PROJECT_BUILD_BUTTON + "/Label"), "Build 1 Pending");
    EXPECT_FALSE(b.m.has_state(PROJECT_BUILD_BUTTON, "Disabled"));

    b.open_site();
    b.m.click(SITE_BUILD_BUTTON);
    // The index is kept because the project opened below records its own listing, after which this
    // build is no longer the last run.
    const std::size_t site_run = b.m.processes.size() - 1;
    EXPECT_TRUE(b.m.has_state(SITE_BUILD_BUTTON, "Disabled"));
    b.m.click(SITE_BUILD_BUTTON);
    // The refusal is seen in the number of runs: still only the one that was started.
    EXPECT_EQ(b.m.processes.size(), site_run + 1);

    // The project shown meanwhile: its listing ends during the site build and the button stays Disabled,
    // and its clicks are refused.
    b.open_project({apptest::version_line("1.2", "1.2.0", "pending")});
    EXPECT_TRUE(b.m.has_state(PROJECT_BUILD_BUTTON, "Disabled"));
    // The label follows the listing and the "Disabled" state follows the running build as well, so
    // the button can name a pending version and still refuse clicks.
    EXPECT_EQ(b.m.text(PROJECT_BUILD_BUTTON + "/Label"), "Build 1 Pending");
    const std::size_t runs = b.m.processes.size();
    b.m.click(PROJECT_BUILD_BUTTON);
    EXPECT_EQ(b.m.processes.size(), runs);

    // The site build's end gives both buttons their states back.
    b.answer({"I\tdone"}, 0, site_run);
    // Checked with the project frame showing: the end of a build updates the buttons of both
    // frames, not only those of the frame it started in.
    EXPECT_FALSE(b.m.has_state(SITE_BUILD_BUTTON, "Disabled"));
    EXPECT_FALSE(b.m.has_state(PROJECT_BUILD_BUTTON, "Disabled"));

    // A project build refuses the site's Build button, which itself shows no "Disabled".
    b.m.click(PROJECT_BUILD_BUTTON);
    const std::size_t project_run = b.m.processes.size() - 1;
    b.open_site();
    EXPECT_FALSE(b.m.has_state(SITE_BUILD_BUTTON, "Disabled"));
    b.m.click(SITE_BUILD_BUTTON);
    // Opening the site recorded no run of its own, so the project build is still the last one and
    // the click added nothing.
    EXPECT_EQ(b.m.processes.size(), project_run + 1);
    b.answer({}, 0, project_run);
    // The project build ends while the site is showing and must still clear the shared flag, or no
    // further build could start.
    EXPECT_FALSE(b.m.c->build.running);
}

TEST(Builds, TheProjectBuildWaitsForAPendingVersion) {
    apptest::BuildBench b;
    b.open_project({apptest::version_line("1.1", "1.1.0", "complete", "1", "latest")});
    EXPECT_EQ(b.m.text(PROJECT_BUILD_BUTTON + "/Label"), "Nothing Pending");
    EXPECT_TRUE(b.m.has_state(PROJECT_BUILD_BUTTON, "Disabled"));
    const std::size_t runs = b.m.processes.size();
    b.m.click(PROJECT_BUILD_BUTTON);
    // The click is dispatched even to a Disabled button, so it is the handler that has to turn it
    // down.
    EXPECT_EQ(b.m.processes.size(), runs);

    // Two of these three rows are pending, and only those are counted: "Build 2 Pending".
    b.relist({apptest::version_line("1.0", "1.0.1", "pending"), apptest::version_line("1.1", "1.1.0", "complete"),
              apptest::version_line("1.2", "1.2.0", "pending")});
    EXPECT_EQ(b.m.text(PROJECT_BUILD_BUTTON + "/Label"), "Build 2 Pending");

    // A pending field edit reaches the file before the build starts.
    record_config_edit(b.m.c, "/tagline", "Fast");
    // The test never advances the clock, so no timer can have saved the edit: the click itself has
    // to write it out. Otherwise quillmark-cli, which reads the file, would build from the old
    // text.
    b.m.click(PROJECT_BUILD_BUTTON);
    EXPECT_NE(b.project_file().find("\"tagline\": \"Fast\""), std::string::npos);
    EXPECT_TRUE(b.m.has_state(PROJECT_BUILD_BUTTON, "Disabled"));
    // The run has not been answered yet, so the log is still empty.
    EXPECT_EQ(b.m.text(PROJECT_OUTPUT_EDITOR), "");
}

TEST(Builds, OutputButtonsOpenOnlyExistingFolders) {
    apptest::BuildBench b;
    b.open_site();
    b.m.click(SITE_OUTPUT_BUTTON);  // before the first build
    // The space, "#", "?" and "%" in the name each mean something else in an address, so they show
    // whether the path is escaped before it is opened.
    const fs::path out = b.dir / "site/out #1?50% done";
    b.m.click(SITE_BUILD_BUTTON);
    b.answer({"O\t" + out.string()}, 0);
    b.m.click(SITE_OUTPUT_BUTTON);  // not made yet
    // Neither click opened anything: first there was no output folder known, then the reported one
    // did not exist.
    EXPECT_TRUE(b.m.opened.empty());
    fs::create_directories(out);
    b.m.click(SITE_OUTPUT_BUTTON);
    ASSERT_EQ(b.m.opened.size(), 1u);
    EXPECT_EQ(b.m.opened[0], file_url(out));
    // The check above uses file_url() on both sides, so a mistake in it would cancel out. This one
    // spells the escapes out: %20 for the space, %23 for "#", %3F for "?" and %25 for "%".
    EXPECT_NE(b.m.opened[0].find("/out%20%231%3F50%25%20done"), std::string::npos) << b.m.opened[0];
    testsupport::write_file(b.dir / "site/a-file", "x");
    b.m.click(SITE_BUILD_BUTTON);
    b.answer({"O\t" + (b.dir / "site/a-file").string()}, 0);
    b.m.click(SITE_OUTPUT_BUTTON);  // a file, not a folder
    // The count stays at 1: the path exists, but the button asks for a folder.
    EXPECT_EQ(b.m.opened.size(), 1u);

    // The project's button needs no build: it goes to the versions folder beside the project file,
    // and does nothing until that folder is there.
    b.open_project();
    b.m.click(PROJECT_OUTPUT_BUTTON);
    EXPECT_EQ(b.m.opened.size(), 1u);
    fs::create_directories(b.versions_folder());
    b.m.click(PROJECT_OUTPUT_BUTTON);
    ASSERT_EQ(b.m.opened.size(), 2u);
    EXPECT_EQ(b.m.opened[1], "file://" + fs::canonical(b.versions_folder()).generic_string());
}

// Slashes, letters, digits and ":", "~", "_", "-" and "." stay as they are; everything else in
// these cases is escaped byte by byte in upper-case hex. The accented letter is two bytes in
// UTF-8, C3 and A9, and so becomes %C3%A9.
TEST(Builds, FileAddresses) {
    struct Case {
        const char* path;
        const char* url;
    } cases[] = {
        {"/srv/site/output", "file:///srv/site/output"},
        {"/srv/a b/#?%", "file:///srv/a%20b/%23%3F%25"},
        {"/srv/caf\xc3\xa9", "file:///srv/caf%C3%A9"},
        {"/srv/x:y~z_1-2.3", "file:///srv/x:y~z_1-2.3"},
    };
    for (const Case& c : cases) EXPECT_EQ(file_url(c.path), c.url);
}
