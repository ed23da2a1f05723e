// Field edits written half a second after the last one, or at once before an action, and never lost; the
// Text view's status and Save.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "app_fixture.h"
#include "common/site_scaffold.h"
#include "studio/app/app_paths.h"
#include "studio/app/field_edits.h"
#include "studio/app/open_configs.h"
#include "studio/app/text_view.h"
#include "tests/support/test_support.h"
#include "write_failures.h"

using namespace Quillmark;
namespace fs = std::filesystem;

namespace {

// Checks the two ways a change reaches the file. Field edits are recorded in edits and written
// together, either when the model's clock passes the delay or at once through save_pending_edits,
// quitting or closing; text typed in the Text view stays in the editor until Save. OpenSite opens
// one configuration in a temporary folder, and the tests move time with advance and compare the
// file's exact content. The two ways meet in the editor, which is reloaded after field edits are
// written.
const std::string TEXT = SITE_FRAME_PATH + "/Text Panel/Text Editor";
const std::string STATUS_BAR = SITE_FRAME_PATH + "/Text Panel/Status Bar";
const std::string STATUS = STATUS_BAR + "/Status Message";
const std::string SAVE = STATUS_BAR + "/Save Button";

// One open configuration and its model. dir is declared before m, so the model is destroyed while
// its files still exist.
struct OpenSite {
    testsupport::TempDir dir;
    apptest::AppModel m;
    std::string path;
    // Empty text gives a scaffolded site titled "Demo"; other text is written as it stands, so a
    // test controls the starting content exactly.
    explicit OpenSite(const std::string& text = "") {
        if (text.empty()) {
            scaffold_site(dir / "site", "Demo");
        } else {
            testsupport::write_file(dir / "site/.quillmark-site", text);
        }
        // Error messages contain this path and are compared as text, so it is resolved to its
        // final spelling before opening.
        path = fs::canonical(dir / "site/.quillmark-site").string();
        open_config(m.c, path);
    }
    std::string file() const { return testsupport::read_file(path); }
    int writes = 0;
};

}  // namespace

// Each edit starts the wait again. The edits come at 0, 400 and 800 ms; the clock then stands at
// 1200, reaches 1299 with nothing written, and the write comes at 1300, which is 800 + 500.
TEST(FieldEdits, ABurstIsWrittenOnce500msAfterItsLastEdit) {
    OpenSite s;
    const std::string before = s.file();
    for (const char* text : {"a", "ab", "abc"}) {
        record_config_edit(s.m.c, "/title", text);
        s.m.advance(400);
    }
    s.m.advance(99);  // 499 ms after the last edit, 1299 ms after the first: nothing written yet
    // Equal to the starting content, so the earlier values "a" and "ab" were not written along the
    // way either.
    EXPECT_EQ(s.file(), before);
    EXPECT_EQ(s.file().find("\"abc\""), std::string::npos);
    s.m.advance(1);
    EXPECT_NE(s.file().find("\"title\": \"abc\""), std::string::npos);
    // The list is emptied once the write has succeeded; a failed write keeps it.
    EXPECT_TRUE(s.m.c->edits.config_edits.empty());
    EXPECT_EQ(s.m.app.value(TEXT), s.file());  // the Text view follows the file
}

