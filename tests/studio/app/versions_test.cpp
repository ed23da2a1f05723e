// The Versions panel on the real layouts with a recording process hook: rows read from "R" lines, the
// list entries and states, messages, the Include and Supported checkboxes and what they write or delete,
// listings that end too late, and a process hook that answers inside the start call.
#include <gtest/gtest.h>

#include <filesystem>

#include "build_fixture.h"
#include "common/executable_path.h"
#include "studio/app/builds.h"
#include "studio/app/versions.h"

using namespace Quillmark;
namespace fs = std::filesystem;

namespace {

using apptest::version_line;

const std::string CONFIRM = "App/Confirm Dialog";

// The number is a row's place in the last listing, counted from zero, and not a version. After a
// new listing the same path can therefore stand for another version.
std::string include_box(std::size_t n) { return version_row_path(n) + "/Include Cell/Include Checkbox"; }
std::string supported_box(std::size_t n) { return version_row_path(n) + "/Supported Cell/Supported Checkbox"; }

// A click as the window gives it: the tree knows its checkboxes, whose "Checked" the click toggles first.
void click_box(apptest::AppModel& m, const std::string& path) {
    // The render comes first so that the rows of the latest listing are in the tree when the click
    // looks for them. The last test calls m.click directly where it wants a row that is already
    // gone.
    m.app.render();
    m.click(path);
}

}  // namespace

