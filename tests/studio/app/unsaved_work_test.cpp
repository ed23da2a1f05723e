// Nothing typed is lost: quitting, closing and leaving ask first (Save, Discard, Cancel) while a Text view
// or a file editor holds unsaved text or field edits could not be written; the field edits themselves are
// written at quit without a question.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include "site_fixture.h"
#include "studio/app/app_paths.h"
#include "studio/app/field_edits.h"
#include "studio/app/project_paths.h"
#include "write_failures.h"

using namespace Quillmark;
namespace fs = std::filesystem;

namespace {

const std::string TEXT = SITE_FRAME_PATH + "/Text Panel/Text Editor";
const std::string CONFIRM = "App/Confirm Dialog";
// The row of answers. Confirm Button keeps its path whatever it says: in the questions about
// unsaved work its label is "Discard", in others it is the action asked about.
const std::string ACTIONS = CONFIRM + "/Body/Actions";
const std::string MESSAGE = "App/Message Dialog";
// Written on one line, so a save from the form, which indents, can be told from a file that was
// never touched.
const char* const SITE = R"({"format": 1, "title": "Old"})";

// An open site whose model ends the run through the quit hook.
struct QuitSite : apptest::OpenSite {
    // Counts the calls of the quit hook, which is how a test sees that the run was ended by an
    // answer.
    int quits = 0;
    explicit QuitSite(const std::string& config = SITE) : apptest::OpenSite(config) {
        // The hook holds a pointer to this object, so a QuitSite must stay where it was built.
        m.app.quit_handler = [this] { ++quits; };
    }
    // True means the window may close right away, and the hook is not called for it. False means a
    // question is open, and the hook runs later if the answer lets the run end.
    bool ask_to_quit() { return m.app.quit_request(); }
};

}  // namespace

TEST(Quit, WithNothingUnsavedItEndsAtOnceAndWritesTheFieldEdits) {
    QuitSite s;
    s.m.type(SITE_FORM_PATH + "/Title Field", "Typed");
    // The request writes the pending edit itself before it answers. No time has passed since the
    // typing, so the delayed save has not done it.
    EXPECT_TRUE(s.ask_to_quit());
    EXPECT_TRUE(s.m.hidden(CONFIRM));
    EXPECT_EQ(s.text(), "{\n  \"format\": 1,\n  \"title\": \"Typed\"\n}\n");
}

