// The configurator's frame on its real layouts: what shows at start and what the title-bar and settings
// tabs switch.
#include <gtest/gtest.h>

#include "app_fixture.h"
#include "tests/support/test_support.h"

namespace {

const std::string W = "App/Quillmark Window";
const std::string M = W + "/Settings Menu";

}  // namespace

TEST(BuildApp, StartsOnTheHomePane) {
    apptest::AppModel m;
    ASSERT_TRUE(m.loaded);
    // The message after << is evaluated only when the expectation fails, so front() is not called
    // on an empty list.
    EXPECT_TRUE(m.diagnostics.empty()) << m.diagnostics.front();
    EXPECT_EQ(m.app.root(), "App");
    EXPECT_FALSE(m.hidden(W + "/App Pane"));
    EXPECT_TRUE(m.hidden(W + "/Config Pane"));
    EXPECT_TRUE(m.hidden(M));
    EXPECT_TRUE(m.hidden("App/Theme Directories Dialog"));
    EXPECT_TRUE(m.hidden("App/Update Dialog"));
    EXPECT_TRUE(m.has_state(W + "/Titlebar/Right Tabs/App Tab", "Selected"));
    // The version given to the model's constructor reaches this layer as a text override, with
    // "Version " put in front.
    EXPECT_EQ(testsupport::text_or_none(m.app.text_override(M + "/App Settings/Version Section/Current Version")),
              "Version 3.2.0");
}

TEST(BuildApp, TabsSwitchPanesThroughTheModel) {
    apptest::AppModel m;
    m.click(W + "/Titlebar/Right Tabs/Settings Tab");
    EXPECT_FALSE(m.hidden(M));
    EXPECT_TRUE(m.hidden(W + "/App Pane"));
    // Opening the settings lands on the App Settings page without a click in the sidebar; the next
    // click swaps it for Appearance.
    EXPECT_FALSE(m.hidden(M + "/App Settings"));
    m.click(M + "/Sidebar/Appearance Tab");
    EXPECT_TRUE(m.hidden(M + "/App Settings"));
    EXPECT_FALSE(m.hidden(M + "/Appearance Settings"));
    m.click(M + "/Appearance Settings/Theme Bar/Manage Theme Directories Button");
    EXPECT_FALSE(m.hidden("App/Theme Directories Dialog"));
    m.click("App/Theme Directories Dialog/Titlebar/Exit Button");
    EXPECT_TRUE(m.hidden("App/Theme Directories Dialog"));
    m.click(W + "/Titlebar/Right Tabs/App Tab");
    EXPECT_FALSE(m.hidden(W + "/App Pane"));
    EXPECT_TRUE(m.hidden(M));
}

TEST(BuildApp, ThemeOptionsSelectThemes) {
    apptest::AppModel m;
    m.click(W + "/Titlebar/Right Tabs/Settings Tab");
    m.click(M + "/Sidebar/Appearance Tab");
    m.app.build_render_tree();  // the theme options exist once a tree lists them
    m.click(M + "/Appearance Settings/Theme List/Light (viravurododazede)");
    EXPECT_EQ(m.app.active_theme(), "Light (viravurododazede)");
}

TEST(BuildApp, UpdateChecksArmedOnlyWithAManifestAddress) {
    // With no manifest address the build arms no timer, and the manual check answers with a
    // message in the dialog instead of starting anything.
    apptest::AppModel off;
    EXPECT_TRUE(off.pending_timer_delays().empty());
    off.click(M + "/App Settings/Version Section/Actions/Check Updates Button");
    EXPECT_EQ(off.text("App/Update Dialog/Body/Status"),
              "This build has no update address, so it cannot check for updates.");
    EXPECT_TRUE(off.pending_timer_delays().empty());
    apptest::AppModel on("3.2.0", {{"update.manifest_url", "https://example.org/downloads/quillmark/latest.json"},
                                   {"update.check_hours", "24"}});
    EXPECT_FALSE(on.hidden(M + "/App Settings/Version Section/Actions/Check Updates Button"));
    // The delays come in the order the timers were set, and the clock still stands at 0, so they
    // are the full ones: first 3000 ms, then the 24 hours of the setting as 24 * 3600000 =
    // 86400000 ms. The comparison fixes their number as well, so a third timer set at start would
    // fail here.
    EXPECT_EQ(on.pending_timer_delays(), (std::vector<int>{3000, 24 * 3600000}));
}
