// The project frame's panels, the family bar and the project dialogs against the compiled layouts: every
// path the handlers address with its node kind, the lists with the fields their items show, and the
// intents of the list items.
#include <gtest/gtest.h>

#include <functional>

#include "conformance.h"
#include "lumora/core/render_tree.h"
#include "studio/app/project_paths.h"

using apptest::PathCase;
using Lumora::NodeKind;
using namespace Quillmark;

namespace {

// Checks that the compiled layouts hold the nodes which the handlers address by path, so that a
// renamed or moved node fails here. Tables of path, node kind and list name are built first and
// passed to expect_paths on a freshly loaded model. The later tests fill the lists directly with
// set_list, build the render tree and look nodes up in it, without opening a project. A render
// tree shows the state at the moment it was built, so it has to be built again after a click or a
// change of visibility.
const std::vector<PathCase>& project_paths() {
    // Both statics are built on the first call and live until the program ends, which is what
    // makes it valid to return a reference. The third column of a case names the list bound to the
    // box and is empty for nodes without one.
    static const std::string P = PROJECT_PANEL_PATH, S = SOURCE_PANEL_PATH, T = TOPICS_PANEL_PATH;
    static const std::vector<PathCase> cases = {
        {FAMILY_BAR_PATH, NodeKind::Box, ""},
        {FAMILY_DIVIDER_PATH, NodeKind::Box, ""},
        {MEMBER_TABS_PATH, NodeKind::Box, "familyTabs"},
        {FAMILY_BAR_PATH + "/Add Member Button", NodeKind::Button, ""},
        {PROJECT_SIDEBAR_PATH + "/Project Tab/Label", NodeKind::Text, ""},
        {PROJECT_FORM_PATH + "/Slug Field", NodeKind::Editor, ""},
        {PROJECT_FORM_PATH + "/Slug Reason", NodeKind::Text, ""},
        {PROJECT_FORM_PATH + "/Name Field", NodeKind::Editor, ""},
        {PROJECT_FORM_PATH + "/Tagline Field", NodeKind::Editor, ""},
        {AVATAR_PATH, NodeKind::Box, ""},
        {LOGO_IMAGE_PATH, NodeKind::Image, ""},
        {PROJECT_LOGO_PICKER_PATH + "/Controls Row/Browse Button", NodeKind::Button, ""},
        {P + "/Family Label", NodeKind::Text, ""},
        {P + "/Promote Button", NodeKind::Button, ""},
        {P + "/Facts Label", NodeKind::Text, ""},
        {FACTS_FORM_PATH, NodeKind::Box, "factRows"},
        {P + "/Add Fact Button", NodeKind::Button, ""},
        {SOURCE_PATH_FIELD_PATH, NodeKind::Editor, ""},
        {S + "/Repository Label", NodeKind::Text, ""},
        {REPO_FORM_PATH, NodeKind::Box, ""},
        {REPO_FORM_PATH + "/Platform Field", NodeKind::Editor, ""},
        {REPO_FORM_PATH + "/Path Field", NodeKind::Editor, ""},
        {REPO_FORM_PATH + "/URL Field", NodeKind::Editor, ""},
        {S + "/Add Repository Button", NodeKind::Button, ""},
        {TOPIC_COMBO_PATH, NodeKind::ComboBox, ""},
        {T + "/Selector Row/Add Button", NodeKind::Button, ""},
        {T + "/Selector Row/Remove Button", NodeKind::Button, ""},
        {TOPIC_META_FORM_PATH, NodeKind::Box, ""},
        {TOPIC_META_FORM_PATH + "/Label Field", NodeKind::Editor, ""},
        {TOPIC_META_FORM_PATH + "/Title Field", NodeKind::Editor, ""},
        {TOPIC_META_FORM_PATH + "/Intro Field", NodeKind::Editor, ""},
        {TOPIC_META_FORM_PATH + "/Source Field", NodeKind::Editor, ""},
        {T + "/File Status Bar", NodeKind::Box, ""},
        {T + "/File Status Bar/Status Message", NodeKind::Text, ""},
        {T + "/File Status Bar/Wrap Checkbox", NodeKind::CheckBox, ""},
        {T + "/File Status Bar/Save Button", NodeKind::Button, ""},
        {T + "/File Editor", NodeKind::Editor, ""},
        {DEP_CARDS_PATH, NodeKind::Box, "depCards"},
        {DEPENDENCIES_PANEL_PATH + "/Add Dependency Button", NodeKind::Button, ""},
        {DOWNLOAD_CARDS_PATH, NodeKind::Box, "downloadCards"},
        {DOWNLOADS_PANEL_PATH + "/Add Download Button", NodeKind::Button, ""},
        {SITE_FRAME_PATH + "/Editor Panel/Panels/Projects Panel/Add Project Button", NodeKind::Button, ""},
    };
    return cases;
}

// The README and License panels have the same shape and differ only in the word inside the node
// names: with "Readme" the third case becomes "/Readme Status Bar/Status Message". The Create Row
// carries no such word. The result depends on the arguments, so it is returned by value and not
// kept as a static.
std::vector<PathCase> file_panel_paths(const std::string& panel, const std::string& kind) {
    return {
        {panel + "/Path Form/" + kind + " Path Field", NodeKind::Editor, ""},
        {panel + "/" + kind + " Editor", NodeKind::Editor, ""},
        {panel + "/" + kind + " Status Bar/Status Message", NodeKind::Text, ""},
        {panel + "/" + kind + " Status Bar/Wrap Checkbox", NodeKind::CheckBox, ""},
        {panel + "/" + kind + " Status Bar/Save Button", NodeKind::Button, ""},
        {panel + "/Create Row", NodeKind::Box, ""},
        {panel + "/Create Row/Create Button", NodeKind::Button, ""},
        {panel + "/Create Row/Create Button/Label", NodeKind::Text, ""},
    };
}

// Each dialog: its editors, buttons and the texts its handlers set.
std::vector<PathCase> dialog_paths() {
    std::vector<PathCase> cases;
    // Editors and buttons are given relative to the dialog's Body, including any row between, as
    // in "Source Row/Browse Button".
    struct Dialog {
        std::string path;
        std::vector<std::string> editors;
        std::vector<std::string> buttons;
    } dialogs[] = {
        {ADD_TOPIC_DIALOG,
         {"Label Editor", "Slug Editor", "Title Editor", "Intro Editor", "Source Row/Source Editor"},
         {"Source Row/Browse Button", "Actions/Cancel Button", "Actions/Create Button"}},
        {ADD_DEPENDENCY_DIALOG,
         {"Name Editor", "URL Editor"},
         {"Icon Row/Browse Button", "Actions/Cancel Button", "Actions/Create Button"}},
        {ADD_FACT_DIALOG,
         {"Label Editor", "Value Editor", "Href Editor", "Note Editor"},
         {"Actions/Cancel Button", "Actions/Create Button"}},
        {ADD_DOWNLOAD_DIALOG,
         {"URL Editor", "Platform Editor", "Platform Key Editor", "Size Editor"},
         {"Icon Row/Browse Button", "Actions/Cancel Button", "Actions/Create Button"}},
        {ADD_PROJECT_DIALOG,
         {"Name Editor", "Slug Editor", "Tagline Editor", "Family Label Editor"},
         {"Actions/Cancel Button", "Actions/Create Button"}},
        {PROMOTE_DIALOG, {"Slug Editor", "Label Editor"}, {"Actions/Cancel Button", "Actions/Promote Button"}},
    };
    // Each dialog gives one case for itself, one for its exit button and one for each listed
    // editor and button. The promote dialog, with two editors and two buttons, thus gives six.
    for (const Dialog& d : dialogs) {
        cases.push_back({d.path, NodeKind::Box, ""});
        // The exit button sits in the title bar and not under Body, so it cannot go into the
        // button lists, whose entries get the Body prefix.
        cases.push_back({d.path + "/Titlebar/Exit Button", NodeKind::Button, ""});
        for (const std::string& editor : d.editors) cases.push_back({d.path + "/Body/" + editor, NodeKind::Editor, ""});
        for (const std::string& button : d.buttons) cases.push_back({d.path + "/Body/" + button, NodeKind::Button, ""});
    }
    // Texts and check boxes occur in only some dialogs, so they are added one by one with their
    // own kind.
    cases.push_back({ADD_DEPENDENCY_DIALOG + "/Body/Icon Row/Icon Hint", NodeKind::Text, ""});
    cases.push_back({ADD_DEPENDENCY_DIALOG + "/Body/External Row/External Checkbox", NodeKind::CheckBox, ""});
    cases.push_back({ADD_DOWNLOAD_DIALOG + "/Body/Icon Row/Icon Hint", NodeKind::Text, ""});
    cases.push_back({ADD_PROJECT_DIALOG + "/Titlebar/Title", NodeKind::Text, ""});
    cases.push_back({PROMOTE_DIALOG + "/Body/Message", NodeKind::Text, ""});
    return cases;
}

}  // namespace

