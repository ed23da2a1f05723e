// The configurator's frame on its real layouts: panel tabs, the Message and Confirm dialogs, the open
// configurations with their tabs and guards, and the home screen's Open and New Website.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "app_fixture.h"
#include "common/site_scaffold.h"
#include "studio/app/app_paths.h"
#include "studio/app/open_configs.h"
#include "tests/support/test_support.h"

using namespace Quillmark;
namespace fs = std::filesystem;

namespace {

// Each test builds a fresh AppModel, drives it with clicks, typed text and tab intents addressed
// by layer path, then reads back visibility, states, texts and the files on disk. Opening a
// configuration adds it to open_configs, makes it current, points edits at its file, shows the
// frame for its kind and adds a row to leftTabs. Ids are numbered per model in opening order,
// which is why tests can name config-1 or config-2 outright. Answers for the file picker are
// queued before the click that asks for them.
const std::string SITE_SIDEBAR = SITE_FRAME_PATH + "/Editor Panel/Sidebar";
const std::string SITE_PANELS = SITE_FRAME_PATH + "/Editor Panel/Panels";
const std::string PROJECT_SIDEBAR = PROJECT_FRAME_PATH + "/Editor Panel/Sidebar";
const std::string PROJECT_PANELS = PROJECT_FRAME_PATH + "/Editor Panel/Panels";
const std::string SITE_TEXT = SITE_FRAME_PATH + "/Text Panel/Text Editor";
const std::string CONFIRM = "App/Confirm Dialog";

// Two files that open and two that are refused, all in one temporary folder. Tests declare it
// before the model, so the model is destroyed first and the files outlast it.
struct Files {
    testsupport::TempDir dir;
    std::string site, project, legacy, future;
    Files() {
        scaffold_site(dir / "site", "Demo");
        // Tests compare this string with the path the model keeps, so it is resolved first; a
        // temporary folder reached through a symlink could otherwise differ in spelling alone.
        site = fs::canonical(dir / "site/.quillmark-site").string();
        // name and family_label differ on purpose, so a test can tell which one titles the tab and
        // which one labels the member.
        testsupport::write_file(dir / "lib/.quillmark-project",
                                R"({"slug": "lib", "name": "Lib", "family_label": "Core"})");
        project = fs::canonical(dir / "lib/.quillmark-project").string();
        testsupport::write_file(dir / "old/lib.quillmark", R"({"project": {"name": "x"}, "includes": []})");
        legacy = (dir / "old/lib.quillmark").string();
        // The file name is a valid one, so the format number alone causes the refusal: 2 is one
        // above the highest format read.
        testsupport::write_file(dir / "new/.quillmark-site", R"({"format": 2, "title": "t"})");
        future = (dir / "new/.quillmark-site").string();
    }
};

}  // namespace

// No configuration is opened: both frames already exist in the model with their first tab active.
// That lets one test click in the site frame and check that the project frame did not move.
TEST(Frame, PanelTabsShowOnePanelEach) {
    apptest::AppModel m;
    EXPECT_TRUE(m.has_state(SITE_SIDEBAR + "/Website Tab", "Active"));
    EXPECT_FALSE(m.hidden(SITE_PANELS + "/Website Panel"));
    EXPECT_TRUE(m.hidden(SITE_PANELS + "/Build Panel"));
    EXPECT_TRUE(m.has_state(PROJECT_SIDEBAR + "/Project Tab", "Active"));
    m.click(SITE_SIDEBAR + "/Socials Tab");
    EXPECT_TRUE(m.has_state(SITE_SIDEBAR + "/Socials Tab", "Active"));
    EXPECT_FALSE(m.has_state(SITE_SIDEBAR + "/Website Tab", "Active"));
    EXPECT_FALSE(m.hidden(SITE_PANELS + "/Socials Panel"));
    EXPECT_TRUE(m.hidden(SITE_PANELS + "/Website Panel"));
    m.click(SITE_SIDEBAR + "/Socials Tab");  // the active tab again: nothing moves
    EXPECT_TRUE(m.has_state(SITE_SIDEBAR + "/Socials Tab", "Active"));
    // The project frame keeps its own tab.
    EXPECT_TRUE(m.has_state(PROJECT_SIDEBAR + "/Project Tab", "Active"));
    EXPECT_FALSE(m.hidden(PROJECT_PANELS + "/Project Panel"));
    for (const char* tab : {"Source Tab", "Readme Tab", "Versions Tab"})
        EXPECT_FALSE(m.has_state(PROJECT_SIDEBAR + "/" + tab, "Active"));
}

