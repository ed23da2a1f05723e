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

const std::vector<PathCase>& project_paths() {
    static const std::string P = kProjectPanelPath, S = kSourcePanelPath, T = kTopicsPanelPath;
    static const std::vector<PathCase> cases = {
        {kFamilyBarPath, NodeKind::Box, ""},
        {kFamilyDividerPath, NodeKind::Box, ""},
        {kMemberTabsPath, NodeKind::Box, "familyTabs"},
        {kFamilyBarPath + "/Add Member Button", NodeKind::Button, ""},
        {kProjectSidebarPath + "/Project Tab/Label", NodeKind::Text, ""},
        {kProjectFormPath + "/Slug Field", NodeKind::Editor, ""},
        {kProjectFormPath + "/Name Field", NodeKind::Editor, ""},
        {kProjectFormPath + "/Tagline Field", NodeKind::Editor, ""},
        {kAvatarPath, NodeKind::Box, ""},
        {kLogoImagePath, NodeKind::Image, ""},
        {kProjectLogoPickerPath + "/Controls Row/Browse Button", NodeKind::Button, ""},
        {P + "/Family Label", NodeKind::Text, ""},
        {P + "/Promote Button", NodeKind::Button, ""},
        {P + "/Facts Label", NodeKind::Text, ""},
        {kFactsFormPath, NodeKind::Box, "factRows"},
        {P + "/Add Fact Button", NodeKind::Button, ""},
        {kSourcePathFieldPath, NodeKind::Editor, ""},
        {S + "/Repository Label", NodeKind::Text, ""},
        {kRepoFormPath, NodeKind::Box, ""},
        {kRepoFormPath + "/Platform Field", NodeKind::Editor, ""},
        {kRepoFormPath + "/Path Field", NodeKind::Editor, ""},
        {kRepoFormPath + "/URL Field", NodeKind::Editor, ""},
        {S + "/Add Repository Button", NodeKind::Button, ""},
        {kTopicComboPath, NodeKind::ComboBox, ""},
        {T + "/Selector Row/Add Button", NodeKind::Button, ""},
        {T + "/Selector Row/Remove Button", NodeKind::Button, ""},
        {kTopicMetaFormPath, NodeKind::Box, ""},
        {kTopicMetaFormPath + "/Label Field", NodeKind::Editor, ""},
        {kTopicMetaFormPath + "/Title Field", NodeKind::Editor, ""},
        {kTopicMetaFormPath + "/Intro Field", NodeKind::Editor, ""},
        {kTopicMetaFormPath + "/Source Field", NodeKind::Editor, ""},
        {T + "/File Status Bar", NodeKind::Box, ""},
        {T + "/File Status Bar/Status Message", NodeKind::Text, ""},
        {T + "/File Status Bar/Wrap Checkbox", NodeKind::CheckBox, ""},
        {T + "/File Status Bar/Save Button", NodeKind::Button, ""},
        {T + "/File Editor", NodeKind::Editor, ""},
        {kDepCardsPath, NodeKind::Box, "depCards"},
        {kDependenciesPanelPath + "/Add Dependency Button", NodeKind::Button, ""},
        {kDownloadCardsPath, NodeKind::Box, "downloadCards"},
        {kDownloadsPanelPath + "/Add Download Button", NodeKind::Button, ""},
        {kSiteFramePath + "/Editor Panel/Panels/Projects Panel/Add Project Button", NodeKind::Button, ""},
    };
    return cases;
}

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
    struct Dialog {
        std::string path;
        std::vector<std::string> editors;
        std::vector<std::string> buttons;
    } dialogs[] = {
        {kAddTopicDialog,
         {"Label Editor", "Slug Editor", "Title Editor", "Intro Editor", "Source Row/Source Editor"},
         {"Source Row/Browse Button", "Actions/Cancel Button", "Actions/Create Button"}},
        {kAddDependencyDialog,
         {"Name Editor", "URL Editor"},
         {"Icon Row/Browse Button", "Actions/Cancel Button", "Actions/Create Button"}},
        {kAddFactDialog,
         {"Label Editor", "Value Editor", "Href Editor", "Note Editor"},
         {"Actions/Cancel Button", "Actions/Create Button"}},
        {kAddDownloadDialog,
         {"URL Editor", "Platform Editor", "Platform Key Editor", "Size Editor"},
         {"Icon Row/Browse Button", "Actions/Cancel Button", "Actions/Create Button"}},
        {kAddProjectDialog,
         {"Name Editor", "Slug Editor", "Tagline Editor", "Family Label Editor"},
         {"Actions/Cancel Button", "Actions/Create Button"}},
        {kPromoteDialog, {"Slug Editor", "Label Editor"}, {"Actions/Cancel Button", "Actions/Promote Button"}},
    };
    for (const Dialog& d : dialogs) {
        cases.push_back({d.path, NodeKind::Box, ""});
        cases.push_back({d.path + "/Titlebar/Exit Button", NodeKind::Button, ""});
        for (const std::string& editor : d.editors) cases.push_back({d.path + "/Body/" + editor, NodeKind::Editor, ""});
        for (const std::string& button : d.buttons) cases.push_back({d.path + "/Body/" + button, NodeKind::Button, ""});
    }
    cases.push_back({kAddDependencyDialog + "/Body/Icon Row/Icon Hint", NodeKind::Text, ""});
    cases.push_back({kAddDependencyDialog + "/Body/External Row/External Checkbox", NodeKind::CheckBox, ""});
    cases.push_back({kAddDownloadDialog + "/Body/Icon Row/Icon Hint", NodeKind::Text, ""});
    cases.push_back({kAddProjectDialog + "/Titlebar/Title", NodeKind::Text, ""});
    cases.push_back({kPromoteDialog + "/Body/Message", NodeKind::Text, ""});
    return cases;
}

}  // namespace

