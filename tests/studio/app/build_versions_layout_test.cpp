// The Build panels' and the Versions panel's layer paths against the compiled layouts, and how a version
// row renders: its fields, its checkboxes, and the "Excluded" and "Locked" looks.
#include <gtest/gtest.h>

#include "conformance.h"
#include "lumora/core/render_node.h"
#include "studio/app/builds.h"
#include "studio/app/versions.h"

using namespace Quillmark;
using Lumora::NodeKind;

namespace {

// The row template's layer path: its item paths use the entry id in place of the template's name.
const std::string ROW_TEMPLATE = VERSIONS_LIST + "/Version Row";

}  // namespace

// Ties the path constants used by the panels' code to the layouts: a layer renamed or moved in a
// layout fails here by name, before the behaviour tests fail in less obvious ways. Each entry
// pairs a path with the node kind expected there, and the versions list also with the list name
// that the next test fills.
TEST(BuildVersionsLayout, PathsWithTheirKinds) {
    apptest::AppModel m;
    ASSERT_TRUE(m.loaded);
    apptest::expect_paths(m, {
                                 {SITE_BUILD_PANEL, NodeKind::Box, ""},
                                 {SITE_ADVANCED_CHECKBOX, NodeKind::CheckBox, ""},
                                 {SITE_OUTPUT_EDITOR, NodeKind::Editor, ""},
                                 {SITE_BUILD_RESULT, NodeKind::Text, ""},
                                 {SITE_BUILD_BUTTON, NodeKind::Button, ""},
                                 {SITE_OUTPUT_BUTTON, NodeKind::Button, ""},
                                 {PROJECT_BUILD_PANEL, NodeKind::Box, ""},
                                 {PROJECT_ADVANCED_CHECKBOX, NodeKind::CheckBox, ""},
                                 {PROJECT_OUTPUT_EDITOR, NodeKind::Editor, ""},
                                 {PROJECT_BUILD_RESULT, NodeKind::Text, ""},
                                 {PROJECT_BUILD_BUTTON, NodeKind::Button, ""},
                                 {PROJECT_BUILD_BUTTON + "/Label", NodeKind::Text, ""},
                                 {PROJECT_BUILD_PANEL + "/Pending Note", NodeKind::Text, ""},
                                 {PROJECT_OUTPUT_BUTTON, NodeKind::Button, ""},
                                 {VERSIONS_STATUS_MESSAGE, NodeKind::Text, ""},
                                 {VERSIONS_TABLE, NodeKind::Box, ""},
                                 {VERSIONS_LIST, NodeKind::Box, "versionRows"},
                                 {ROW_TEMPLATE + "/Include Cell/Include Checkbox", NodeKind::CheckBox, ""},
                                 {ROW_TEMPLATE + "/Supported Cell/Supported Checkbox", NodeKind::CheckBox, ""},
                             });
    // Both output editors: read only, several lines, monospace (the desktop keeps a read-only editor
    // scrolled to its end).
    for (const std::string& editor : {SITE_OUTPUT_EDITOR, PROJECT_OUTPUT_EDITOR}) {
        // Names the editor in a failure message, since both go through the same expectations.
        SCOPED_TRACE(editor);
        const Lumora::RenderProps props = Lumora::read_render_props(m.app.find_layer(editor), {});
        EXPECT_TRUE(props.read_only);
        EXPECT_TRUE(props.multiline);
        EXPECT_EQ(props.font_family, "monospace");
        EXPECT_TRUE(props.wrap);  // a long line is read whole
    }
}

