// Layout conformance of the site frame's panels and dialogs: every path the handlers address with its
// node kind and list, and the actions that the list items' buttons raise.
#include <gtest/gtest.h>

#include <functional>

#include "conformance.h"
#include "studio/app/site_paths.h"

using namespace Quillmark;
using apptest::PathCase;
using Lumora::NodeKind;

namespace {

// Returns the table that expect_paths checks: a path, the kind of node that must lie there, and
// the name of the list that the node hosts, or an empty text for a node that hosts none. A node
// that a handler newly addresses by path needs a row here, or a renamed layer goes unnoticed by
// this test.
std::vector<PathCase> site_panel_paths() {
    // Short prefixes keep each row on one line. They come from the shared path constants, so
    // moving a whole panel changes the constant and not the rows; only the part after the prefix
    // is spelled out here.
    const std::string S = SITE_FORM_PATH, M = MAIN_TAB_FORM_PATH, L = SITE_LOGO_PICKER_PATH, R = TABS_ROW_PATH;
    const std::string F = FAVICON_PICKER_PATH, P = FAVICON_PREVIEW_ROW_PATH, H = HOME_LAYOUT_PATH;
    std::vector<PathCase> cases = {
        {S + "/Title Field", NodeKind::Editor, ""},
        {S + "/Description Field", NodeKind::Editor, ""},
        {S + "/URL Field", NodeKind::Editor, ""},
        {S + "/Copyright Field", NodeKind::Editor, ""},
        {S + "/Output Field", NodeKind::Editor, ""},
        {M + "/Heights Row/Logo Height Field", NodeKind::Editor, ""},
        {M + "/Heights Row/Logo Height Mobile Field", NodeKind::Editor, ""},
        {M + "/Logo Height Field Reason", NodeKind::Text, ""},
        {M + "/Logo Height Mobile Field Reason", NodeKind::Text, ""},
        {M + "/Tab Text Field", NodeKind::Editor, ""},
        {L + "/Controls Row/Browse Button", NodeKind::Button, ""},
        {L + "/Avatar", NodeKind::Box, ""},
        {L + "/Avatar/Logo Image", NodeKind::Image, ""},
        {L + "/Logo Hint", NodeKind::Text, ""},
        {P, NodeKind::Box, ""},
        {P + "/Large Cell/Tile/Image", NodeKind::Image, ""},
        {P + "/Medium Cell/Tile/Image", NodeKind::Image, ""},
        {P + "/Small Cell/Tile/Image", NodeKind::Image, ""},
        {F + "/Hint", NodeKind::Text, ""},
        {F + "/Background Row/Background Field", NodeKind::Editor, ""},
        {F + "/Background Row/Background Reason", NodeKind::Text, ""},
        {F + "/Controls Row/From Logo Checkbox", NodeKind::CheckBox, ""},
        {F + "/Controls Row/Browse Button", NodeKind::Button, ""},
        {H + "/Layout Header/Add Button", NodeKind::Button, ""},
        {H + "/Section List", NodeKind::Box, "homeSections"},
        {H + "/Empty State", NodeKind::Box, ""},
        {PROJECTS_PANEL_PATH + "/Add Project Button", NodeKind::Button, ""},
        {PROJECTS_PANEL_PATH + "/Project Cards", NodeKind::Box, "projectCards"},
        {PROJECTS_PANEL_PATH + "/Orphans Label", NodeKind::Text, ""},
        {PROJECTS_PANEL_PATH + "/Orphan Rows", NodeKind::Box, "orphanRows"},
        {PROJECTS_PANEL_PATH + "/Empty State", NodeKind::Box, ""},
        {SOCIALS_PANEL_PATH + "/Add Social Button", NodeKind::Button, ""},
        {SOCIALS_PANEL_PATH + "/Social Cards", NodeKind::Box, "socialCards"},
        {SOCIALS_PANEL_PATH + "/Empty State", NodeKind::Box, ""},
        {POLICIES_PANEL_PATH + "/Selector Row/Item Combo", NodeKind::ComboBox, ""},
        {POLICIES_PANEL_PATH + "/Selector Row/Add Button", NodeKind::Button, ""},
        {POLICIES_PANEL_PATH + "/Selector Row/Remove Button", NodeKind::Button, ""},
        {POLICIES_PANEL_PATH + "/Meta Form", NodeKind::Box, ""},
        {POLICIES_PANEL_PATH + "/Meta Form/Name Field", NodeKind::Editor, ""},
        {POLICIES_PANEL_PATH + "/Meta Form/Title Field", NodeKind::Editor, ""},
        {POLICIES_PANEL_PATH + "/Meta Form/File Field", NodeKind::Editor, ""},
        {POLICIES_PANEL_PATH + "/File Editor", NodeKind::Editor, ""},
        {POLICIES_PANEL_PATH + "/Empty State", NodeKind::Box, ""},
    };
    // The desktop and the mobile preview have the same three nodes under different columns, which
    // gives six rows.
    for (const std::string& tab : {R + "/Desktop Column/Tab", R + "/Mobile Column/Tab"}) {
        cases.push_back({tab, NodeKind::Box, ""});
        cases.push_back({tab + "/Logo", NodeKind::Image, ""});
        cases.push_back({tab + "/Text", NodeKind::Text, ""});
    }
    // The two file editors' status bars.
    for (const std::string& bar :
         {POLICIES_PANEL_PATH + "/File Status Bar", EDIT_SECTION_DIALOG + "/Body/Editor Group/File Status Bar"}) {
        // Two bars with four nodes each add eight rows. The same parts must exist under both, one
        // in the policies panel and one inside the Edit Section dialog.
        cases.push_back({bar, NodeKind::Box, ""});
        cases.push_back({bar + "/Status Message", NodeKind::Text, ""});
        cases.push_back({bar + "/Wrap Checkbox", NodeKind::CheckBox, ""});
        cases.push_back({bar + "/Save Button", NodeKind::Button, ""});
    }
    const std::string A = ADD_POLICY_DIALOG, E = EDIT_SECTION_DIALOG, N = ADD_SECTION_DIALOG, O = ADD_SOCIAL_DIALOG;
    // These are the nodes that differ from dialog to dialog. What the dialogs have in common is
    // added by the loop further down.
    const std::vector<PathCase> dialogs = {
        {A + "/Body/Name Editor", NodeKind::Editor, ""},
        {A + "/Body/Slug Editor", NodeKind::Editor, ""},
        {A + "/Body/Slug Reason", NodeKind::Text, ""},
        {A + "/Body/Title Editor", NodeKind::Editor, ""},
        {A + "/Body/File Row/File Editor", NodeKind::Editor, ""},
        {A + "/Body/File Row/Browse Button", NodeKind::Button, ""},
        {A + "/Body/Footer Row/Footer Checkbox", NodeKind::CheckBox, ""},
        {E + "/Titlebar/Title", NodeKind::Text, ""},
        {E + "/Body/Editor Group/File Editor", NodeKind::Editor, ""},
        {E + "/Body/Done Row/Done Button", NodeKind::Button, ""},
        {N + "/Body/Label Editor", NodeKind::Editor, ""},
        {N + "/Body/Subtext Editor", NodeKind::Editor, ""},
        {N + "/Body/Icon Row/Icon Hint", NodeKind::Text, ""},
        {N + "/Body/Icon Row/Browse Button", NodeKind::Button, ""},
        {N + "/Body/Description Preset", NodeKind::Button, ""},
        {N + "/Body/Projects Preset", NodeKind::Button, ""},
        {N + "/Body/Socials Preset", NodeKind::Button, ""},
        {N + "/Body/Presets Label", NodeKind::Text, ""},
        {O + "/Body/Label Editor", NodeKind::Editor, ""},
        {O + "/Body/Username Editor", NodeKind::Editor, ""},
        {O + "/Body/URL Editor", NodeKind::Editor, ""},
        {O + "/Body/URL Reason", NodeKind::Text, ""},
        {O + "/Body/Icon Row/Icon Hint", NodeKind::Text, ""},
        {O + "/Body/Icon Row/Browse Button", NodeKind::Button, ""},
        {O + "/Body/External Row/External Checkbox", NodeKind::CheckBox, ""},
    };
    cases.insert(cases.end(), dialogs.begin(), dialogs.end());
    // Each of the four dialogs has its box and an exit button. The three that create something add
    // Cancel and Create, so the loop gives 4 x 2 + 3 x 2 = 14 rows.
    for (const std::string& dialog : {A, E, N, O}) {
        cases.push_back({dialog, NodeKind::Box, ""});
        cases.push_back({dialog + "/Titlebar/Exit Button", NodeKind::Button, ""});
        // The Edit Section dialog creates nothing and has a Done button instead, which is listed
        // with its own rows above.
        if (dialog != E) {
            cases.push_back({dialog + "/Body/Actions/Cancel Button", NodeKind::Button, ""});
            cases.push_back({dialog + "/Body/Actions/Create Button", NodeKind::Button, ""});
        }
    }
    return cases;
}

}  // namespace

