// Tab groups and the standard settings menu on the application model.
#include <gtest/gtest.h>

#include "lumora/desktop/menu/settings_menu.h"

using namespace Lumora;

namespace {

// Drives tab groups and the settings menu with select calls and dispatched click events, then
// reads the effect from node states and hidden paths. The tests compile no layouts themselves:
// tabs and panels are addressed by plain path strings. A WindowTabs group ties a tab path to a
// panel path and a state name, and the settings menu puts several such choices inside one window,
// next to a dialog that follows a list's contents.
bool has_state(const VApp& app, const std::string& path, const std::string& state) {
    return app.has_state(path, state);
}

void click(VApp& app, const std::string& path) {
    // A fatal assertion leaves this helper only; the calling test goes on and shows the missed
    // click in its later checks.
    ASSERT_TRUE(app.has_click_handler(path)) << path;
    dispatch_event(app, path, "click");
}

}  // namespace

TEST(WindowTabs, SelectShowsOnePanel) {
    VApp app;
    auto tabs = WindowTabs::create(app);
    tabs->add("T/a", "P/a", "Selected");
    tabs->add("T/b", "P/b", "Selected");
    tabs->select("T/a");
    EXPECT_TRUE(has_state(app, "T/a", "Selected"));
    EXPECT_TRUE(app.is_hidden("P/b"));
    EXPECT_FALSE(app.is_hidden("P/a"));
    // The move takes the state from T/a, hides its panel, and keeps T/a as the previous tab.
    tabs->select("T/b");
    EXPECT_FALSE(has_state(app, "T/a", "Selected"));
    EXPECT_TRUE(has_state(app, "T/b", "Selected"));
    EXPECT_EQ(tabs->previous(), "T/a");
    EXPECT_EQ(app.hidden_paths(), (std::set<std::string>{"P/a"}));

    // Selecting the selected tab again, or an unknown one, changes nothing, even a panel hidden meanwhile.
    app.set_visible("P/b", false);
    tabs->select("T/b");
    tabs->select("T/zzz");
    EXPECT_TRUE(app.is_hidden("P/b"));
    EXPECT_EQ(tabs->selected(), "T/b");
    EXPECT_EQ(tabs->previous(), "T/a");

    // add on an existing tab keeps its place and selection.
    tabs->add("T/a", "P/other", "Active");
    // Index 0 shows that the entry was updated in place; an appended one would leave P/a here.
    EXPECT_EQ(tabs->entries()[0].panel_path, "P/other");
    EXPECT_EQ(tabs->entries()[0].state_name, "Active");
    EXPECT_EQ(tabs->selected(), "T/b");
}

TEST(WindowTabs, SharedPanelsAndRemoval) {
    VApp app;
    auto tabs = WindowTabs::create(app);
    tabs->add("T/a", "P/shared", "Selected");
    tabs->add("T/b", "P/shared", "Selected");
    tabs->add("T/c", "P/c", "Selected");
    tabs->select("T/b");
    EXPECT_FALSE(app.is_hidden("P/shared"));
    tabs->select("T/a");
    EXPECT_FALSE(app.is_hidden("P/shared"));
    // The answer tells whether the removed tab was the selected one, not whether it was found: T/b
    // does go, yet gives false just as the unknown T/zzz does below.
    EXPECT_FALSE(tabs->remove("T/b"));  // unselected, shares the selected tab's panel: it stays
    EXPECT_FALSE(app.is_hidden("P/shared"));
    EXPECT_TRUE(tabs->remove("T/a"));  // the selected one: its panel goes and nothing is selected
    EXPECT_TRUE(app.is_hidden("P/shared"));
    EXPECT_FALSE(has_state(app, "T/a", "Selected"));
    EXPECT_EQ(tabs->selected(), "");
    // T/b left the group earlier and is still reported, so the previous path may name a tab that
    // has no entry any more.
    EXPECT_EQ(tabs->previous(), "T/b");
    EXPECT_FALSE(tabs->remove("T/zzz"));
    ASSERT_EQ(tabs->entries().size(), 1u);
    EXPECT_EQ(tabs->entries()[0].tab_path, "T/c");
}