TEST(Versions, RowsFromRLines) {
    // Six fields must follow the "R", so one more or one fewer refuses the whole line. Included
    // needs exactly "1", which is why "yes" reads as false. Supported works the other way round:
    // "no" still counts as supported and "0" does not, while "latest" sets both supported and
    // latest.
    struct Case {
        std::string line;
        bool row;
        VersionRowUi expected;
    } cases[] = {
        {"R\t1.2\t1.2.4\t2024-05-01\tpending\t1\t0",
         true,
         {"1.2", "1.2.4", "2024-05-01", "pending", true, false, false}},
        {"R\t1.1\t1.1.0\t\tcomplete\t1\tlatest", true, {"1.1", "1.1.0", "", "complete", true, true, true}},
        {"R\t1.0\t\t\texcluded\t0\t1", true, {"1.0", "", "", "excluded", false, true, false}},
        {"R\t0.9\t0.9.1\td\tpreview\tyes\tno", true, {"0.9", "0.9.1", "d", "preview", false, true, false}},
        {"R\t1.2\t1.2.4\t2024-05-01\tpending\t1\t0\t", false, {}},  // a trailing tab: seven fields
        {"R\t1.2\t1.2.4\t2024-05-01\tpending\t1", false, {}},
        {"R 1.2 1.2.4 d pending 1 0", false, {}},
        {"I\t1.2\t1.2.4\td\tpending\t1\t0", false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const std::optional<VersionRowUi> row = parse_version_row(c.line);
        ASSERT_EQ(row.has_value(), c.row);
        // Refused lines carry an empty expected row, so there are no fields to compare.
        if (!row) continue;
        EXPECT_EQ(row->version, c.expected.version);
        EXPECT_EQ(row->tag, c.expected.tag);
        EXPECT_EQ(row->released, c.expected.released);
        EXPECT_EQ(row->status, c.expected.status);
        EXPECT_EQ(row->included, c.expected.included);
        EXPECT_EQ(row->supported, c.expected.supported);
        EXPECT_EQ(row->latest, c.expected.latest);
    }
}

TEST(Versions, ListEntriesAndTheirStates) {
    apptest::BuildBench b;
    // Six lines arrive and four rows stay: the "R" line with a trailing tab and the "I" line are
    // dropped without a message.
    b.open_project({version_line("1.2", "1.2.4", "pending"), version_line("1.3", "", "preview", "1", "1"),
                    version_line("1.4", "1.40.1", "complete", "1", "latest"),
                    version_line("2.0", "2.0.0", "excluded", "0"), "R\t9.9\t9.9.9\td\tpending\t1\t0\t",
                    "I\tnot a row"});
    const Lumora::ListEntries& rows = b.m.app.list("versionRows");
    // The loop below indexes the expected table by the number of rows, so a surplus row has to
    // stop the test here before it reads past the end of the table.
    ASSERT_EQ(rows.size(), 4u);
    // The tag is split only where it continues the version with a dot: "1.2.4" under 1.2 gives
    // "1.2" and ".4". The tag "1.40.1" merely starts with the same characters as 1.4, so it must
    // not yield a patch of "0.1"; like an empty tag, it leaves the version alone on show.
    struct Expected {
        const char *id, *tag_mm, *tag_patch, *status;
    } expected[] = {{"version-0", "1.2", ".4", "Pending"},
                    {"version-1", "1.3", "", "Preview"},
                    {"version-2", "1.4", "", "Complete"},
                    {"version-3", "2.0", ".0", "Excluded"}};
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(rows[i].id, expected[i].id);
        EXPECT_EQ(rows[i].fields.at("tag_mm"), expected[i].tag_mm);
        EXPECT_EQ(rows[i].fields.at("tag_patch"), expected[i].tag_patch);
        EXPECT_EQ(rows[i].fields.at("released"), "2024-01-15");
        EXPECT_EQ(rows[i].fields.at("status"), expected[i].status);
        EXPECT_EQ(b.m.app.is_checked(include_box(i)), i != 3);
        // Row 1 is supported through "1" and row 2 through "latest"; only the second kind also
        // locks its box, as the next check shows.
        EXPECT_EQ(b.m.app.is_checked(supported_box(i)), i == 1 || i == 2);
        EXPECT_EQ(b.m.has_state(supported_box(i), "Locked"), i == 2);
        EXPECT_EQ(b.m.has_state(version_row_path(i), "Excluded"), i == 3);
    }
    EXPECT_FALSE(b.m.hidden(VERSIONS_TABLE));
    EXPECT_TRUE(b.m.hidden(VERSIONS_STATUS_MESSAGE));
    // Only the status "pending" counts towards the button. The preview row, though included, adds
    // nothing, so four rows give 1.
    EXPECT_EQ(b.m.text(PROJECT_BUILD_BUTTON + "/Label"), "Build 1 Pending");

    // States follow the next listing, toggled only where they change.
    b.relist({version_line("1.2", "1.2.4", "excluded", "0", "latest"), version_line("1.3", "", "preview")});
    // Row 0 was neither excluded nor latest before, so both states have to be switched on here and
    // off again by the listing after this one.
    EXPECT_TRUE(b.m.has_state(version_row_path(0), "Excluded"));
    EXPECT_TRUE(b.m.has_state(supported_box(0), "Locked"));
    b.relist({version_line("1.2", "1.2.4", "pending"), version_line("1.3", "", "preview"),
              version_line("1.4", "", "complete")});
    EXPECT_FALSE(b.m.has_state(version_row_path(0), "Excluded"));
    EXPECT_FALSE(b.m.has_state(supported_box(0), "Locked"));
    // Row 2 was locked in the first listing, missing from the second and is back as an ordinary
    // version. A state left behind on its path would show here.
    EXPECT_FALSE(b.m.has_state(supported_box(2), "Locked"));
    EXPECT_EQ(b.m.c->project.version_rows.size(), 3u);
}

