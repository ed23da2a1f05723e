// Every layer path the configurator and the runtime's window shell address, against the compiled
// layouts: a path that does not exist (or is of the wrong kind) would make its handler do nothing.
#include <gtest/gtest.h>

#include <functional>

#include "conformance.h"

namespace {

using Lumora::NodeKind;

using apptest::PathCase;

// The prefixes are short because nearly every row of the table below is put together from one. A
// layer renamed in a layout has to be renamed here too.
const std::string W = "App/Quillmark Window";
const std::string M = W + "/Settings Menu";
const std::string D = "App/Theme Directories Dialog";
const std::string U = "App/Update Dialog";

// Each row gives a path, the kind its node must have and a third string, which is set just for the
// two boxes tied to a list, themeSources and leftTabs. The table is built on the first call and
// then shared, so callers get a reference that stays valid.
const std::vector<PathCase>& addressed_paths() {
    static const std::vector<PathCase> cases = {
        {"App", NodeKind::Box, ""},
        {W, NodeKind::Box, ""},
        {W + "/App Pane", NodeKind::Box, ""},
        {W + "/Config Pane", NodeKind::Box, ""},
        {W + "/Titlebar/Left Tabs", NodeKind::Box, ""},
        {W + "/Titlebar/Right Tabs/App Tab", NodeKind::Button, ""},
        {W + "/Titlebar/Right Tabs/Settings Tab", NodeKind::Button, ""},
        {W + "/App Pane/Home/Open Button", NodeKind::Button, ""},
        {W + "/App Pane/Home/New Website Button", NodeKind::Button, ""},
        {M, NodeKind::Box, ""},
        {M + "/Sidebar/App Tab", NodeKind::Button, ""},
        {M + "/Sidebar/Appearance Tab", NodeKind::Button, ""},
        {M + "/App Settings", NodeKind::Box, ""},
        {M + "/Appearance Settings", NodeKind::Box, ""},
        {M + "/Appearance Settings/Appearance Tabs/Theme Tab", NodeKind::Button, ""},
        {M + "/Appearance Settings/Theme Bar/Manage Theme Directories Button", NodeKind::Button, ""},
        {M + "/App Settings/Version Section/Current Version", NodeKind::Text, ""},
        {M + "/App Settings/Version Section/Update Hint", NodeKind::Text, ""},
        {M + "/App Settings/Version Section/Actions/Check Updates Button", NodeKind::Button, ""},
        {D, NodeKind::Box, ""},
        {D + "/Titlebar/Exit Button", NodeKind::Button, ""},
        {D + "/Body/Source List", NodeKind::Box, "themeSources"},
        {D + "/Body/Empty State", NodeKind::Box, ""},
        {D + "/Body/Empty State/Learn More Button", NodeKind::Button, ""},
        {U, NodeKind::Box, ""},
        {U + "/Titlebar/Exit Button", NodeKind::Button, ""},
        {U + "/Body/Status", NodeKind::Text, ""},
        {U + "/Body/Actions/Download Button", NodeKind::Button, ""},
        {U + "/Body/Actions/Notes Button", NodeKind::Button, ""},
        {U + "/Body/Actions/Skip Button", NodeKind::Button, ""},
        {U + "/Body/Actions/Later Button", NodeKind::Button, ""},
        {W + "/Titlebar/Left Tabs", NodeKind::Box, "leftTabs"},
        {"App/Message Dialog", NodeKind::Box, ""},
        {"App/Message Dialog/Titlebar/Title", NodeKind::Text, ""},
        {"App/Message Dialog/Titlebar/Exit Button", NodeKind::Button, ""},
        {"App/Message Dialog/Body/Message", NodeKind::Text, ""},
        {"App/Message Dialog/Body/OK Button", NodeKind::Button, ""},
        {"App/Confirm Dialog", NodeKind::Box, ""},
        {"App/Confirm Dialog/Titlebar/Title", NodeKind::Text, ""},
        {"App/Confirm Dialog/Titlebar/Exit Button", NodeKind::Button, ""},
        {"App/Confirm Dialog/Body/Message", NodeKind::Text, ""},
        {"App/Confirm Dialog/Body/Actions/Cancel Button", NodeKind::Button, ""},
        {"App/Confirm Dialog/Body/Actions/Confirm Button", NodeKind::Button, ""},
        {"App/Confirm Dialog/Body/Actions/Confirm Button/Label", NodeKind::Text, ""},
        {"App/Confirm Dialog/Body/Actions/Save Button", NodeKind::Button, ""},
        {"App/Confirm Dialog/Body/Actions/Save Button/Label", NodeKind::Text, ""},
        {"App/New Website Dialog", NodeKind::Box, ""},
        {"App/New Website Dialog/Titlebar/Exit Button", NodeKind::Button, ""},
        {"App/New Website Dialog/Body/Title Editor", NodeKind::Editor, ""},
        {"App/New Website Dialog/Body/Location Row/Location Editor", NodeKind::Editor, ""},
        {"App/New Website Dialog/Body/Location Row/Browse Button", NodeKind::Button, ""},
        {"App/New Website Dialog/Body/Actions/Create Button", NodeKind::Button, ""},
        {"App/New Website Dialog/Body/Actions/Cancel Button", NodeKind::Button, ""},
    };
    return cases;
}

}  // namespace