TEST(SettingsMenu, StandardTabsAndDialogs) {
    VApp app;
    std::vector<std::string> opened;
    // Collects addresses in place of a real opener, so the Learn More click can be checked.
    app.open_url_handler = [&](const std::string& url) { opened.push_back(url); };
    const std::string w = "App/Quillmark Window", m = w + "/Settings Menu", d = "App/Theme Directories Dialog";
    // The extra names are relative: the first pair lands below the title bar's tabs and the
    // window, the second below the menu's sidebar and the menu itself.
    auto title = install_settings_menu(app, "App", "Quillmark Window", {{"Docs Tab", "Docs Pane"}},
                                       {{"Extra Tab", "Extra Settings"}});
    EXPECT_EQ(title->selected(), w + "/Titlebar/Right Tabs/App Tab");
    EXPECT_TRUE(app.is_hidden(w + "/Settings Menu"));
    EXPECT_TRUE(app.is_hidden(w + "/Docs Pane"));
    EXPECT_FALSE(app.is_hidden(w + "/App Pane"));
    EXPECT_TRUE(has_state(app, m + "/Sidebar/App Tab", "Selected"));
    EXPECT_FALSE(has_state(app, m + "/Sidebar/Extra Tab", "Selected"));
    EXPECT_TRUE(app.is_hidden(m + "/Appearance Settings"));
    EXPECT_TRUE(app.is_hidden(m + "/Extra Settings"));
    EXPECT_TRUE(has_state(app, m + "/Appearance Settings/Appearance Tabs/Theme Tab", "Selected"));

    // Two levels switch separately: a title bar tab changes the window's pane, a sidebar tab the
    // page inside the menu.
    click(app, w + "/Titlebar/Right Tabs/Settings Tab");
    EXPECT_FALSE(app.is_hidden(w + "/Settings Menu"));
    EXPECT_TRUE(app.is_hidden(w + "/App Pane"));
    click(app, m + "/Sidebar/Appearance Tab");
    EXPECT_FALSE(app.is_hidden(m + "/Appearance Settings"));
    EXPECT_TRUE(app.is_hidden(m + "/App Settings"));

    EXPECT_TRUE(app.is_hidden(d));
    click(app, m + "/Appearance Settings/Theme Bar/Manage Theme Directories Button");
    EXPECT_FALSE(app.is_hidden(d));
    EXPECT_TRUE(app.is_hidden(d + "/Body/Source List"));
    // The list's size alone flips the two nodes: one entry shows the source list, none brings the
    // empty state back.
    app.set_list("themeSources", {ListEntry{"dir:/t", {{"label", "t"}}}});
    EXPECT_FALSE(app.is_hidden(d + "/Body/Source List"));
    EXPECT_TRUE(app.is_hidden(d + "/Body/Empty State"));
    app.set_list("themeSources", {});
    EXPECT_TRUE(app.is_hidden(d + "/Body/Source List"));
    EXPECT_FALSE(app.is_hidden(d + "/Body/Empty State"));
    click(app, d + "/Body/Empty State/Learn More Button");
    EXPECT_EQ(opened, (std::vector<std::string>{CUSTOM_THEME_DOCS_URL}));
    click(app, d + "/Titlebar/Exit Button");
    EXPECT_TRUE(app.is_hidden(d));

    // The update dialog came with it: the version section is filled.
    ASSERT_NE(app.text_override(m + "/App Settings/Version Section/Current Version"), nullptr);
    // No version was set on this model, hence the text for a development build.
    EXPECT_EQ(*app.text_override(m + "/App Settings/Version Section/Current Version"), "Development Build");
}