// The confirm dialog holds one continuation at a time. Asking again replaces it unrun, Confirm
// runs it once, and Cancel drops it; ran records which ones really ran.
TEST(Frame, QuestionsRunOnlyTheLastContinuation) {
    apptest::AppModel m;
    std::vector<std::string> ran;
    show_confirm(m.c->confirm, "Remove Social", "Remove it?", "Remove", [&] { ran.push_back("A"); });
    EXPECT_EQ(m.text(CONFIRM + "/Body/Actions/Confirm Button/Label"), "Remove");
    // Asked while the first question is still open, so "A" is dropped and Confirm leaves just "B"
    // in ran.
    show_confirm(m.c->confirm, "Remove Policy", "Remove it?", "Remove", [&] { ran.push_back("B"); });
    EXPECT_EQ(m.text(CONFIRM + "/Titlebar/Title"), "Remove Policy");
    m.click(CONFIRM + "/Body/Actions/Confirm Button");
    EXPECT_EQ(ran, (std::vector<std::string>{"B"}));
    EXPECT_TRUE(m.hidden(CONFIRM));
    m.click(CONFIRM + "/Body/Actions/Confirm Button");  // nothing pending: only hides
    EXPECT_EQ(ran.size(), 1u);

    show_confirm(m.c->confirm, "t", "m", "OK", [&] { ran.push_back("C"); });
    m.click(CONFIRM + "/Body/Actions/Cancel Button");
    // The dialog is hidden by now, but the click still reaches the button's handler; a
    // continuation kept after Cancel would raise the count to 2.
    m.click(CONFIRM + "/Body/Actions/Confirm Button");
    EXPECT_EQ(ran.size(), 1u);  // cancelled: destroyed unrun

    // An answer may ask again: the dialog stays with the new question.
    show_confirm(m.c->confirm, "first", "m", "OK",
                 [&] { show_confirm(m.c->confirm, "second", "m", "OK", [&] { ran.push_back("D"); }); });
    // The continuation asks the second question during this click. If the dialog were hidden after
    // the continuation ran, instead of before, the new question would disappear with it.
    m.click(CONFIRM + "/Body/Actions/Confirm Button");
    EXPECT_FALSE(m.hidden(CONFIRM));
    EXPECT_EQ(m.text(CONFIRM + "/Titlebar/Title"), "second");
    m.click(CONFIRM + "/Titlebar/Exit Button");
    EXPECT_TRUE(m.hidden(CONFIRM));

    // Messages do not queue either: the second text replaces the first, and a single OK closes the
    // dialog.
    show_message(m.c->message, "One", "first");
    show_message(m.c->message, "Two", "second");
    EXPECT_EQ(m.text("App/Message Dialog/Body/Message"), "second");
    m.click("App/Message Dialog/Body/OK Button");
    EXPECT_TRUE(m.hidden("App/Message Dialog"));
}