TEST(LayoutConformance, EveryAddressedPathExistsWithItsKind) {
    apptest::AppModel m;
    // Without loaded layouts each row would fail for the same reason, so the test stops at the
    // cause.
    ASSERT_TRUE(m.loaded);
    apptest::expect_paths(m, addressed_paths());
}

// Both frames, with every panel tab and panel the configurator switches.
TEST(LayoutConformance, FramesHaveTheirViewsTabsAndPanels) {
    apptest::AppModel m;
    // Both frames are the same type with different root paths, so one set of cases serves for
    // both. The braces hold copies of the shared pointers, which keep the frames alive for the
    // loop.
    for (const std::shared_ptr<Quillmark::Shell>& frame : {m.c->site_frame, m.c->project_frame}) {
        // The cases are built alike for both frames, so a failure needs the root path to tell
        // which of them it belongs to.
        SCOPED_TRACE(frame->root_path);
        // Most paths are read from the frame's own fields rather than written out again, so the
        // strings tested are the ones the frame itself holds. Just the two view tabs are spelled
        // out here.
        std::vector<PathCase> cases = {
            {frame->root_path + "/View Bar/Editor View Tab", NodeKind::Button, ""},
            {frame->root_path + "/View Bar/Text View Tab", NodeKind::Button, ""},
            {frame->editor_panel_path, NodeKind::Box, ""},
            {frame->sidebar_path, NodeKind::Box, ""},
            {frame->panels_path, NodeKind::Box, ""},
            {frame->text_panel_path, NodeKind::Box, ""},
            {frame->text_editor_path, NodeKind::Editor, ""},
            {frame->text_status_bar_path, NodeKind::Box, ""},
            {frame->text_status_message_path, NodeKind::Text, ""},
            {frame->text_save_button_path, NodeKind::Button, ""},
        };
        // A pair names a tab below the sidebar and the panel it belongs to below the panels box.
        // Each pair adds two cases, so a tab added to panel_tabs is covered without a change here.
        for (const auto& [tab, panel] : frame->panel_tabs) {
            // The tab has to be a button, since it is clicked, while its panel only has to be a
            // box that can be shown or hidden.
            cases.push_back({frame->sidebar_path + "/" + tab, NodeKind::Button, ""});
            cases.push_back({frame->panels_path + "/" + panel, NodeKind::Box, ""});
        }
        apptest::expect_paths(m, cases);
    }
}