TEST(Quit, UnsavedTextAsksSaveDiscardOrCancel) {
    // The file is the text expected on disk after the answer. For Save it is the typed text as it
    // stands, with no "format" added.
    struct Case {
        std::string answer;
        int quits;
        std::string file;  // after the answer
    } cases[] = {
        {"Cancel Button", 0, SITE},
        {"Confirm Button", 1, SITE},  // Discard
        {"Save Button", 1, R"({"title": "Saved"})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        QuitSite s;
        // Typed without opening the Text view first: the question depends on the unsaved text, not
        // on the view being shown.
        s.m.type(TEXT, R"({"title": "Saved"})");
        EXPECT_FALSE(s.ask_to_quit());
        EXPECT_FALSE(s.m.hidden(CONFIRM));
        EXPECT_EQ(s.m.text(CONFIRM + "/Body/Message"),
                  "The Text view has unsaved changes. Quitting will discard them.");
        EXPECT_FALSE(s.m.hidden(ACTIONS + "/Save Button"));
        EXPECT_EQ(s.m.text(ACTIONS + "/Save Button/Label"), "Save");
        EXPECT_EQ(s.m.text(ACTIONS + "/Confirm Button/Label"), "Discard");
        // While the question is open the run must go on, so the hook may not have been called yet.
        EXPECT_EQ(s.quits, 0);
        s.m.click(ACTIONS + "/" + c.answer);
        EXPECT_TRUE(s.m.hidden(CONFIRM));
        // The request has already answered false, so ending the run is now up to the hook, once
        // for Save or Discard and not at all for Cancel.
        EXPECT_EQ(s.quits, c.quits);
        EXPECT_EQ(s.text(), c.file);
        if (c.quits == 0) {
            EXPECT_EQ(s.m.app.value(TEXT), R"({"title": "Saved"})");  // kept as typed
        }
    }
}

TEST(Quit, TextThatCannotBeSavedKeepsTheProgramRunning) {
    QuitSite s;
    // A lone brace is not valid JSON, so Save has to refuse it. Quitting anyway would lose the
    // text the user asked to keep.
    s.m.type(TEXT, "{");
    EXPECT_FALSE(s.ask_to_quit());
    s.m.click(ACTIONS + "/Save Button");
    EXPECT_EQ(s.quits, 0);
    EXPECT_EQ(s.m.text(MESSAGE + "/Body/Message"),
              "The Text view holds invalid JSON: correct it, or discard the changes.");
    // The refused text must not reach the file either, or the configuration could no longer be
    // read.
    EXPECT_EQ(s.text(), SITE);
}

TEST(Quit, AFileEditorsTextIsSavedOnRequest) {
    QuitSite s(R"({"format": 1, "policies": [{"slug": "terms", "name": "Terms", "file": "terms.md"}]})");
    testsupport::write_file(s.folder / "terms.md", "old\n");
    // The policy's file was written after the site was opened, so the editor needs this reload
    // before it shows the old text and can tell the new one from it.
    s.m.c->site_frame->reload();
    const std::string editor = POLICIES_PANEL_PATH + "/File Editor";
    s.m.type(editor, "new\n");
    EXPECT_FALSE(s.ask_to_quit());
    // The question names the editor that holds the text, here the one on the Policies panel.
    EXPECT_EQ(s.m.text(CONFIRM + "/Body/Message"),
              "The Policies editor has unsaved changes. Quitting will discard them.");
    s.m.click(ACTIONS + "/Save Button");
    // The hook runs after a save that worked, so the text is on disk by the time the run ends.
    EXPECT_EQ(s.quits, 1);
    EXPECT_EQ(s.file("terms.md"), "new\n");
}

// After "Couldn't Save", the kept edits are asked about before a close, a switch or a quit could drop them.
TEST(KeptEdits, CouldNotBeWrittenAsksBeforeClosing) {
    QuitSite s;
    // Held by a pointer so that reset() can lift the write protection in the middle of the test.
    // It is declared after the site, so it also goes before the site does if the test ends early.
    auto folder = std::make_unique<studiotest::UnwritableFolder>(s.folder);
    s.m.type(SITE_FORM_PATH + "/Title Field", "Kept");
    // Field edits are written after a delay. Moving the model's time forward makes the write due
    // without waiting, and its failure brings up the message.
    s.m.advance(500);
    EXPECT_EQ(s.m.text(MESSAGE + "/Titlebar/Title"), "Couldn't Save");
    s.m.click(MESSAGE + "/Body/OK Button");

    s.m.intent("leftTabs", s.m.c->current.id, "close");
    EXPECT_FALSE(s.m.hidden(CONFIRM));
    // The question joins two parts: the reason the write failed, and what this way of leaving
    // would cost. The second part changes between closing, leaving and quitting.
    EXPECT_EQ(s.m.text(CONFIRM + "/Body/Message"),
              "Couldn't write " + s.path +
                  ": the file or its folder is not writable. Your changes are kept. "
                  "Closing this configuration will discard them.");
    // The write has been tried once already, so the button offers another try.
    EXPECT_EQ(s.m.text(ACTIONS + "/Save Button/Label"), "Save Again");
    s.m.click(ACTIONS + "/Cancel Button");
    EXPECT_EQ(s.m.c->open_configs.size(), 1u);

    EXPECT_FALSE(s.ask_to_quit());        // the same at quit
    s.m.click(ACTIONS + "/Save Button");  // still refused: said again, nothing ends
    EXPECT_EQ(s.quits, 0);
    EXPECT_FALSE(s.m.hidden(MESSAGE));
    // The failed second try keeps the edit as well. Edits are stored by the path of their key,
    // "/title" for the title.
    EXPECT_EQ(s.m.c->edits.config_edits.count("/title"), 1u);

    // From here the folder can be written again, and the edit kept through both refusals reaches
    // the file before the tab goes.
    folder.reset();
    s.m.intent("leftTabs", s.m.c->current.id, "close");
    s.m.click(ACTIONS + "/Save Button");
    EXPECT_TRUE(s.m.c->open_configs.empty());
    EXPECT_EQ(s.text(), "{\n  \"format\": 1,\n  \"title\": \"Kept\"\n}\n");
}

TEST(KeptEdits, AFileThatNoLongerParsesIsToldAtQuitAndTheEditStays) {
    // A missing file and a broken one lead to the same question, since neither leaves a
    // configuration to put the edit into.
    for (const bool removed : {false, true}) {
        SCOPED_TRACE(removed ? "removed" : "broken");
        QuitSite s;
        // The file is spoiled right after the typing, before the delayed save is due, so the quit
        // request is the first to find out.
        s.m.type(SITE_FORM_PATH + "/Title Field", "Typed");
        if (removed)
            fs::remove(s.path);
        else
            testsupport::write_file(s.path, "{ broken");
        EXPECT_FALSE(s.ask_to_quit());
        EXPECT_EQ(s.m.text(CONFIRM + "/Body/Message"),
                  "Couldn't write " + s.path +
                      ": it is missing or no longer a readable configuration. Your changes are kept. "
                      "Quitting will discard them.");
        s.m.click(ACTIONS + "/Cancel Button");
        EXPECT_EQ(s.quits, 0);
        // at() throws when the key is gone, so a lost edit fails the test instead of being created
        // empty, as [] would do on a map.
        EXPECT_EQ(s.m.c->edits.config_edits.at("/title"), "Typed");
        // Mended on disk: Save Again writes the edit and the run ends.
        testsupport::write_file(s.path, SITE);
        // The request tries the kept edit again before it asks. The file can be read now, so the
        // edit is written and no question is needed.
        EXPECT_TRUE(s.ask_to_quit());
        EXPECT_EQ(s.text(), "{\n  \"format\": 1,\n  \"title\": \"Typed\"\n}\n");
    }
}

TEST(KeptEdits, SwitchingAwayAsksAndDiscardLetsTheTabGo) {
    QuitSite s;
    testsupport::write_file(s.dir / "other/.quillmark-site", SITE);
    s.m.type(SITE_FORM_PATH + "/Title Field", "Typed");
    testsupport::write_file(s.path, "{ broken");
    // Remembered before the switch, to prove after Cancel that the same tab is still the current
    // one.
    const std::string first = s.m.c->current.id;
    // Opening another configuration leaves this one, so it has to write the pending edit first and
    // asks when that fails.
    open_config(s.m.c, (s.dir / "other/.quillmark-site").string());
    EXPECT_EQ(s.m.text(CONFIRM + "/Body/Message"),
              "Couldn't write " + s.path +
                  ": it is missing or no longer a readable configuration. Your changes are kept. "
                  "Leaving this configuration will discard them.");
    s.m.click(ACTIONS + "/Cancel Button");
    EXPECT_EQ(s.m.c->current.id, first);
    // The same edit is still pending after Cancel, so closing asks about it once more.
    s.m.intent("leftTabs", s.m.c->current.id, "close");
    s.m.click(ACTIONS + "/Confirm Button");
    // Empty also means that the switch cancelled above did not open the other site after all.
    EXPECT_TRUE(s.m.c->open_configs.empty());
    // Discard drops the edit and leaves the broken text alone, which the user may still want to
    // mend by hand.
    EXPECT_EQ(s.text(), "{ broken");
}

TEST(ConfirmDialog, AnOrdinaryQuestionHasNoSaveButton) {
    QuitSite s;
    // Puts a question with a Save answer through the dialog first. The next question uses the same
    // dialog, so a leftover answer would show.
    s.m.click(SITE_FRAME_PATH + "/View Bar/Text View Tab");
    s.m.type(TEXT, "{}");
    EXPECT_FALSE(s.ask_to_quit());
    s.m.click(ACTIONS + "/Cancel Button");
    bool removed = false;
    // An ordinary question brings one action, run by its confirm button, and gives the dialog
    // nothing to save.
    show_confirm(s.m.c->confirm, "Remove Social Link", "Remove it?", "Remove", [&removed] { removed = true; });
    EXPECT_FALSE(s.m.hidden(CONFIRM));
    EXPECT_TRUE(s.m.hidden(ACTIONS + "/Save Button"));
    s.m.click(ACTIONS + "/Save Button");  // a stale Save answer runs nothing
    // The earlier Save would have written "{}" here, so the unchanged file shows that it was let
    // go.
    EXPECT_EQ(s.text(), SITE);
    // The hidden Save button must not pass for the confirm button either.
    EXPECT_FALSE(removed);
}

namespace {

// Every editor that a question can leave with Discard, and each road that asks: after Discard the editor
// shows its file, nothing was written, and no later question names it.
struct DiscardCase {
    std::string editor;                               // the editor typed in
    std::string file;                                 // the file it shows, relative to the test folder
    std::function<void(apptest::AppModel&)> prepare;  // brings the editor up
    std::function<void(apptest::AppModel&)> leave;    // the road that asks
    // Stays empty where the same file is shown again. It is set for the roads that move on to the
    // second policy or topic, whose text the editor then has to show.
    std::string shown = "";                           // the file shown after it, when another than `file`
};

const std::string SITE_TEXT = SITE_FRAME_PATH + "/Text Panel/Text Editor";
const std::string PROJECT_TEXT = PROJECT_FRAME_PATH + "/Text Panel/Text Editor";
const std::string SECTION_EDITOR = "App/Edit Section Dialog/Body/Editor Group/File Editor";

// Lays out a site and a project side by side. There are two policies and two topics because
// switching needs a second one to go to.
void write_editor_files(const std::filesystem::path& dir) {
    testsupport::write_file(dir / "site/.quillmark-site",
                            R"({"format": 1, "home": {"sections": [{"type": "custom", "label": "Intro", )"
                            R"("body": "/content-fragments/home.html"}]}, "policies": [)"
                            R"({"slug": "terms", "name": "Terms", "file": "terms.md"},)"
                            R"( {"slug": "privacy", "name": "Privacy", "file": "privacy.md"}]})");
    // The section's "body" starts with a slash, yet the file lies in the site's folder: the slash
    // stands for that folder and not for the root of the disk.
    testsupport::write_file(dir / "site/content-fragments/home.html", "<p>Home</p>\n");
    testsupport::write_file(dir / "site/terms.md", "# Terms\n");
    testsupport::write_file(dir / "site/privacy.md", "# Privacy\n");
    testsupport::write_file(dir / "lone/.quillmark-project",
                            R"({"format": 1, "slug": "lone", "build": {"source_path": "src"}})");
    testsupport::write_file(dir / "lone/src/.quillmark",
                            R"({"format": 1, "build": {"readme": "README.md", "license": "LICENSE", "topics": [)"
                            R"({"slug": "intro", "label": "Intro", "title": "Intro", "source": "intro.md"},)"
                            R"( {"slug": "more", "label": "More", "title": "More", "source": "more.md"}]}})");
    // The text of each file is made from its name, "# intro.md" for intro.md, so an editor showing
    // the wrong file cannot pass. Other tests below repeat these texts.
    for (const char* name : {"README.md", "LICENSE", "intro.md", "more.md"})
        testsupport::write_file(dir / "lone/src" / name, std::string("# ") + name + "\n");
}

void close_tab(apptest::AppModel& m) { m.intent("leftTabs", m.c->current.id, "close"); }
// The path starts from the frame that is active, so the same helper serves sites and projects.
void to_text(apptest::AppModel& m) { m.click(m.c->active_frame->root_path + "/View Bar/Text View Tab"); }
void to_editor(apptest::AppModel& m) { m.click(m.c->active_frame->root_path + "/View Bar/Editor View Tab"); }
// The index counts from 0, so 1 is the second item.
void second_item(const std::string& combo, apptest::AppModel& m) { Lumora::dispatch_event(m.app, combo, "select:1"); }

}  // namespace

TEST(Discard, TheEditorShowsItsFileAgainAndNoLaterQuestionNamesIt) {
    const std::string policy_combo = POLICIES_PANEL_PATH + "/Selector Row/Item Combo";
    // For editors that are already up once the configuration is open.
    const auto nothing = [](apptest::AppModel&) {};
    // Opens the dialog for the first home section, the one whose body is a file.
    const auto section = [](apptest::AppModel& m) { m.intent("homeSections", "home-0", "edit"); };
    // An editor comes up more than once because each road out of it has to ask and clean up by
    // itself: the dialog's Exit and Done buttons, another policy, the Text view, closing the tab.
    const DiscardCase site_cases[] = {
        {SECTION_EDITOR, "site/content-fragments/home.html", section,
         [](apptest::AppModel& m) { m.click("App/Edit Section Dialog/Titlebar/Exit Button"); }},
        {SECTION_EDITOR, "site/content-fragments/home.html", section,
         [](apptest::AppModel& m) { m.click("App/Edit Section Dialog/Body/Done Row/Done Button"); }},
        {POLICIES_PANEL_PATH + "/File Editor", "site/terms.md", nothing,
         [policy_combo](apptest::AppModel& m) { second_item(policy_combo, m); }, "site/privacy.md"},
        {POLICIES_PANEL_PATH + "/File Editor", "site/terms.md", nothing, to_text},
        {POLICIES_PANEL_PATH + "/File Editor", "site/terms.md", nothing, close_tab},
        {SITE_TEXT, "site/.quillmark-site", to_text, to_editor},
        {SITE_TEXT, "site/.quillmark-site", to_text, close_tab},
    };
    const DiscardCase project_cases[] = {
        {README_PANEL_PATH + "/Readme Editor", "lone/src/README.md", nothing, close_tab},
        {README_PANEL_PATH + "/Readme Editor", "lone/src/README.md", nothing, to_text},
        {LICENSE_PANEL_PATH + "/License Editor", "lone/src/LICENSE", nothing, close_tab},
        {TOPICS_PANEL_PATH + "/File Editor", "lone/src/intro.md", nothing,
         [](apptest::AppModel& m) { second_item(TOPIC_COMBO_PATH, m); }, "lone/src/more.md"},
        {TOPICS_PANEL_PATH + "/File Editor", "lone/src/intro.md", nothing, close_tab},
        {PROJECT_TEXT, "lone/.quillmark-project", to_text, to_editor},
    };
    for (const bool site : {true, false}) {
        // The arrays differ in length and so in type, which ?: does not accept; copies in vectors
        // give both sides one type. The parentheses matter, as braces would make a vector of two
        // pointers. The loop keeps the temporary vector alive to its end.
        for (const DiscardCase& c : site ? std::vector(std::begin(site_cases), std::end(site_cases))
                                         : std::vector(std::begin(project_cases), std::end(project_cases))) {
            SCOPED_TRACE(c.editor + " left for " + c.file);
            testsupport::TempDir dir;
            write_editor_files(dir.path());
            const std::string file = (dir / c.file).string();
            const std::string before = testsupport::read_file(file);

            apptest::AppModel m;
            int quits = 0;
            m.app.quit_handler = [&quits] { ++quits; };
            open_config(m.c, (dir / (site ? "site/.quillmark-site" : "lone/.quillmark-project")).string());
            c.prepare(m);
            // If the editor did not show its file before the typing, finding the file's text there
            // after Discard would prove nothing.
            ASSERT_EQ(m.app.value(c.editor), before);
            // For the configurations this leaves text that is no longer JSON. Discard has to work
            // on it all the same, as it does not save.
            m.type(c.editor, before + "Draft note\n");
            c.leave(m);
            // Without an open question the click on Confirm would reach nothing, and the checks
            // after it would mislead.
            ASSERT_FALSE(m.hidden(CONFIRM)) << "no question was asked";
            EXPECT_FALSE(m.hidden(ACTIONS + "/Save Button"));  // every such question offers Save
            m.click(ACTIONS + "/Confirm Button");              // Discard
            EXPECT_EQ(testsupport::read_file(file), before);
            // Also checked after the tab was closed: the editor still exists then and must have
            // given up the draft, or a later question could bring it back.
            EXPECT_EQ(m.app.value(c.editor), testsupport::read_file(dir / (c.shown.empty() ? c.file : c.shown)))
                << "the editor still shows the discarded text";
            // An immediate true means that no editor counts as unsaved any more. If one does, the
            // text of the question names it in the failure.
            EXPECT_TRUE(m.app.quit_request()) << m.text(CONFIRM + "/Body/Message");
            EXPECT_EQ(quits, 0);  // quit_request answering true lets the window close itself
            // Read once more, because a quit request writes whatever is still pending, and the
            // draft must not be among it.
            EXPECT_EQ(testsupport::read_file(file), before);
        }
    }
}

// Two editors with unsaved text when the Text view is asked for: Save writes both, Discard drops both, and
// neither text is lost without the question.
TEST(Discard, SwitchingToTheTextViewCoversEveryEditor) {
    for (const bool save : {true, false}) {
        SCOPED_TRACE(save ? "Save" : "Discard");
        testsupport::TempDir dir;
        write_editor_files(dir.path());
        apptest::AppModel m;
        open_config(m.c, (dir / "lone/.quillmark-project").string());
        // Two editors are changed, so a question that handles just the one in front would leave
        // the other's text behind.
        m.type(README_PANEL_PATH + "/Readme Editor", "# README.md\nMore\n");
        m.type(LICENSE_PANEL_PATH + "/License Editor", "# LICENSE\nMore\n");
        to_text(m);
        ASSERT_FALSE(m.hidden(CONFIRM));
        // One answer has to cover both editors, as no second question is answered here.
        m.click(ACTIONS + (save ? "/Save Button" : "/Confirm Button"));
        // Save and Discard both go on to the Text view; they differ in the files.
        EXPECT_EQ(m.c->project_frame->current_view, "text");
        EXPECT_EQ(testsupport::read_file(dir / "lone/src/README.md"), save ? "# README.md\nMore\n" : "# README.md\n");
        EXPECT_EQ(testsupport::read_file(dir / "lone/src/LICENSE"), save ? "# LICENSE\nMore\n" : "# LICENSE\n");
        // Whatever the answer was, both editors have to count as settled, or quitting would ask
        // again.
        EXPECT_TRUE(m.app.quit_request()) << m.text(CONFIRM + "/Body/Message");
    }
}

// Switching policy, Text back to Editor and closing Edit section ask Save, Discard or Cancel: Save writes the
// text, then goes on.
TEST(Discard, EveryEditorQuestionSavesOnRequest) {
    // went_on tells whether the step asked for has happened. Every road shows it differently: the
    // second policy's text in the editor, the view that is current, or the dialog being hidden.
    struct Case {
        std::string editor, file;
        std::function<void(apptest::AppModel&)> prepare, leave;
        std::function<bool(apptest::AppModel&)> went_on;
    } cases[] = {
        {POLICIES_PANEL_PATH + "/File Editor", "site/terms.md", [](apptest::AppModel&) {},
         [](apptest::AppModel& m) { second_item(POLICIES_PANEL_PATH + "/Selector Row/Item Combo", m); },
         [](apptest::AppModel& m) { return m.app.value(POLICIES_PANEL_PATH + "/File Editor") == "# Privacy\n"; }},
        {SITE_TEXT, "site/.quillmark-site", to_text, to_editor,
         [](apptest::AppModel& m) { return m.c->site_frame->current_view == "editor"; }},
        {SECTION_EDITOR, "site/content-fragments/home.html",
         [](apptest::AppModel& m) { m.intent("homeSections", "home-0", "edit"); },
         [](apptest::AppModel& m) { m.click("App/Edit Section Dialog/Titlebar/Exit Button"); },
         [](apptest::AppModel& m) { return m.hidden("App/Edit Section Dialog"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.editor);
        testsupport::TempDir dir;
        write_editor_files(dir.path());
        apptest::AppModel m;
        open_config(m.c, (dir / "site/.quillmark-site").string());
        c.prepare(m);
        // The configuration needs text that parses, since Save refuses invalid JSON. The other
        // files take any text.
        const std::string typed = c.file == "site/.quillmark-site" ? "{\"title\": \"Typed\"}" : "Saved\n";
        m.type(c.editor, typed);
        c.leave(m);
        EXPECT_FALSE(c.went_on(m));  // until answered
        // rfind with position 0 looks at the very beginning alone, so this asks whether the
        // message starts with "The ".
        EXPECT_EQ(m.text(CONFIRM + "/Body/Message").rfind("The ", 0), 0u) << m.text(CONFIRM + "/Body/Message");
        m.click(ACTIONS + "/Save Button");
        // Save writes the text as typed; even the configuration gets no "format" added.
        EXPECT_EQ(testsupport::read_file(dir / c.file), typed);
        // The step held back by the question is carried out after the save, without being asked
        // for a second time.
        EXPECT_TRUE(c.went_on(m));
        EXPECT_TRUE(m.app.quit_request());
    }
}