TEST(ProjectLayout, EveryAddressedPathExistsWithItsKind) {
    apptest::AppModel m;
    ASSERT_TRUE(m.loaded);
    EXPECT_TRUE(m.diagnostics.empty()) << m.diagnostics.front();
    apptest::expect_paths(m, project_paths());
    apptest::expect_paths(m, file_panel_paths(kReadmePanelPath, "Readme"));
    apptest::expect_paths(m, file_panel_paths(kLicensePanelPath, "License"));
    apptest::expect_paths(m, dialog_paths());
    for (const std::string& dialog : {kAddTopicDialog, kAddDependencyDialog, kAddFactDialog, kAddDownloadDialog,
                                      kAddProjectDialog, kPromoteDialog}) {
        EXPECT_EQ(apptest::text_attribute(m.app.find_layer(dialog), "Overlay"), "Modal") << dialog;
        EXPECT_TRUE(m.hidden(dialog)) << dialog;
    }
}

// The family bar sits above the views; the site frame has none.
TEST(ProjectLayout, FamilyBarAboveTheViews) {
    apptest::AppModel m;
    const auto children = Lumora::renderable_children(m.app.find_layer(kProjectFramePath));
    ASSERT_GE(children.size(), 3u);
    EXPECT_EQ(children[0]->name(), "Family Bar");
    EXPECT_EQ(children[1]->name(), "Family Divider");
    m.app.set_visible(kConfigPanePath, true);
    m.app.set_visible(kSiteFramePath, true);
    const Lumora::RenderNode tree = m.app.build_render_tree();
    EXPECT_EQ(apptest::find_node(tree, kSiteFramePath + "/Family Bar"), nullptr);
}

// List items: the fields they show, their intents, and the per-entry nodes the loaders address.
TEST(ProjectLayout, ListItemsCarryTheirFieldsAndIntents) {
    apptest::AppModel m;
    m.app.set_visible(kConfigPanePath, true);
    m.app.set_visible(kSiteFramePath, false);
    m.app.set_visible(kFamilyBarPath, true);
    m.app.set_list("familyTabs", {Lumora::ListEntry{"member-0", {{"umbrella", "1"}}},
                                  Lumora::ListEntry{"member-1", {{"label", "Core"}}}});
    m.app.set_list("factRows", {Lumora::ListEntry{"fact-0", {{"label", "License"}}}});
    m.app.set_list("depCards", {Lumora::ListEntry{"dep-0", {{"name", "zlib"}, {"url", "https://zlib.example"}}}});
    m.app.set_list("downloadCards", {Lumora::ListEntry{"download-0", {{"label", "Linux"}, {"size", "2 MB"}}}});
    struct Item {
        std::string tab, node, text, intent_node, list, action;
    } items[] = {
        {"Project Tab", kMemberTabsPath + "/member-1/Member Label", "Core", kMemberTabsPath + "/member-1", "familyTabs",
         "activate"},
        {"Project Tab", kFactsFormPath + "/fact-0/Fact Label", "License", kFactsFormPath + "/fact-0/Remove Button",
         "factRows", "remove"},
        {"Dependencies Tab", kDepCardsPath + "/dep-0/Open Button/Dep Text/Dep Name", "zlib",
         kDepCardsPath + "/dep-0/Open Button", "depCards", "activate"},
        {"Dependencies Tab", kDepCardsPath + "/dep-0/Open Button/Dep Text/Dep URL", "https://zlib.example",
         kDepCardsPath + "/dep-0/Remove Button", "depCards", "remove"},
        {"Downloads Tab", kDownloadCardsPath + "/download-0/Size Label", "2 MB",
         kDownloadCardsPath + "/download-0/Open Button", "downloadCards", "activate"},
        {"Downloads Tab", kDownloadCardsPath + "/download-0/Open Button/Download Text/Platform Label", "Linux",
         kDownloadCardsPath + "/download-0/Remove Button", "downloadCards", "remove"},
    };
    for (const Item& item : items) {
        SCOPED_TRACE(item.node);
        m.click(kProjectSidebarPath + "/" + item.tab);
        const Lumora::RenderNode tree = m.app.build_render_tree();
        const Lumora::RenderNode* node = apptest::find_node(tree, item.node);
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->text, item.text);
        ASSERT_TRUE(m.app.node_intents.count(item.intent_node));
        EXPECT_EQ(m.app.node_intents.at(item.intent_node).intent, item.list);
        EXPECT_EQ(m.app.node_intents.at(item.intent_node).action, item.action);
    }
    // Per-entry nodes the loaders address: a row's value field and a card's External marker.
    m.click(kProjectSidebarPath + "/Project Tab");
    Lumora::RenderNode tree = m.app.build_render_tree();
    const Lumora::RenderNode* value = apptest::find_node(tree, kFactsFormPath + "/fact-0/Value Field");
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->kind, NodeKind::Editor);
    // The overview tab shows no label of its own.
    EXPECT_EQ(apptest::find_node(tree, kMemberTabsPath + "/member-0/Member Label"), nullptr);
    m.click(kProjectSidebarPath + "/Dependencies Tab");
    tree = m.app.build_render_tree();
    EXPECT_NE(apptest::find_node(tree, kDepCardsPath + "/dep-0/External"), nullptr);
    m.app.set_visible(kDepCardsPath + "/dep-0/External", false);
    tree = m.app.build_render_tree();
    EXPECT_EQ(apptest::find_node(tree, kDepCardsPath + "/dep-0/External"), nullptr);
}
