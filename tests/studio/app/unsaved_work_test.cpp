// Nothing typed is lost: quitting, closing and leaving ask first (Save, Discard, Cancel) while a Text view
// or a file editor holds unsaved text or field edits could not be written; the field edits themselves are
// written at quit without a question.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "site_fixture.h"
#include "studio/app/app_paths.h"
#include "studio/app/field_edits.h"
#include "write_failures.h"

using namespace Quillmark;
namespace fs = std::filesystem;

namespace {

const std::string TEXT = SITE_FRAME_PATH + "/Text Panel/Text Editor";
const std::string CONFIRM = "App/Confirm Dialog";
const std::string ACTIONS = CONFIRM + "/Body/Actions";
const std::string MESSAGE = "App/Message Dialog";
const char* const SITE = R"({"format": 1, "title": "Old"})";

// An open site whose model ends the run through the quit hook.
struct QuitSite : apptest::OpenSite {
    int quits = 0;
    explicit QuitSite(const std::string& config = SITE) : apptest::OpenSite(config) {
        m.app.quit_handler = [this] { ++quits; };
    }
    bool ask_to_quit() { return m.app.quit_request(); }
};

}  // namespace

TEST(Quit, WithNothingUnsavedItEndsAtOnceAndWritesTheFieldEdits) {
    QuitSite s;
    s.m.type(SITE_FORM_PATH + "/Title Field", "Typed");
    EXPECT_TRUE(s.ask_to_quit());
    EXPECT_TRUE(s.m.hidden(CONFIRM));
    EXPECT_EQ(s.text(), "{\n  \"format\": 1,\n  \"title\": \"Typed\"\n}\n");
}

TEST(Quit, UnsavedTextAsksSaveDiscardOrCancel) {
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
        s.m.type(TEXT, R"({"title": "Saved"})");
        EXPECT_FALSE(s.ask_to_quit());
        EXPECT_FALSE(s.m.hidden(CONFIRM));
        EXPECT_EQ(s.m.text(CONFIRM + "/Body/Message"), "The Text view has unsaved changes. Quitting will discard them.");
        EXPECT_FALSE(s.m.hidden(ACTIONS + "/Save Button"));
        EXPECT_EQ(s.m.text(ACTIONS + "/Save Button/Label"), "Save");
        EXPECT_EQ(s.m.text(ACTIONS + "/Confirm Button/Label"), "Discard");
        EXPECT_EQ(s.quits, 0);
        s.m.click(ACTIONS + "/" + c.answer);
        EXPECT_TRUE(s.m.hidden(CONFIRM));
        EXPECT_EQ(s.quits, c.quits);
        EXPECT_EQ(s.text(), c.file);
        if (c.quits == 0) {
            EXPECT_EQ(s.m.app.value(TEXT), R"({"title": "Saved"})");  // kept as typed
        }
    }
}

TEST(Quit, TextThatCannotBeSavedKeepsTheProgramRunning) {
    QuitSite s;
    s.m.type(TEXT, "{");
    EXPECT_FALSE(s.ask_to_quit());
    s.m.click(ACTIONS + "/Save Button");
    EXPECT_EQ(s.quits, 0);
    EXPECT_EQ(s.m.text(MESSAGE + "/Body/Message"), "The Text view holds invalid JSON: correct it, or discard the changes.");
    EXPECT_EQ(s.text(), SITE);
}

TEST(Quit, AFileEditorsTextIsSavedOnRequest) {
    QuitSite s(R"({"format": 1, "policies": [{"slug": "terms", "name": "Terms", "file": "terms.md"}]})");
    testsupport::write_file(s.folder / "terms.md", "old\n");
    s.m.c->site_frame->reload();
    const std::string editor = POLICIES_PANEL_PATH + "/File Editor";
    s.m.type(editor, "new\n");
    EXPECT_FALSE(s.ask_to_quit());
    EXPECT_EQ(s.m.text(CONFIRM + "/Body/Message"), "The Policies editor has unsaved changes. Quitting will discard them.");
    s.m.click(ACTIONS + "/Save Button");
    EXPECT_EQ(s.quits, 1);
    EXPECT_EQ(s.file("terms.md"), "new\n");
}