TEST(ProjectLayout, EveryAddressedPathExistsWithItsKind) {
    apptest::AppModel m;
    // Stops here if the layouts did not load, since each lookup below would then fail and bury the
    // real cause.
    ASSERT_TRUE(m.loaded);
    // The streamed part is evaluated only when the check fails, that is, when there is a first
    // diagnostic to show. Taking front() into a variable beforehand would read from an empty list
    // on every good run.
    EXPECT_TRUE(m.diagnostics.empty()) << m.diagnostics.front();
    apptest::expect_paths(m, project_paths());
    apptest::expect_paths(m, file_panel_paths(README_PANEL_PATH, "Readme"));
    apptest::expect_paths(m, file_panel_paths(LICENSE_PANEL_PATH, "License"));
    apptest::expect_paths(m, dialog_paths());
    // This list repeats the dialogs of the table in dialog_paths, so a new dialog has to be added
    // in both places or its overlay and starting state go unchecked.
    for (const std::string& dialog : {ADD_TOPIC_DIALOG, ADD_DEPENDENCY_DIALOG, ADD_FACT_DIALOG, ADD_DOWNLOAD_DIALOG,
                                      ADD_PROJECT_DIALOG, PROMOTE_DIALOG}) {
        // A dialog has to be modal, so that it holds input while it is open, and hidden until a
        // handler shows it.
        EXPECT_EQ(apptest::text_attribute(m.app.find_layer(dialog), "Overlay"), "Modal") << dialog;
        EXPECT_TRUE(m.hidden(dialog)) << dialog;
    }
}