// The open-configuration tabs: one item per entry with its fields, and the two intents.
TEST(LayoutConformance, ConfigurationTabs) {
    apptest::AppModel m;
    // The two entries differ on purpose: config-1 has no logo field and config-2 has one, so both
    // forms of a tab come out of a single render.
    m.app.set_list("leftTabs",
                   {Lumora::ListEntry{"config-1", {{"title", "Demo"}, {"icon", "site"}}},
                    Lumora::ListEntry{"config-2", {{"title", "Lib"}, {"icon", "project"}, {"logo", "/l.svg"}}}});
    // Built after the list is set, because the tabs exist only as items made from its entries. The
    // tree is a local value that must outlive the pointers find returns into it.
    const Lumora::RenderNode tree = m.app.build_render_tree();
    // Depth-first search for an exact path, returning null when no node has it. It is a
    // std::function captured by reference because a plain auto lambda cannot name itself to
    // recurse. The result points into the tree passed in, so that tree must not be a temporary.
    std::function<const Lumora::RenderNode*(const Lumora::RenderNode&, const std::string&)> find =
        [&](const Lumora::RenderNode& node, const std::string& path) -> const Lumora::RenderNode* {
        if (node.path == path) return &node;
        for (const auto& child : node.children)
            if (const auto* hit = find(child, path)) return hit;
        return nullptr;
    };
    // The entry's id becomes a part of the path, which is how the nodes of two tabs made from one
    // layout are told apart.
    const std::string tab = W + "/Titlebar/Left Tabs/config-1";
    ASSERT_NE(find(tree, tab), nullptr);
    const Lumora::RenderNode* title = find(tree, tab + "/Tab Button/Tab Title");
    // Later lines read through the pointer, so a missing node must end the test here instead of
    // crashing it.
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text, "Demo");
    // The map is keyed by the full path of a node. Both buttons of a tab carry the list's name as
    // intent; the action says which button it was, and the entry id which tab.
    const auto& intents = m.app.node_intents();
    // Looked up first because at() throws on a missing key, which would hide which button has no
    // intent.
    ASSERT_TRUE(intents.count(tab + "/Tab Button"));
    EXPECT_EQ(intents.at(tab + "/Tab Button").intent, "leftTabs");
    EXPECT_EQ(intents.at(tab + "/Tab Button").action, "activate");
    ASSERT_TRUE(intents.count(tab + "/Close Button"));
    EXPECT_EQ(intents.at(tab + "/Close Button").action, "close");
    EXPECT_EQ(intents.at(tab + "/Close Button").entry_id, "config-1");

    // A tab shows its kind's icon, so a site and its project of one title are told apart, and its logo beside
    // it when it has one.
    const Lumora::RenderNode* icon = find(tree, tab + "/Tab Button/Tab Icon");
    ASSERT_NE(icon, nullptr);
    // The entry's "icon" field arrives in props.source, while "logo" arrives in
    // props.media_source; the two are not interchangeable.
    EXPECT_EQ(icon->props.source, "site");
    // Without a logo field the node is missing from the tree altogether, not present with an empty
    // source.
    EXPECT_EQ(find(tree, tab + "/Tab Button/Tab Logo"), nullptr);
    const std::string with_logo = W + "/Titlebar/Left Tabs/config-2";
    // The second entry runs through the same layout, so the logo's presence here depends on
    // nothing but its field.
    const Lumora::RenderNode* logo = find(tree, with_logo + "/Tab Button/Tab Logo");
    ASSERT_NE(logo, nullptr);
    EXPECT_EQ(logo->props.media_source, "/l.svg");
    const Lumora::RenderNode* kind = find(tree, with_logo + "/Tab Button/Tab Icon");
    // The kind icon has to stay when there is a logo: the logo is an addition, not a replacement.
    ASSERT_NE(kind, nullptr);
    EXPECT_EQ(kind->props.source, "project");
}

// Dialogs float over the window; the window's controls carry the window intents the view acts on.
TEST(LayoutConformance, DialogsAreModalAndTheTitlebarMovesTheWindow) {
    apptest::AppModel m;
    // The literals are wrapped in std::string because a braced list in a range-for needs all its
    // elements to be of one type, and D and U are strings already.
    for (const std::string& dialog : {D, U, std::string("App/Message Dialog"), std::string("App/Confirm Dialog"),
                                      std::string("App/New Website Dialog")})
        EXPECT_EQ(apptest::text_attribute(m.app.find_layer(dialog), "Overlay"), "Modal") << dialog;
    // Pairs a layer with the intent it must carry. Resizing belongs to the window as a whole and
    // dragging to its title bar, while the three buttons inside that bar need intents of their
    // own. The last two rows cover the list buttons of the theme directories dialog.
    struct Intent {
        std::string path, intent;
    } intents[] = {
        {W, "window:resize"},
        {W + "/Titlebar", "window:drag"},
        {W + "/Titlebar/Minimize Button", "window:minimize"},
        {W + "/Titlebar/Maximize Button", "window:maximize"},
        {W + "/Titlebar/Close Button", "window:close"},
        {D + "/Body/Actions/Add Button", "list:add:themeSources"},
        {D + "/Body/Source List/Source Row/Remove Button", "list:remove"},
    };
    // The remove button is addressed through "Source Row", the row as the layout names it, with no
    // entry id in the path as there is in a rendered tab such as config-1. Its intent therefore
    // names no list, unlike the add button's, which ends in themeSources.
    for (const Intent& i : intents) apptest::expect_intent(m, i.path, i.intent);
}