// No site is opened: the layouts are loaded by the model alone, so a failure here points at a
// layout or a path constant and not at the contents of a configuration.
TEST(SitePanelsLayout, EveryAddressedPathExistsWithItsKind) {
    apptest::AppModel m;
    // The streamed part is evaluated only when the assertion fails, that is when there is at least
    // one diagnostic, so front() is not called on an empty list.
    ASSERT_TRUE(m.diagnostics.empty()) << m.diagnostics.front();
    apptest::expect_paths(m, site_panel_paths());
    for (const std::string& dialog : {ADD_POLICY_DIALOG, EDIT_SECTION_DIALOG, ADD_SECTION_DIALOG, ADD_SOCIAL_DIALOG}) {
        // A dialog that lost its Modal attribute would leave the panels behind it within reach,
        // and one visible from the start would cover the application before anything was asked.
        EXPECT_EQ(apptest::text_attribute(m.app.find_layer(dialog), "Overlay"), "Modal") << dialog;
        EXPECT_TRUE(m.hidden(dialog)) << dialog;
    }
}

// One entry in each list: its item lies at the host path and the entry id, and its buttons raise the
// list's actions.
TEST(SitePanelsLayout, ListItemsRaiseTheirActions) {
    // The entries are set directly on the model, with no configuration behind them, so this checks
    // the wiring of the item templates and not how the panels fill their lists.
    apptest::AppModel m;
    // No configuration is open here to bring the pane up, so the test shows it itself; nodes that
    // are hidden are left out of the render tree.
    m.app.set_visible(CONFIG_PANE_PATH, true);
    // One row for each list: its name, the box that hosts its items, the id and fields of the
    // sample entry, the buttons expected in an item, and the sidebar entry that shows its panel.
    struct List {
        std::string name, host, id;
        std::map<std::string, std::string> fields;
        std::vector<std::pair<std::string, std::string>> buttons;  // (button path under the item, action)
        // The sidebar entry to click first, because the items are looked up in the render tree and
        // their panel has to be showing for that.
        std::string panel_tab;
    } lists[] = {
        // A table, one list a line.
        // clang-format off
        {"projectCards", PROJECTS_PANEL_PATH + "/Project Cards", "proj-0", {{"title", "Geo"}},
         {{"/Open Button", "activate"}, {"/Remove Button", "remove"}}, "Projects Tab"},
        {"orphanRows", PROJECTS_PANEL_PATH + "/Orphan Rows", "orphan-0", {{"dir", "a"}, {"config", "./projects/a/.quillmark-project"}},
         {{"/Register Button", "activate"}}, "Projects Tab"},
        {"socialCards", SOCIALS_PANEL_PATH + "/Social Cards", "social-0", {{"title", "Chat"}},
         {{"/Open Button", "activate"}, {"/Remove Button", "remove"}}, "Socials Tab"},
        {"homeSections", HOME_LAYOUT_PATH + "/Section List", "home-0", {{"title", "Intro"}, {"custom", "1"}},
         {{"/Up Button", "up"}, {"/Down Button", "down"}, {"/Edit Button", "edit"}, {"/Remove Button", "remove"}}, "Website Tab"},
        // clang-format on
    };
    for (const List& list : lists) {
        SCOPED_TRACE(list.name);
        // The order matters from here: show the panel, set the entry, then build the tree. List
        // items exist only once they are rendered, so looking for them or their intents any
        // earlier would find nothing.
        m.click(SITE_FRAME_PATH + "/Editor Panel/Sidebar/" + list.panel_tab);
        m.app.set_list(list.name, {Lumora::ListEntry{list.id, list.fields}});
        const Lumora::RenderNode tree = m.app.build_render_tree();
        // The id of the entry becomes the last part of the item's path, for example the Project
        // Cards box followed by "/proj-0".
        const std::string item = list.host + "/" + list.id;
        ASSERT_NE(apptest::find_node(tree, item), nullptr);
        for (const auto& [button, action] : list.buttons) {
            // A missing button stops the test here with its name, before at() is asked for a path
            // that is not there.
            ASSERT_TRUE(m.app.node_intents().count(item + button)) << button;
            const Lumora::NodeIntent& intent = m.app.node_intents().at(item + button);
            // The three values together are what a click sends. The Remove Button of proj-0 gives
            // "projectCards", "proj-0" and "remove", the same triple that the card tests raise by
            // hand, so those tests rely on this wiring.
            EXPECT_EQ(intent.intent, list.name);
            EXPECT_EQ(intent.entry_id, list.id);
            EXPECT_EQ(intent.action, action);
        }
    }
    // The External marker of a social card is a child of its item, hidden by path.
    const std::string marker = SOCIALS_PANEL_PATH + "/Social Cards/social-0/External";
    // The loop ended on the Website tab, so the Socials panel has to be shown again. The entry
    // social-0 that the loop set is still in its list.
    m.click(SITE_FRAME_PATH + "/Editor Panel/Sidebar/Socials Tab");
    // The marker has to be found while it is visible; otherwise its absence below would prove
    // nothing, as a wrong path would pass as well.
    EXPECT_NE(apptest::find_node(m.app.build_render_tree(), marker), nullptr);
    m.app.set_visible(marker, false);
    // The tree is built anew because an earlier one is a snapshot that does not follow
    // set_visible. A hidden child disappears from it altogether, and this is how a card that is
    // not external loses its marker.
    EXPECT_EQ(apptest::find_node(m.app.build_render_tree(), marker), nullptr);
}