TEST(FieldEdits, WrittenFormOfTheDocument) {
    struct Case {
        std::string before;
        // JSON pointers with their new values, applied in order, so for "/title" set to "y" and
        // then "z" the file ends with "z". Values are written as strings: a logo_height of 40
        // becomes "32" in quotes.
        std::vector<std::pair<std::string, std::string>> edits;
        std::string after;
    } cases[] = {
        // "format" first where it was missing; other keys keep their order.
        {R"({"title": "x", "branding": {"logo_height": 40}})",
         {{"/branding/logo_height", "32"}},
         "{\n  \"format\": 1,\n  \"title\": \"x\",\n  \"branding\": {\n    \"logo_height\": \"32\"\n  }\n}\n"},
        {R"({"title": "x", "format": 1})",
         {{"/title", "y"}, {"/title", "z"}},
         "{\n  \"title\": \"z\",\n  \"format\": 1\n}\n"},
        // Missing members are made; an index past the end pads with nulls; a null becomes an array for an index.
        {R"({"format": 1, "facts": null})",
         {{"/facts/1/value", "v"}, {"/a~1b", "s"}},
         "{\n  \"format\": 1,\n  \"facts\": [\n    null,\n    {\n      \"value\": \"v\"\n    }\n  ],\n  \"a/b\": "
         "\"s\"\n}\n"},
        // A pointer through a text is left out; the other edits are written.
        {R"({"format": 1, "title": "t"})",
         {{"/title/x", "no"}, {"/description", "d"}},
         "{\n  \"format\": 1,\n  \"title\": \"t\",\n  \"description\": \"d\"\n}\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before);
        OpenSite s(c.before);
        // In "/facts/1/value" the 1 is an array index: facts turns from null into an array, slot 0
        // is filled with null, and slot 1 becomes an object holding value. In "/a~1b" the ~1 is
        // the pointer escape for a slash, so the key is "a/b".
        for (const auto& [pointer, value] : c.edits) record_config_edit(s.m.c, pointer, value);
        save_pending_edits(*s.m.c);
        EXPECT_EQ(s.file(), c.after);
    }
}

// Source edits go to a second file, .quillmark, in the folder that build.source_path names
// relative to the configuration. The folder exists here but the manifest does not, so it starts
// empty and gains "format" along with the edit.
TEST(FieldEdits, SourceEditsCreateTheManifest) {
    OpenSite s(R"({"format": 1, "slug": "p", "build": {"source_path": "src"}})");
    fs::create_directories(s.dir / "site/src");
    record_source_edit(s.m.c, "/build/readme", "README.md");
    save_pending_edits(*s.m.c);
    EXPECT_EQ(testsupport::read_file(s.dir / "site/src/.quillmark"),
              "{\n  \"format\": 1,\n  \"build\": {\n    \"readme\": \"README.md\"\n  }\n}\n");
}

// Each block has its own site and covers one moment when an edit could slip away: quitting,
// closing the tab, and a timer still due after an early save.
TEST(FieldEdits, NothingTypedIsLost) {
    {
        OpenSite s;
        record_config_edit(s.m.c, "/title", "quit at once");
        s.m.quit();  // within the half second
        EXPECT_NE(s.file().find("quit at once"), std::string::npos);
    }
    {
        OpenSite s;
        record_config_edit(s.m.c, "/title", "closed");
        // Closing writes pending field edits first, so the value is in the file as soon as the
        // intent returns, with no time advanced.
        s.m.intent("leftTabs", s.m.c->current.id, "close");
        EXPECT_NE(s.file().find("\"closed\""), std::string::npos);
        record_config_edit(s.m.c, "/title", "after close");  // nothing open: ignored
        EXPECT_TRUE(s.m.c->edits.config_edits.empty());
    }
    {
        OpenSite s;
        record_config_edit(s.m.c, "/title", "then a save");
        save_pending_edits(*s.m.c);  // as a build does
        // Stands in for another program changing the file after the save. If the timer wrote its
        // old edit again, this title would be overwritten.
        testsupport::write_file(s.path, "{\"format\": 1, \"title\": \"edited elsewhere\"}");
        s.m.advance(600);  // the timer finds a newer revision and writes nothing
        EXPECT_NE(s.file().find("edited elsewhere"), std::string::npos);
    }
}

// A failed write keeps the edits in the list and shows one message; further failures stay silent,
// so typing in a folder that cannot be written does not raise a dialog every half second.
TEST(FieldEdits, AnUnwritableConfigurationIsReportedOnceAndKeepsItsEdits) {
    OpenSite s;
    // Held by pointer so that the folder can be made writable again in the middle of the test.
    // Declared after the site, it is also undone before the temporary folder is removed.
    auto folder = std::make_unique<studiotest::UnwritableFolder>(s.dir / "site");
    record_config_edit(s.m.c, "/title", "kept");
    s.m.advance(500);
    EXPECT_EQ(s.m.text("App/Message Dialog/Titlebar/Title"), "Couldn't Save");
    EXPECT_NE(s.m.text("App/Message Dialog/Body/Message").find(s.path), std::string::npos);
    s.m.click("App/Message Dialog/Body/OK Button");
    record_config_edit(s.m.c, "/description", "still");
    s.m.advance(500);
    EXPECT_TRUE(s.m.hidden("App/Message Dialog"));  // once
    folder.reset();
    // Both edits, recorded before and after the message, go out in this one save.
    save_pending_edits(*s.m.c);
    EXPECT_NE(s.file().find("\"kept\""), std::string::npos);
    EXPECT_NE(s.file().find("\"still\""), std::string::npos);
}

// A configuration on a full disk: the message names the cause, and the edit stays.
TEST(FieldEdits, AFullDiskIsNamedAsTheCause) {
    OpenSite s;
    // Read before mounting, because the mount hides the real folder; the content is then put back
    // on the small disk.
    const std::string config = s.file();
    const fs::path folder = fs::path(s.path).parent_path();
    testsupport::FullDiskFolder disk(folder, 16 * 1024);  // over the site's folder, which it hides
    if (!disk.mounted()) GTEST_SKIP() << "a small tmpfs cannot be mounted here (not root)";
    testsupport::write_file(s.path, config);
    // Asks for 64 KiB on a 16 KiB disk, so the filler takes whatever space was left and the next
    // save finds none.
    std::ofstream(folder / "filler") << std::string(64 * 1024, 'f');  // cut short where the disk is full
    record_config_edit(s.m.c, "/title", "kept");
    s.m.advance(500);
    EXPECT_EQ(s.m.text("App/Message Dialog/Body/Message"),
              "Couldn't write " + s.path +
                  ": no space left on device. Your changes are kept and saved again with the next edit.");
    // The failed save left the old file whole: it was neither emptied nor cut short.
    EXPECT_EQ(s.file(), config);
    fs::remove(folder / "filler");
    save_pending_edits(*s.m.c);
    EXPECT_NE(s.file().find("\"kept\""), std::string::npos);
}

TEST(TextView, StatusFollowsTheText) {
    OpenSite s;
    const std::string raw = s.file();
    struct Case {
        std::string text;
        std::string message;
        bool invalid, save_enabled;
    } cases[] = {
        {raw + " ", "Unsaved changes", false, true},
        {"{",
         "Invalid JSON — line 1: syntax error while parsing object key - unexpected end of input; expected string "
         "literal",
         true, false},
        {"{\n\"a\": 1,\n\"b\": }",
         "Invalid JSON — line 3: syntax error while parsing value - unexpected '}'; expected '[', '{', or a literal",
         true, false},
        {raw, "", false, false},  // changed back: Clean
    };
    // The cases share one model and follow one another, so the last also shows that the Invalid
    // state left by the third is cleared.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        s.m.type(TEXT, c.text);
        EXPECT_EQ(s.m.text(STATUS), c.message);
        EXPECT_EQ(s.m.has_state(STATUS_BAR, "Invalid"), c.invalid);
        EXPECT_EQ(!s.m.has_state(SAVE, "Disabled"), c.save_enabled);
    }
}