// The family bar sits above the views; the site frame has none.
TEST(ProjectLayout, FamilyBarAboveTheViews) {
    apptest::AppModel m;
    const auto children = Lumora::renderable_children(m.app.find_layer(PROJECT_FRAME_PATH));
    // Guards the indexing below, and asks for a third child so that something does come after the
    // bar and its divider.
    ASSERT_GE(children.size(), 3u);
    EXPECT_EQ(children[0]->name(), "Family Bar");
    EXPECT_EQ(children[1]->name(), "Family Divider");
    // Hidden nodes are left out of the render tree. The site frame is therefore shown first;
    // otherwise the missing family bar would prove nothing.
    m.app.set_visible(CONFIG_PANE_PATH, true);
    m.app.set_visible(SITE_FRAME_PATH, true);
    const Lumora::RenderNode tree = m.app.build_render_tree();
    EXPECT_EQ(apptest::find_node(tree, SITE_FRAME_PATH + "/Family Bar"), nullptr);
}

// List items: the fields they show, their intents, and the per-entry nodes the loaders address.
TEST(ProjectLayout, ListItemsCarryTheirFieldsAndIntents) {
    apptest::AppModel m;
    // The pane and the family bar are shown and the site frame is hidden, so that the project
    // frame's nodes can appear in the trees built below.
    m.app.set_visible(CONFIG_PANE_PATH, true);
    m.app.set_visible(SITE_FRAME_PATH, false);
    m.app.set_visible(FAMILY_BAR_PATH, true);
    // The first tab has an "umbrella" field and no label, the second only a label. The check on
    // member-0 near the end depends on this difference.
    m.app.set_list("familyTabs", {Lumora::ListEntry{"member-0", {{"umbrella", "1"}}},
                                  Lumora::ListEntry{"member-1", {{"label", "Core"}}}});
    m.app.set_list("factRows", {Lumora::ListEntry{"fact-0", {{"label", "License"}}}});
    m.app.set_list("depCards", {Lumora::ListEntry{"dep-0", {{"name", "zlib"}, {"url", "https://zlib.example"}}}});
    m.app.set_list("downloadCards", {Lumora::ListEntry{"download-0", {{"label", "Linux"}, {"size", "2 MB"}}}});
    // One row ties a tab to a text node with its expected text, and to an intent node with the
    // list and action it has to carry. The two nodes need not be the same: the fact row checks its
    // label but takes the intent from its Remove Button.
    struct Item {
        std::string tab, node, text, intent_node, list, action;
    } items[] = {
        {"Project Tab", MEMBER_TABS_PATH + "/member-1/Member Label", "Core", MEMBER_TABS_PATH + "/member-1",
         "familyTabs", "activate"},
        {"Project Tab", FACTS_FORM_PATH + "/fact-0/Fact Label", "License", FACTS_FORM_PATH + "/fact-0/Remove Button",
         "factRows", "remove"},
        {"Dependencies Tab", DEP_CARDS_PATH + "/dep-0/Open Button/Dep Text/Dep Name", "zlib",
         DEP_CARDS_PATH + "/dep-0/Open Button", "depCards", "activate"},
        {"Dependencies Tab", DEP_CARDS_PATH + "/dep-0/Open Button/Dep Text/Dep URL", "https://zlib.example",
         DEP_CARDS_PATH + "/dep-0/Remove Button", "depCards", "remove"},
        {"Downloads Tab", DOWNLOAD_CARDS_PATH + "/download-0/Size Label", "2 MB",
         DOWNLOAD_CARDS_PATH + "/download-0/Open Button", "downloadCards", "activate"},
        {"Downloads Tab", DOWNLOAD_CARDS_PATH + "/download-0/Open Button/Download Text/Platform Label", "Linux",
         DOWNLOAD_CARDS_PATH + "/download-0/Remove Button", "downloadCards", "remove"},
    };
    for (const Item& item : items) {
        SCOPED_TRACE(item.node);
        // The tab is clicked before the tree is built, because a node in a panel that is not
        // showing would not be found.
        m.click(PROJECT_SIDEBAR_PATH + "/" + item.tab);
        const Lumora::RenderNode tree = m.app.build_render_tree();
        const Lumora::RenderNode* node = apptest::find_node(tree, item.node);
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->text, item.text);
        // Makes sure the entry exists, as the at() calls below throw for an unknown path and would
        // end the test without a readable message.
        ASSERT_TRUE(m.app.node_intents().count(item.intent_node));
        // The intent is the name of the list itself, and the action tells opening from removing.
        // For dep-0 the Open Button gives "depCards" with "activate", the Remove Button "depCards"
        // with "remove".
        EXPECT_EQ(m.app.node_intents().at(item.intent_node).intent, item.list);
        EXPECT_EQ(m.app.node_intents().at(item.intent_node).action, item.action);
    }
    // Per-entry nodes the loaders address: a row's value field and a card's External marker.
    m.click(PROJECT_SIDEBAR_PATH + "/Project Tab");
    Lumora::RenderNode tree = m.app.build_render_tree();
    // The path goes through the entry's id, which is how a single row's field is reached without
    // touching the other rows.
    const Lumora::RenderNode* value = apptest::find_node(tree, FACTS_FORM_PATH + "/fact-0/Value Field");
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->kind, NodeKind::Editor);
    // The overview tab shows no label of its own.
    EXPECT_EQ(apptest::find_node(tree, MEMBER_TABS_PATH + "/member-0/Member Label"), nullptr);
    m.click(PROJECT_SIDEBAR_PATH + "/Dependencies Tab");
    // Replaces the tree that the value pointer above points into, so that pointer must not be used
    // from here on.
    tree = m.app.build_render_tree();
    // The marker is visible by default, even though the entry says nothing about it. A loader
    // therefore has to hide it on each card that is not external.
    EXPECT_NE(apptest::find_node(tree, DEP_CARDS_PATH + "/dep-0/External"), nullptr);
    // Visibility is set for one entry by its full path. The change shows up only in a tree built
    // afterwards, hence the rebuild before the last check.
    m.app.set_visible(DEP_CARDS_PATH + "/dep-0/External", false);
    tree = m.app.build_render_tree();
    EXPECT_EQ(apptest::find_node(tree, DEP_CARDS_PATH + "/dep-0/External"), nullptr);
}