// After "Couldn't Save", the kept edits are asked about before a close, a switch or a quit could drop them.
TEST(KeptEdits, CouldNotBeWrittenAsksBeforeClosing) {
    QuitSite s;
    auto folder = std::make_unique<studiotest::UnwritableFolder>(s.folder);
    s.m.type(SITE_FORM_PATH + "/Title Field", "Kept");
    s.m.advance(500);
    EXPECT_EQ(s.m.text(MESSAGE + "/Titlebar/Title"), "Couldn't Save");
    s.m.click(MESSAGE + "/Body/OK Button");

    s.m.intent("leftTabs", s.m.c->current.id, "close");
    EXPECT_FALSE(s.m.hidden(CONFIRM));
    EXPECT_EQ(s.m.text(CONFIRM + "/Body/Message"),
              "Couldn't write " + s.path + ": the file or its folder is not writable. Your changes are kept. "
              "Closing this configuration will discard them.");
    EXPECT_EQ(s.m.text(ACTIONS + "/Save Button/Label"), "Save Again");
    s.m.click(ACTIONS + "/Cancel Button");
    EXPECT_EQ(s.m.c->open_configs.size(), 1u);

    EXPECT_FALSE(s.ask_to_quit());  // the same at quit
    s.m.click(ACTIONS + "/Save Button");  // still refused: said again, nothing ends
    EXPECT_EQ(s.quits, 0);
    EXPECT_FALSE(s.m.hidden(MESSAGE));
    EXPECT_EQ(s.m.c->edits.config_edits.count("/title"), 1u);

    folder.reset();
    s.m.intent("leftTabs", s.m.c->current.id, "close");
    s.m.click(ACTIONS + "/Save Button");
    EXPECT_TRUE(s.m.c->open_configs.empty());
    EXPECT_EQ(s.text(), "{\n  \"format\": 1,\n  \"title\": \"Kept\"\n}\n");
}

TEST(KeptEdits, AFileThatNoLongerParsesIsToldAtQuitAndTheEditStays) {
    for (const bool removed : {false, true}) {
        SCOPED_TRACE(removed ? "removed" : "broken");
        QuitSite s;
        s.m.type(SITE_FORM_PATH + "/Title Field", "Typed");
        if (removed)
            fs::remove(s.path);
        else
            testsupport::write_file(s.path, "{ broken");
        EXPECT_FALSE(s.ask_to_quit());
        EXPECT_EQ(s.m.text(CONFIRM + "/Body/Message"),
                  "Couldn't write " + s.path + ": it is missing or no longer a readable configuration. Your changes are kept. "
                  "Quitting will discard them.");
        s.m.click(ACTIONS + "/Cancel Button");
        EXPECT_EQ(s.quits, 0);
        EXPECT_EQ(s.m.c->edits.config_edits.at("/title"), "Typed");
        // Mended on disk: Save Again writes the edit and the run ends.
        testsupport::write_file(s.path, SITE);
        EXPECT_TRUE(s.ask_to_quit());
        EXPECT_EQ(s.text(), "{\n  \"format\": 1,\n  \"title\": \"Typed\"\n}\n");
    }
}

TEST(KeptEdits, SwitchingAwayAsksAndDiscardLetsTheTabGo) {
    QuitSite s;
    testsupport::write_file(s.dir / "other/.quillmark-site", SITE);
    s.m.type(SITE_FORM_PATH + "/Title Field", "Typed");
    testsupport::write_file(s.path, "{ broken");
    const std::string first = s.m.c->current.id;
    open_config(s.m.c, (s.dir / "other/.quillmark-site").string());
    EXPECT_EQ(s.m.text(CONFIRM + "/Body/Message"),
              "Couldn't write " + s.path + ": it is missing or no longer a readable configuration. Your changes are kept. "
              "Leaving this configuration will discard them.");
    s.m.click(ACTIONS + "/Cancel Button");
    EXPECT_EQ(s.m.c->current.id, first);
    s.m.intent("leftTabs", s.m.c->current.id, "close");
    s.m.click(ACTIONS + "/Confirm Button");
    EXPECT_TRUE(s.m.c->open_configs.empty());
    EXPECT_EQ(s.text(), "{ broken");
}

TEST(ConfirmDialog, AnOrdinaryQuestionHasNoSaveButton) {
    QuitSite s;
    s.m.click(SITE_FRAME_PATH + "/View Bar/Text View Tab");
    s.m.type(TEXT, "{}");
    EXPECT_FALSE(s.ask_to_quit());
    s.m.click(ACTIONS + "/Cancel Button");
    s.m.click(SITE_FRAME_PATH + "/View Bar/Editor View Tab");
    EXPECT_FALSE(s.m.hidden(CONFIRM));
    EXPECT_TRUE(s.m.hidden(ACTIONS + "/Save Button"));
    s.m.click(ACTIONS + "/Save Button");  // a stale Save answer runs nothing
    EXPECT_EQ(s.text(), SITE);
}