TEST(TextView, SaveWritesTheTextAsTyped) {
    OpenSite s;
    s.m.click(SITE_FRAME_PATH + "/View Bar/Text View Tab");
    EXPECT_FALSE(s.m.hidden(SITE_FRAME_PATH + "/Text Panel"));
    EXPECT_TRUE(s.m.hidden(SITE_FRAME_PATH + "/Editor Panel"));
    s.m.type(TEXT, "{\"title\": \"typed\"}");
    s.m.click(SAVE);
    EXPECT_EQ(s.file(), "{\"title\": \"typed\"}");  // no reformatting, no added line end
    EXPECT_EQ(s.m.text(STATUS), "");
    EXPECT_TRUE(s.m.has_state(SAVE, "Disabled"));
    testsupport::write_file(s.path, "{\"title\": \"elsewhere\"}");  // changed on disk meanwhile
    s.m.click(SAVE);                                                // disabled: it writes nothing
    EXPECT_EQ(s.file(), "{\"title\": \"elsewhere\"}");
    // Unlike Save, a field edit rewrites the whole document in the standard form, which adds
    // "format" and the indentation.
    record_config_edit(s.m.c, "/title", "next");
    save_pending_edits(*s.m.c);
    EXPECT_EQ(s.file(), "{\n  \"format\": 1,\n  \"title\": \"next\"\n}\n");
}

TEST(TextView, SwitchingBackToTheEditorAsksAboutUnsavedText) {
    OpenSite s;
    const std::string tabs = SITE_FRAME_PATH + "/View Bar/";
    s.m.click(tabs + "Text View Tab");
    // Valid JSON, but different from the file, so it counts as unsaved.
    s.m.type(TEXT, "{}");
    s.m.click(tabs + "Text View Tab");  // the view shown: nothing, even with unsaved text
    EXPECT_TRUE(s.m.hidden("App/Confirm Dialog"));
    s.m.click(tabs + "Editor View Tab");
    EXPECT_EQ(s.m.text("App/Confirm Dialog/Body/Message"),
              "The Text view has unsaved changes. Switching to the Editor will discard them.");
    s.m.click("App/Confirm Dialog/Body/Actions/Cancel Button");
    // Declined, so the Text panel is still the one shown and the switch has to be asked for again.
    EXPECT_FALSE(s.m.hidden(SITE_FRAME_PATH + "/Text Panel"));
    s.m.click(tabs + "Editor View Tab");
    s.m.click("App/Confirm Dialog/Body/Actions/Confirm Button");
    EXPECT_FALSE(s.m.hidden(SITE_FRAME_PATH + "/Editor Panel"));
    EXPECT_EQ(s.m.app.value(TEXT), s.file());  // reloaded: the typed text is gone
}