TEST(Versions, MessagesOfAListing) {
    // The message names the full path beside the running executable, so the expected text is put
    // together at run time and holds wherever the tests are built.
    const std::string not_run =
        "quillmark-cli did not run (expected beside this executable: " + (executable_dir() / "quillmark-cli").string() +
        ").";
    // The texts of "E" lines are joined with a space and empty ones are skipped. Code -1 means
    // that the process did not run, and this is reported even when rows arrived. Whether the table
    // shows depends on the rows alone, not on the code or the message.
    struct Case {
        std::vector<std::string> lines;
        int code;
        std::string message;  // empty: hidden
        bool table;
    } cases[] = {
        {{}, 0, "No versions yet — tag the project's repo (X.Y.Z) to list them here.", false},
        {{"E\tgit could not be run (is it installed?)", "E\tsecond"},
         0,
         "git could not be run (is it installed?) second",
         false},
        {{version_line("1.0", "1.0.0", "pending"), version_line("1.1", "1.1.0", "pending")}, -1, not_run, true},
        {{"E\tbroken", version_line("1.0", "1.0.0", "complete")}, 1, "broken", true},
        {{"E\t", "E", version_line("1.0", "1.0.0", "complete")}, 0, "", true},
    };
    apptest::BuildBench b;
    b.open_project();
    // All cases share one bench, so each listing must also clear away what the one before it left.
    // The last case proves this for the message: "broken" has to vanish.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        b.relist(c.lines, c.code);
        EXPECT_EQ(b.m.hidden(VERSIONS_STATUS_MESSAGE), c.message.empty());
        EXPECT_EQ(b.m.text(VERSIONS_STATUS_MESSAGE), c.message);
        EXPECT_EQ(b.m.hidden(VERSIONS_TABLE), !c.table);
    }
    // The last case left a single complete row, so there is nothing to build.
    EXPECT_EQ(b.m.text(PROJECT_BUILD_BUTTON + "/Label"), "Nothing Pending");
    b.relist({version_line("1.0", "1.0.0", "pending"), version_line("1.1", "1.1.0", "pending")}, -1);
    EXPECT_EQ(b.m.c->project.pending_count, 2u);  // the rows that did arrive
}

TEST(Versions, AListingThatEndsTooLateChangesNothing) {
    apptest::BuildBench b;
    testsupport::write_file(b.dir / "other/.quillmark-project", R"({"slug": "other"})");
    Quillmark::open_config(b.m.c, b.project);
    // The hook only records the start, so a listing stays open until the test answers it. Keeping
    // the index lets the two listings end in any order.
    const std::size_t first = b.m.processes.size() - 1;
    Quillmark::open_config(b.m.c, (b.dir / "other/.quillmark-project").string());
    const std::size_t second = b.m.processes.size() - 1;
    // This answer belongs to the first project, but the other one is open by now. Taking the row
    // over would show version 1.0 under the wrong project and count it as pending.
    b.answer({version_line("1.0", "1.0.0", "pending")}, 0, first);
    EXPECT_TRUE(b.m.app.list("versionRows").empty());
    EXPECT_EQ(b.m.c->project.pending_count, 0u);
    b.answer({version_line("3.0", "3.0.0", "pending"), version_line("3.1", "3.1.0", "pending")}, 0, second);
    EXPECT_EQ(b.m.app.list("versionRows").size(), 2u);

    // Back to the first project: while its listing runs, the other project's rows change neither file.
    const std::string other = testsupport::read_file(b.dir / "other/.quillmark-project");
    Quillmark::open_config(b.m.c, b.project);
    const std::string mine = b.project_file();
    click_box(b.m, include_box(0));
    click_box(b.m, supported_box(1));
    EXPECT_EQ(b.project_file(), mine);
    EXPECT_EQ(testsupport::read_file(b.dir / "other/.quillmark-project"), other);
    b.answer({version_line("3.0", "3.0.0", "pending"), version_line("3.1", "3.1.0", "pending")}, 0);
    // This is the same click that wrote nothing a moment ago. It works now because the open
    // project's own listing has arrived.
    click_box(b.m, supported_box(1));
    EXPECT_NE(b.project_file().find("\"versions_supported\""), std::string::npos);

    // A newer listing of the same project makes the older one stale.
    list_versions(b.m.c);
    // Both listings are for the same project, so comparing projects is not enough to tell the
    // stale one; each run has to be told apart from the next.
    list_versions(b.m.c);
    // The older run is the last but one. Its single row would shrink the list to one, so a size of
    // 2 shows that it was ignored.
    b.answer({version_line("9.0", "9.0.0", "pending")}, 0, b.m.processes.size() - 2);
    EXPECT_EQ(b.m.app.list("versionRows").size(), 2u);
    // The newest listing counts even when it brings no rows: the old ones are removed instead of
    // being kept.
    b.answer({}, 0);
    EXPECT_TRUE(b.m.app.list("versionRows").empty());
}

