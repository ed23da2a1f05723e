// The file editor panel on an application model loaded with a small panel layout: states, status texts
// and the Save and Wrap handlers reached through user events.
#include <gtest/gtest.h>

#include "lumora/core/vapp.h"
#include "strata/layer.h"
#include "studio/config/file_editor.h"
#include "tests/support/test_support.h"
#include "write_failures.h"

namespace {

namespace fs = std::filesystem;
using namespace Quillmark;
using testsupport::read_file;
using testsupport::TempDir;
using testsupport::write_file;

// Drives the file editor panel without a window: the fixture loads a panel layout, wires a
// FileEditor record to the model, and the tests load files and send input and click events by
// path. After a step, expect_row compares the record, the model's states and a fresh render tree,
// which must agree. Paths are set in the record before it is wired, and wiring comes before the
// first event. The search below goes depth first and returns a pointer into the given tree, or
// null, so the tree must outlive the result.
const Lumora::RenderNode* find_node(const Lumora::RenderNode& tree, const std::string& path) {
    if (tree.path == path) return &tree;
    for (const Lumora::RenderNode& child : tree.children)
        if (const Lumora::RenderNode* found = find_node(child, path)) return found;
    return nullptr;
}

class FileEditorPanel : public ::testing::Test {
protected:
    void SetUp() override {
        app.compile_directory(std::string(QUILLMARK_SOURCE_DIR) + "/tests/fixtures/studio/file_editor", "");
        app.root_layer()->resolve_tree();
        app.set_root("Panel");
        editor->status_path = "Panel/Readme Status Bar/Status Message";
        editor->wrap_path = "Panel/Readme Status Bar/Wrap Checkbox";
        editor->save_path = "Panel/Readme Status Bar/Save Button";
        editor->editor_path = "Panel/Readme Editor";
        editor->missing_text = "README not found";
        wire_file_editor(app, editor);
        app.build_render_tree();  // registers the check box, as a render in the running program does
    }

    bool has_state(const std::string& path, const std::string& state) const { return app.has_state(path, state); }

    // One expected situation of the panel. save_enabled is the opposite of the "Disabled" state on
    // the button and shows in the render as opacity 1 against 0.5.
    struct Row {
        bool loaded, clean, locked;
        std::string status;
        bool save_enabled;
    };
    // The record, the states and the rendered status text agree with the row.
    void expect_row(const Row& row, const std::string& when) {
        EXPECT_EQ(editor->loaded, row.loaded) << when;
        EXPECT_EQ(editor->clean, row.clean) << when;
        EXPECT_EQ(editor->locked, row.locked) << when;
        EXPECT_EQ(has_state(editor->editor_path, "Locked"), row.locked) << when;
        EXPECT_EQ(has_state(editor->save_path, "Disabled"), !row.save_enabled) << when;
        // Kept in a local because find_node returns pointers into it.
        Lumora::RenderNode tree = app.build_render_tree();
        // Stops this check before the null pointer would be read below.
        ASSERT_NE(find_node(tree, editor->status_path), nullptr) << when;
        EXPECT_EQ(find_node(tree, editor->status_path)->text, row.status) << when;
        EXPECT_EQ(find_node(tree, editor->save_path)->props.opacity, row.save_enabled ? 1 : 0.5) << when;
        EXPECT_EQ(find_node(tree, editor->editor_path)->props.read_only, row.locked) << when;
    }

    // Sends the complete new text of the editor, not just the characters added, so a second call
    // replaces what the first one typed.
    void type(const std::string& text) { Lumora::dispatch_event(app, editor->editor_path, "input:" + text); }