TEST(OpenConfigs, OpeningShowsTheFrameAndATab) {
    Files f;
    apptest::AppModel m;
    open_config(m.c, f.site);
    EXPECT_EQ(m.c->current.id, "config-1");
    EXPECT_FALSE(m.hidden(CONFIG_PANE_PATH));
    EXPECT_TRUE(m.hidden(APP_PANE_PATH));
    EXPECT_FALSE(m.hidden(SITE_FRAME_PATH));
    EXPECT_TRUE(m.hidden(PROJECT_FRAME_PATH));
    EXPECT_TRUE(m.has_state(LEFT_TABS_PATH + "/config-1", "Active"));
    // edits.path names the file that field edits go to, so it has to move with the current
    // configuration. The text editor holds the file's content unchanged.
    EXPECT_EQ(m.c->edits.path, f.site);
    EXPECT_EQ(m.app.value(SITE_TEXT), testsupport::read_file(f.site));
    // An assertion that stops the test, because the next lines index the list.
    ASSERT_EQ(m.app.list("leftTabs").size(), 1u);
    EXPECT_EQ(m.app.list("leftTabs")[0].fields.at("title"), "Demo");
    EXPECT_EQ(m.app.list("leftTabs")[0].fields.at("icon"), "site");

    // The path is spelled with a detour through "..", so comparing it as plain text would miss the
    // match and add a second tab.
    open_config(m.c, f.dir.path().string() + "/site/../site/.quillmark-site");  // the same file again
    EXPECT_EQ(m.c->open_configs.size(), 1u);

    open_config(m.c, f.project);
    EXPECT_EQ(m.c->current.id, "config-2");
    EXPECT_FALSE(m.hidden(PROJECT_FRAME_PATH));
    EXPECT_TRUE(m.hidden(SITE_FRAME_PATH));
    ASSERT_EQ(m.c->current.members.size(), 1u);
    EXPECT_EQ(m.c->current.members[0].label, "Core");                // the family label labels the member
    EXPECT_EQ(m.app.list("leftTabs")[1].fields.at("title"), "Lib");  // its own name titles the tab
    EXPECT_EQ(m.app.list("leftTabs")[1].fields.at("icon"), "project");

    // The home tab leaves the current configuration current; its tab brings it back without a reload.
    m.click(APP_TAB_PATH);
    EXPECT_FALSE(m.hidden(APP_PANE_PATH));
    // The text serves as a marker: if activating the tab loaded the file again, "typed" would be
    // replaced by the file's content.
    m.app.set_field_value(PROJECT_FRAME_PATH + "/Text Panel/Text Editor", "typed");
    m.intent("leftTabs", "config-2", "activate");
    EXPECT_TRUE(m.hidden(APP_PANE_PATH));
    EXPECT_EQ(m.app.value(PROJECT_FRAME_PATH + "/Text Panel/Text Editor"), "typed");

    // An unknown id is ignored rather than clearing the selection or falling back to the home tab.
    m.intent("leftTabs", "config-9", "activate");  // no such tab
    EXPECT_EQ(m.c->current.id, "config-2");
}

// Each open configuration comes back on the panel it showed when it was left; a newly opened one starts
// on its frame's first panel.
TEST(OpenConfigs, SwitchingTabsReturnsToTheirLastPanels) {
    // Both projects share one project frame, so the active tab has to be remembered per
    // configuration, not just per frame. The site becomes config-1, lib config-2 and other
    // config-3.
    Files f;
    testsupport::write_file(f.dir / "other/.quillmark-project", R"({"slug": "other"})");
    apptest::AppModel m;
    open_config(m.c, f.site);
    m.click(SITE_SIDEBAR + "/Policies Tab");
    open_config(m.c, f.project);
    EXPECT_EQ(m.c->project_frame->active_tab, "Project Tab");
    m.click(PROJECT_SIDEBAR + "/Versions Tab");
    m.intent("leftTabs", "config-1", "activate");
    EXPECT_EQ(m.c->site_frame->active_tab, "Policies Tab");
    EXPECT_FALSE(m.hidden(SITE_PANELS + "/Policies Panel"));
    EXPECT_TRUE(m.hidden(SITE_PANELS + "/Website Panel"));
    // The shared frame last showed Versions for config-2. A newly opened project must not inherit
    // that, so the frame is set back to its first tab.
    open_config(m.c, (f.dir / "other/.quillmark-project").string());
    EXPECT_EQ(m.c->project_frame->active_tab, "Project Tab");
    // config-3 has just put the same frame on Project Tab, so Versions can come only from what was
    // remembered for config-2.
    m.intent("leftTabs", "config-2", "activate");
    EXPECT_EQ(m.c->project_frame->active_tab, "Versions Tab");
    EXPECT_FALSE(m.hidden(PROJECT_PANELS + "/Versions Panel"));
    open_config(m.c, f.site);  // opened again from the home screen: the same
    EXPECT_EQ(m.c->site_frame->active_tab, "Policies Tab");
}