TEST(Versions, ExcludingAskedFirstWhenItsFolderIsThere) {
    apptest::BuildBench b(R"({"slug": "lib", "name": "Lib"})");
    // Version 1.2 gets a subfolder as well as a file, so the deletion has to take a whole tree.
    // The folder of 1.1 is the neighbour that must survive.
    fs::create_directories(b.versions_folder() / "1.2/classes");
    testsupport::write_file(b.versions_folder() / "1.2/api.json", "{}");
    fs::create_directories(b.versions_folder() / "1.1");
    b.open_project({version_line("1.1", "1.1.0", "complete"), version_line("1.2", "1.2.0", "complete", "1", "latest")});
    const std::string before = b.project_file();

    click_box(b.m, include_box(1));
    EXPECT_TRUE(b.m.app.is_checked(include_box(1)));  // the configuration decides until the next listing
    EXPECT_FALSE(b.m.hidden(CONFIRM));
    EXPECT_EQ(b.m.text(CONFIRM + "/Titlebar/Title"), "Exclude Version");
    EXPECT_EQ(b.m.text(CONFIRM + "/Body/Message"),
              "Exclude 1.2 and delete its generated output? Re-check Include to publish it again.");
    EXPECT_EQ(b.m.text(CONFIRM + "/Body/Actions/Confirm Button/Label"), "Exclude");
    // Counted while the question is open, so the same number shows both that Cancel starts no
    // process and that confirming starts exactly one.
    const std::size_t runs = b.m.processes.size();
    b.m.click(CONFIRM + "/Body/Actions/Cancel Button");
    EXPECT_EQ(b.project_file(), before);
    EXPECT_TRUE(fs::exists(b.versions_folder() / "1.2/api.json"));
    EXPECT_EQ(b.m.processes.size(), runs);

    // Cancel is not remembered: the next click asks again, and only the Confirm button writes the
    // configuration, deletes the folder and lists the versions anew.
    click_box(b.m, include_box(1));
    b.m.click(CONFIRM + "/Body/Actions/Confirm Button");
    // The whole text is compared to pin the layout: existing keys keep their order, the new list
    // goes last, and "format" is put in front although the file had none.
    EXPECT_EQ(b.project_file(),
              "{\n  \"format\": 1,\n  \"slug\": \"lib\",\n  \"name\": \"Lib\",\n  \"versions_excluded\": [\n    "
              "\"1.2\"\n  ]\n}\n");
    EXPECT_FALSE(fs::exists(b.versions_folder() / "1.2"));
    EXPECT_TRUE(fs::exists(b.versions_folder() / "1.1"));
    ASSERT_EQ(b.m.processes.size(), runs + 1);
    // The one new process is a listing, so excluding a version does not start a build.
    EXPECT_EQ(b.last().argv[1], "versions");
}

TEST(Versions, ExcludingWithoutAFolderAsksNothing) {
    apptest::BuildBench b;
    b.open_project({version_line("1.2", "1.2.0", "pending")});
    // There is no output to lose here, so the click writes the exclusion and starts the listing at
    // once.
    click_box(b.m, include_box(0));
    EXPECT_TRUE(b.m.hidden(CONFIRM));
    EXPECT_NE(b.project_file().find("\"versions_excluded\": [\n    \"1.2\"\n  ]"), std::string::npos);
    EXPECT_EQ(b.last().argv[1], "versions");

    // A configuration that no longer reads: nothing written, nothing said, no listing.
    testsupport::write_file(b.project, "{ not json");
    const std::size_t runs = b.m.processes.size();
    click_box(b.m, include_box(0));
    // The damaged text has to stay exactly as it is. Writing a fresh configuration over it would
    // destroy what the user could still repair by hand.
    EXPECT_EQ(b.project_file(), "{ not json");
    EXPECT_EQ(b.m.processes.size(), runs);
    EXPECT_TRUE(b.m.hidden("App/Message Dialog"));
}