    Lumora::VApp app;
    std::shared_ptr<FileEditor> editor = std::make_shared<FileEditor>();
    TempDir dir;
};

TEST_F(FileEditorPanel, StateRows) {
    const Row never_loaded{false, true, false, "", false};
    // Differs from the missing file only in the status text: both are locked, clean and not
    // loaded.
    const Row no_file{false, true, true, "", false};
    const Row missing{false, true, true, "README not found", false};
    const Row unchanged{true, true, false, "", false};
    const Row edited{true, false, false, "Unsaved changes", true};

    expect_row(never_loaded, "wired");
    EXPECT_TRUE(has_state(editor->wrap_path, "Checked"));

    load_file_into_editor(app, *editor, (dir / "missing.md").string());
    expect_row(missing, "missing file");
    // The editor is locked, so the input must neither change the state nor make the panel dirty.
    type("typed into a missing file");
    expect_row(missing, "typing into a missing file");
    EXPECT_FALSE(file_editor_dirty(app, *editor));

    // An empty path stands for no file at all: the editor stays locked, but the "README not found"
    // of the load before has to go.
    load_file_into_editor(app, *editor, "");
    expect_row(no_file, "empty path after a missing file");

    write_file(dir / "README.md", "# Title\n");
    load_file_into_editor(app, *editor, (dir / "README.md").string());
    expect_row(unchanged, "loaded");
    EXPECT_EQ(app.value(editor->editor_path), "# Title\n");
    EXPECT_EQ(testsupport::text_or_none(app.text_override(editor->editor_path)), "# Title\n");

    type("# Title\nx");
    expect_row(edited, "one character typed");
    EXPECT_TRUE(file_editor_dirty(app, *editor));
    // Clean is judged by comparing with the loaded text, not by whether something was typed, so
    // restoring the text clears the mark and disables Save again.
    type("# Title\n");
    expect_row(unchanged, "typed back");
    EXPECT_FALSE(file_editor_dirty(app, *editor));

    // An empty file is still a loaded one: unlocked and clean, unlike a missing file.
    write_file(dir / "empty.md", "");
    load_file_into_editor(app, *editor, (dir / "empty.md").string());
    expect_row(unchanged, "empty file");
}

TEST_F(FileEditorPanel, SaveAndWrapThroughClicks) {
    write_file(dir / "README.md", "old");
    load_file_into_editor(app, *editor, (dir / "README.md").string());
    Lumora::dispatch_event(app, editor->save_path, "click");  // clean: nothing to save
    EXPECT_EQ(read_file(dir / "README.md"), "old");

    type("new text");
    Lumora::dispatch_event(app, editor->save_path, "click");
    EXPECT_EQ(read_file(dir / "README.md"), "new text");
    // The saved text is the new base for the comparison, which is why the panel counts as clean
    // afterwards.
    EXPECT_EQ(editor->saved_text, "new text");
    expect_row({true, true, false, "", false}, "saved");

    // "Checked" on the box and "NoWrap" on the editor are opposites and must flip together, and
    // the rendered wrap property follows them.
    Lumora::dispatch_event(app, editor->wrap_path, "click");
    EXPECT_FALSE(has_state(editor->wrap_path, "Checked"));
    EXPECT_TRUE(has_state(editor->editor_path, "NoWrap"));
    // The temporary tree lives until the end of this full expression, so the pointer may be used
    // here but not kept.
    EXPECT_FALSE(find_node(app.build_render_tree(), editor->editor_path)->props.wrap);
    Lumora::dispatch_event(app, editor->wrap_path, "click");
    EXPECT_TRUE(has_state(editor->wrap_path, "Checked"));
    EXPECT_FALSE(has_state(editor->editor_path, "NoWrap"));
}

TEST_F(FileEditorPanel, FailedSaveKeepsTheTextDirty) {
    write_file(dir / "docs" / "README.md", "old");
    load_file_into_editor(app, *editor, (dir / "docs" / "README.md").string());
    type("new");
    {
        // Locked only for the save, so that the file can be read and the folder removed
        // afterwards.
        studiotest::UnwritableFolder locked(dir / "docs");
        EXPECT_FALSE(save_file_editor(app, *editor));
    }
    EXPECT_EQ(read_file(dir / "docs" / "README.md"), "old");
    // The same row as before the attempt: the text stays unsaved and Save enabled, so the user can
    // try again.
    expect_row({true, false, false, "Unsaved changes", true}, "failed save");
}

TEST_F(FileEditorPanel, SetCleanTwiceFlipsOnce) {
    set_file_editor_clean(app, *editor, false);
    // If the call merely toggled the state, this second one would bring "Disabled" back.
    set_file_editor_clean(app, *editor, false);
    EXPECT_FALSE(has_state(editor->save_path, "Disabled"));
    set_file_editor_clean(app, *editor, true);
    EXPECT_TRUE(has_state(editor->save_path, "Disabled"));
}

}  // namespace
