// The configurator's shortcuts as the desktop view reports them: Ctrl+S saves the Text view, or the file
// editor that holds the focus; Ctrl+W closes the current configuration as its tab's close button does;
// Ctrl+O opens one; a sidebar entry puts the focus on its panel.
#include <gtest/gtest.h>

#include "site_fixture.h"
#include "studio/app/app_paths.h"

using namespace Quillmark;
using apptest::OpenSite;

namespace {

const char* SITE =
    R"({"title": "Docs", "policies": [{"slug": "privacy", "name": "Privacy", "file": "policies/privacy.md"}]})";
const std::vector<std::pair<std::string, std::string>> FILES = {{"policies/privacy.md", "# Privacy\n"}};
const std::string TEXT_PANEL = SITE_FRAME_PATH + "/Text Panel";

}  // namespace

TEST(Shortcuts, CtrlSSavesTheTextViewOrTheFocusedFileEditor) {
    OpenSite s(SITE, FILES);
    const std::string editor = POLICIES_PANEL_PATH + "/File Editor";
    s.m.click(s.m.c->site_frame->sidebar_path + "/Policies Tab");
    ASSERT_TRUE(s.shown(POLICIES_PANEL_PATH));
    s.m.type(editor, "# Privacy, edited\n");
    EXPECT_FALSE(
        Lumora::dispatch_key(s.m.app, "Ctrl+S", s.m.c->site_frame->sidebar_path + "/Policies Tab"));  // not in it
    EXPECT_EQ(s.file("policies/privacy.md"), "# Privacy\n");
    EXPECT_TRUE(Lumora::dispatch_key(s.m.app, "Ctrl+S", editor));
    EXPECT_EQ(s.file("policies/privacy.md"), "# Privacy, edited\n");

    s.m.click(SITE_FRAME_PATH + "/View Bar/Text View Tab");
    s.m.type(TEXT_PANEL + "/Text Editor", R"({"title": "Typed"})");
    EXPECT_TRUE(Lumora::dispatch_key(s.m.app, "Ctrl+S", ""));  // wherever the focus is
    EXPECT_EQ(s.text(), R"({"title": "Typed"})");
    EXPECT_TRUE(s.m.has_state(TEXT_PANEL + "/Status Bar/Save Button", "Disabled"));
}

TEST(Shortcuts, CtrlWClosesTheCurrentConfigurationThroughItsTab) {
    OpenSite s(SITE, FILES);
    const std::string id = s.m.c->current.id;
    ASSERT_FALSE(id.empty());
    s.m.click(SITE_FRAME_PATH + "/View Bar/Text View Tab");
    s.m.type(TEXT_PANEL + "/Text Editor", "{}");
    // Unsaved text: the same question as the close button's, and nothing closes yet.
    EXPECT_TRUE(Lumora::dispatch_key(s.m.app, "Ctrl+W", ""));
    EXPECT_FALSE(s.m.hidden("App/Confirm Dialog"));
    EXPECT_EQ(s.m.c->current.id, id);
    s.m.click("App/Confirm Dialog/Body/Actions/Confirm Button");
    EXPECT_TRUE(s.m.c->current.id.empty());
    EXPECT_TRUE(s.m.c->open_configs.empty());
    EXPECT_FALSE(Lumora::dispatch_key(s.m.app, "Ctrl+W", ""));  // nothing open
}

TEST(Shortcuts, CtrlOAsksForAConfigurationToOpenFromAnywhere) {
    OpenSite s(SITE, FILES);
    s.m.pick_answers.push_back(s.path);  // the one already open: its tab is selected again
    EXPECT_TRUE(Lumora::dispatch_key(s.m.app, "Ctrl+O", POLICIES_PANEL_PATH + "/File Editor"));
    ASSERT_EQ(s.m.picks.size(), 1u);
    EXPECT_EQ(s.m.picks.back().title, "Open Configuration");
    EXPECT_EQ(s.m.c->open_configs.size(), 1u);
}

// A sidebar entry asks for its panel's first control to take the focus (the view gives it when the
// keyboard chose the entry).
TEST(Shortcuts, ASidebarEntryAsksForTheFocusOnItsPanel) {
    OpenSite s(SITE, FILES);
    EXPECT_EQ(s.m.app.focus_request(), WEBSITE_PANEL_PATH);  // an opened configuration: its panel's first field
    s.m.click(s.m.c->site_frame->sidebar_path + "/Policies Tab");
    EXPECT_EQ(s.m.app.focus_request(), SITE_PANELS_PATH + "/Policies Panel");
}