// Labels that do not name a folder of versions/ never lead to a deletion, nor to a question.
TEST(Versions, OnlyAVersionLabelNamesAFolderToDelete) {
    apptest::BuildBench b;
    const fs::path lib = b.dir / "lib";
    // Only digits, one dot and digits make a folder name, so "10.04" passes and "1.2.3" does not.
    // The other labels could reach too far when joined to versions/: "" , "." and "1.2/.." end at
    // versions/ itself, "../x" at its sibling, and an absolute path such as "/tmp" replaces the
    // base altogether.
    struct Case {
        const char* label;
        bool deletable;
    } cases[] = {{"1.2", true},  {"10.04", true}, {"../x", false},   {".", false},     {"..", false},
                 {"", false},    {"/tmp", false}, {"1.2/..", false}, {"1.2.3", false}, {"1", false},
                 {"a.b", false}, {"1.", false},   {".2", false},     {"1.2 ", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const std::optional<fs::path> folder = deletable_version_folder(b.project, c.label);
        EXPECT_EQ(folder.has_value(), c.deletable);
        if (folder) {
            EXPECT_EQ(*folder, (lib / "versions" / c.label).lexically_normal());
        }
    }

    // The file lies exactly where versions/../x leads, and versions/ exists too, so both labels
    // below point at something real that a deletion would remove.
    fs::create_directories(b.dir / "lib/x");
    testsupport::write_file(b.dir / "lib/x/keep.txt", "keep");
    fs::create_directories(b.versions_folder());
    b.open_project({version_line("../x", "", "complete"), version_line(".", "", "complete")});
    for (std::size_t i : {0u, 1u}) {
        click_box(b.m, include_box(i));
        EXPECT_TRUE(b.m.hidden(CONFIRM));
    }
    EXPECT_TRUE(fs::exists(b.dir / "lib/x/keep.txt"));
    EXPECT_TRUE(fs::is_directory(b.versions_folder()));
    EXPECT_NE(b.project_file().find("\"../x\""), std::string::npos);  // still excluded: only the folder is spared
}

TEST(Versions, IncludeAgainAndWhileABuildRuns) {
    // The list names 1.2 twice and also holds 0.9, which no row shows. Including 1.2 has to remove
    // both copies and leave 0.9 alone.
    apptest::BuildBench b(R"({"format": 1, "slug": "lib", "versions_excluded": ["1.2", "0.9", "1.2"]})");
    b.open_project({version_line("1.2", "1.2.0", "excluded", "0"), version_line("1.3", "1.3.0", "pending")});

    // While any build runs the Include box changes nothing.
    b.open_site();
    b.m.click(SITE_BUILD_BUTTON);
    // Opening the project starts a process of its own, so the site build's index is kept here to
    // end that run later.
    const std::size_t site_run = b.m.processes.size() - 1;
    b.open_project({version_line("1.2", "1.2.0", "excluded", "0"), version_line("1.3", "1.3.0", "pending")});
    const std::string before = b.project_file();
    click_box(b.m, include_box(1));
    EXPECT_TRUE(b.m.app.is_checked(include_box(1)));
    // Row 1 tried to exclude and this one tries to include. Both boxes must fall back to the
    // configuration, as the click has already toggled them.
    click_box(b.m, include_box(0));
    EXPECT_FALSE(b.m.app.is_checked(include_box(0)));
    EXPECT_EQ(b.project_file(), before);
    // Once the site build has ended, the same click on row 0 goes through.
    b.answer({}, 0, site_run);

    click_box(b.m, include_box(0));
    EXPECT_EQ(b.project_file(),
              "{\n  \"format\": 1,\n  \"slug\": \"lib\",\n  \"versions_excluded\": [\n    \"0.9\"\n  ]\n}\n");
    // Including only edits the configuration and lists again; it creates no output folder.
    EXPECT_FALSE(fs::exists(b.versions_folder()));
    EXPECT_EQ(b.last().argv[1], "versions");
}

TEST(Versions, SupportedButNeverTheLatestUnsupported) {
    apptest::BuildBench b;
    // The rows cover the three kinds of support: none, set by the configuration, and given by
    // being the latest.
    b.open_project({version_line("1.0", "1.0.0", "complete", "1", "0"),
                    version_line("1.1", "1.1.0", "complete", "1", "1"),
                    version_line("1.2", "1.2.0", "complete", "1", "latest")});
    const std::string before = b.project_file();
    const std::size_t runs = b.m.processes.size();
    // The latest version is supported whatever the configuration says, so the click is undone
    // without a write or a listing.
    click_box(b.m, supported_box(2));
    EXPECT_TRUE(b.m.app.is_checked(supported_box(2)));
    EXPECT_EQ(b.project_file(), before);
    EXPECT_EQ(b.m.processes.size(), runs);

    // A running build does not hold the Supported box back.
    b.m.c->build.running = true;
    click_box(b.m, supported_box(0));
    EXPECT_FALSE(b.m.app.is_checked(supported_box(0)));  // until the listing says so
    // Version 1.1 is reported as supported as well, yet only 1.0 is written: the change is made to
    // the list in the file, not rebuilt from the rows on screen.
    EXPECT_NE(b.project_file().find("\"versions_supported\": [\n    \"1.0\"\n  ]"), std::string::npos);
    // No process stands behind this build, so the flag set by hand is also cleared by hand.
    b.m.c->build.running = false;
    b.answer({version_line("1.0", "1.0.0", "complete", "1", "1"), version_line("1.1", "1.1.0", "complete", "1", "1"),
              version_line("1.2", "1.2.0", "complete", "1", "latest")},
             0);
    EXPECT_TRUE(b.m.app.is_checked(supported_box(0)));
    click_box(b.m, supported_box(0));
    // Taking out the last entry leaves an empty list, and the key itself stays in the file.
    EXPECT_NE(b.project_file().find("\"versions_supported\": []"), std::string::npos);
}

// A process hook that answers inside the start call: the checkbox's handler lists the versions again and
// so registers itself anew while it runs.
TEST(Versions, AHandlerThatRegistersItselfAgainWhileItRuns) {
    apptest::BuildBench b(R"({"format": 1, "slug": "lib", "versions_excluded": ["1.2"]})");
    std::vector<std::string> rows = {version_line("1.2", "1.2.0", "excluded", "0"),
                                     version_line("1.3", "1.3.0", "pending")};
    int code = 0, runs = 0;
    // Rows and code are captured by reference, so the test changes the next reply by assigning to
    // them. As on_exit is called before the start call returns, the list is replaced while the
    // checkbox's handler is still on the stack. Overwriting a stored function while it runs would
    // destroy its captures under it.
    b.m.app.process_handler = [&](const std::vector<std::string>&, std::function<void(const std::string&)> on_line,
                                  std::function<void(int)> on_exit) {
        ++runs;
        for (const std::string& line : rows) on_line(line);
        on_exit(code);
    };
    Quillmark::open_config(b.m.c, b.project);
    // Nothing was answered by hand: the listing has already ended inside open_config.
    ASSERT_EQ(b.m.app.list("versionRows").size(), 2u);

    rows = {version_line("1.2", "1.2.0", "pending"), version_line("1.3", "1.3.0", "pending")};
    click_box(b.m, include_box(0));
    // One run came from opening the project and one from the click, so the handler ran once and
    // did not start itself again.
    EXPECT_EQ(runs, 2);
    EXPECT_TRUE(b.m.app.is_checked(include_box(0)));
    EXPECT_EQ(b.m.text(PROJECT_BUILD_BUTTON + "/Label"), "Build 2 Pending");

    // quillmark-cli missing: the listing fails inside the click, and the same row's box is clicked again.
    rows.clear();
    // No lines and -1 are what a listing gives when the program could not be started.
    code = -1;
    click_box(b.m, include_box(0));
    EXPECT_EQ(runs, 3);
    EXPECT_TRUE(b.m.hidden(VERSIONS_TABLE));
    // A failed listing also drops the old rows from the count, or the button would go on offering
    // builds for rows that are gone.
    EXPECT_EQ(b.m.c->project.pending_count, 0u);
    b.m.click(include_box(0));  // a stale row: nothing left to change
    EXPECT_EQ(runs, 3);
}