// Feeds the row template directly through the app's list and state calls, with no project file and
// no listing run, so a failure here points at the layout or the rendering and not at the code that
// reads versions.
TEST(BuildVersionsLayout, AVersionRowShowsItsFieldsAndStates) {
    apptest::AppModel m;
    m.app.set_visible(CONFIG_PANE_PATH, true);
    // Stands in for opening a project: the config pane is shown, the project frame made the active
    // one and the site frame hidden. Only then does the tab click bring up the Versions panel
    // inside the frame that is showing.
    m.c->active_frame = m.c->project_frame;
    m.app.set_visible(SITE_FRAME_PATH, false);
    m.click(PROJECT_FRAME_PATH + "/Editor Panel/Sidebar/Versions Tab");
    // The entry ids "version-0" and "version-1" are the rows that version_row_path(0) and
    // version_row_path(1) address. The tag comes in two parts, so 1.2.4 is "1.2" and ".4", while
    // the second row has an empty patch part.
    m.app.set_list(
        "versionRows",
        {{"version-0", {{"tag_mm", "1.2"}, {"tag_patch", ".4"}, {"released", "2024-05-01"}, {"status", "Pending"}}},
         {"version-1", {{"tag_mm", "1.1"}, {"tag_patch", ""}, {"released", "2024-01-15"}, {"status", "Excluded"}}}});
    const std::string row0 = version_row_path(0), row1 = version_row_path(1);
    // The two rows serve as each other's control: row 0 is ticked and has a locked Supported box,
    // row 1 has neither and is excluded. A look that leaked from one row to the other would show
    // in the checks below.
    m.app.set_checked(row0 + "/Include Cell/Include Checkbox", true);
    m.app.toggle_state(row0 + "/Supported Cell/Supported Checkbox", "Locked");
    m.app.set_checked(row0 + "/Supported Cell/Supported Checkbox", true);
    m.app.toggle_state(row1, "Excluded");
    // Built after the last state change; the checks below all read this one snapshot.
    const Lumora::RenderNode tree = m.app.build_render_tree();

    // A layer that is not in the tree reads as "<missing>", which gives a readable mismatch
    // instead of a null dereference.
    auto text_at = [&](const std::string& path) {
        const Lumora::RenderNode* node = apptest::find_node(tree, path);
        return node ? node->text : "<missing>";
    };
    EXPECT_EQ(text_at(row0 + "/Version Cell/Tag MM"), "1.2");
    EXPECT_EQ(text_at(row0 + "/Version Cell/Tag Patch"), ".4");
    EXPECT_EQ(text_at(row0 + "/Released Cell/Released"), "2024-05-01");
    EXPECT_EQ(text_at(row0 + "/Status Cell/Status Badge/Status"), "Pending");
    EXPECT_EQ(text_at(row1 + "/Status Cell/Status Badge/Status"), "Excluded");

    // A tick only while "Checked"; the lock only on the "Locked" box; an excluded row dimmed.
    EXPECT_NE(apptest::find_node(tree, row0 + "/Include Cell/Include Checkbox/Mark/Tick"), nullptr);
    // An unchecked box has no Tick node in the tree at all, so absence is tested and not a hidden
    // flag.
    EXPECT_EQ(apptest::find_node(tree, row1 + "/Include Cell/Include Checkbox/Mark/Tick"), nullptr);
    EXPECT_NE(apptest::find_node(tree, row0 + "/Supported Cell/Supported Checkbox/Lock"), nullptr);
    EXPECT_EQ(apptest::find_node(tree, row1 + "/Supported Cell/Supported Checkbox/Lock"), nullptr);
    const Lumora::RenderNode* shown = apptest::find_node(tree, row0);
    const Lumora::RenderNode* dimmed = apptest::find_node(tree, row1);
    // Both pointers are dereferenced next, so the test stops here if either row is absent.
    ASSERT_TRUE(shown && dimmed);
    EXPECT_EQ(shown->props.opacity, 1);
    // Bounds and not an exact value: the row must look fainter than a normal one yet stay visible,
    // whatever opacity the style picks between 0 and 1.
    EXPECT_LT(dimmed->props.opacity, 1);
    EXPECT_GT(dimmed->props.opacity, 0);
    // Opacity is read per node, not accumulated from its parents. The excluded row is dimmed on
    // the row itself, so its checkbox still reports 1, while the locked box in the undimmed row 0
    // carries its own lower value.
    EXPECT_EQ(apptest::find_node(tree, row1 + "/Supported Cell/Supported Checkbox")->props.opacity, 1);
    EXPECT_LT(apptest::find_node(tree, row0 + "/Supported Cell/Supported Checkbox")->props.opacity, 1);
}