TEST(OpenConfigs, RefusedFilesSaySo) {
    Files f;
    struct Case {
        std::string path;
        std::string text;
    } cases[] = {
        {f.legacy, "This file isn't a site or project configuration."},
        {f.future,
         ".quillmark-site declares format 2; this Quillmark reads up to format 1 (update Quillmark to open it)."},
    };
    for (const Case& c : cases) {
        // A new model for each case, so the message left by one refusal cannot satisfy the checks
        // of the next.
        apptest::AppModel m;
        open_config(m.c, c.path);
        EXPECT_FALSE(m.hidden("App/Message Dialog"));
        EXPECT_EQ(m.text("App/Message Dialog/Titlebar/Title"), "Unsupported Config");
        EXPECT_EQ(m.text("App/Message Dialog/Body/Message"), c.text);
        EXPECT_TRUE(m.c->open_configs.empty());
    }
}

// Ids come from a counter that closing does not lower: 1 and 2 are handed out, both tabs close,
// and the next opening gets 3. Numbering by how many are open would give config-1 again.
TEST(OpenConfigs, TabIdsAreNeverReusedAndClosingSelectsHome) {
    Files f;
    apptest::AppModel m;
    open_config(m.c, f.site);
    open_config(m.c, f.project);
    m.intent("leftTabs", "config-1", "close");  // not current: goes without a word
    EXPECT_EQ(m.c->open_configs.size(), 1u);
    EXPECT_TRUE(m.hidden(APP_PANE_PATH));
    // Closing the current configuration leaves none selected, even if others had been open before:
    // the kind is Unknown, edits has no path, and the home pane replaces the configuration pane.
    m.intent("leftTabs", "config-2", "close");
    EXPECT_TRUE(m.c->open_configs.empty());
    EXPECT_EQ(m.c->current.kind, ConfigKind::Unknown);
    EXPECT_TRUE(m.c->edits.path.empty());
    EXPECT_FALSE(m.hidden(APP_PANE_PATH));
    EXPECT_TRUE(m.hidden(CONFIG_PANE_PATH));
    open_config(m.c, f.site);
    EXPECT_EQ(m.c->current.id, "config-3");
}

// Leaving and closing ask the same question with different wording. Cancel must keep both the
// current id and the typed text; Confirm goes on and drops the text.
TEST(OpenConfigs, UnsavedTextIsAskedAboutBeforeLeavingOrClosing) {
    Files f;
    apptest::AppModel m;
    open_config(m.c, f.site);
    m.type(SITE_TEXT, "{\"title\": \"changed\"}");
    // This returns with only the question on screen. The project is not current yet, and Cancel
    // means it never becomes so.
    open_config(m.c, f.project);
    EXPECT_FALSE(m.hidden(CONFIRM));
    EXPECT_EQ(m.text(CONFIRM + "/Body/Message"),
              "The Text view has unsaved changes. Leaving this configuration will discard them.");
    m.click(CONFIRM + "/Body/Actions/Cancel Button");
    EXPECT_EQ(m.c->current.id, "config-1");  // declined: all as it was
    EXPECT_EQ(m.app.value(SITE_TEXT), "{\"title\": \"changed\"}");

    m.intent("leftTabs", "config-1", "close");
    EXPECT_EQ(m.text(CONFIRM + "/Body/Message"),
              "The Text view has unsaved changes. Closing this configuration will discard them.");
    m.click(CONFIRM + "/Body/Actions/Cancel Button");
    EXPECT_EQ(m.c->open_configs.size(), 1u);
    // The declined close left nothing behind, so the close is asked for again before Confirm can
    // carry it out.
    m.intent("leftTabs", "config-1", "close");
    m.click(CONFIRM + "/Body/Actions/Confirm Button");
    EXPECT_TRUE(m.c->open_configs.empty());
    EXPECT_NE(testsupport::read_file(f.site).find("\"Demo\""), std::string::npos);  // the text was discarded
}

TEST(OpenConfigs, FilesPassedOnAtStart) {
    Files f;
    // One path per line. The list splits into the site, an empty line, the refused file and the
    // project: the empty line is skipped, and the refusal shows its message without stopping the
    // project from opening. Two open, and the last is current.
    setenv("QUILLMARK_DEV_OPEN", (f.site + "\n\n" + f.legacy + "\n" + f.project).c_str(), 1);
    apptest::AppModel m;
    // The variable is read while the model is built, so it is set before and removed right after;
    // left in place, it would make later tests in this process start with open configurations.
    unsetenv("QUILLMARK_DEV_OPEN");
    ASSERT_EQ(m.c->open_configs.size(), 2u);
    EXPECT_EQ(m.c->current.path, f.project);
    EXPECT_EQ(m.text("App/Message Dialog/Body/Message"), "This file isn't a site or project configuration.");
}

TEST(HomeScreen, OpenAsksForAConfiguration) {
    Files f;
    apptest::AppModel m;
    // No answer is queued, which the fixture treats as a cancelled picker; the request itself is
    // still recorded in picks.
    m.click(APP_PANE_PATH + "/Home/Open Button");  // cancelled
    ASSERT_EQ(m.picks.size(), 1u);
    EXPECT_EQ(m.picks[0].title, "Open Configuration");
    EXPECT_EQ(m.picks[0].filter, "Quillmark Configs (*.quillmark-site *.quillmark-project);;All Files (*)");
    // Configuration names begin with a dot, so a picker that leaves out hidden files would not
    // list them.
    EXPECT_TRUE(m.picks[0].show_hidden);
    EXPECT_TRUE(m.c->open_configs.empty());
    m.pick_answers.push_back(f.site);
    m.click(APP_PANE_PATH + "/Home/Open Button");
    EXPECT_EQ(m.c->current.path, f.site);
}

// The cases run in order and share one folder: the last one is refused because the second has
// already created a site in "a".
TEST(HomeScreen, NewWebsite) {
    testsupport::TempDir dir;
    const std::string d = "App/New Website Dialog";
    struct Case {
        std::string title, location;
        std::string message;  // empty: created and opened
        std::string home_title;
    } cases[] = {
        {"My Docs", "", "Choose a location for the new site.", ""},
        {" \t ", (dir / "a").string(), "", "My Site"},
        {"Widgets", (dir / "b ").string(), "", "Widgets"},  // used as typed, blank included
        {"Again", (dir / "a").string(), ".quillmark-site already exists in " + (dir / "a").string(), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.location);
        apptest::AppModel m;
        m.click(APP_PANE_PATH + "/Home/New Website Button");
        EXPECT_FALSE(m.hidden(d));
        EXPECT_EQ(m.app.value(d + "/Body/Title Editor"), "My Site");
        // Queued before Browse is clicked. The first case answers with an empty path, so no
        // location is set and Create refuses.
        m.pick_answers.push_back(c.location);
        m.click(d + "/Body/Location Row/Browse Button");
        EXPECT_EQ(m.picks.back().kind, "dir");
        // A title of blanks alone falls back to "My Site", as the second case shows by typing a
        // space, a tab and a space.
        m.type(d + "/Body/Title Editor", c.title);
        m.click(d + "/Body/Actions/Create Button");
        if (!c.message.empty()) {
            EXPECT_EQ(m.text("App/Message Dialog/Body/Message"), c.message);
            // A refusal leaves the dialog open, so the title and location can be corrected without
            // starting over.
            EXPECT_FALSE(m.hidden(d));
            continue;
        }
        EXPECT_TRUE(m.hidden(d));
        ASSERT_EQ(m.c->open_configs.size(), 1u);
        EXPECT_FALSE(m.hidden(SITE_FRAME_PATH));
        EXPECT_TRUE(m.has_state(SITE_SIDEBAR + "/Website Tab", "Active"));
        // The file is read from the location exactly as typed. For "b " a trimmed path would have
        // put the site in "b", and nothing would be found here.
        EXPECT_NE(testsupport::read_file(fs::path(c.location) / ".quillmark-site")
                      .find("\"home_title\": \"" + c.home_title + "\""),
                  std::string::npos);
    }
}
