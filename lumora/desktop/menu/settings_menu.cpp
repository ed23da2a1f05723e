// The standard settings menu.
#include "lumora/desktop/menu/settings_menu.h"

#include "lumora/desktop/update/update_dialog.h"

namespace Lumora {
namespace {

// A tab group over (tab, panel) pairs under the given folders, each tab selecting itself on a click, with
// the first pair selected.
std::shared_ptr<WindowTabs> tab_group(VApp& app, const std::string& tabs_folder, const std::string& panels_folder,
                                      const TabPanels& pairs) {
    auto group = WindowTabs::create(app);
    // The pairs are added before any selection, because selecting hides the panels of the tabs
    // known at that moment.
    for (const auto& [tab, panel] : pairs) group->add(tabs_folder + "/" + tab, panels_folder + "/" + panel, "Selected");
    for (const auto& pair : pairs) {
        const std::string path = tabs_folder + "/" + pair.first;
        // The handler owns a share of the group. The sidebar group below depends on this, since
        // its returned pointer is dropped. The path is copied because the loop variable is gone by
        // the time of a click.
        app.on_click(path, [group, path] { group->select(path); });
    }
    if (!pairs.empty()) group->select(tabs_folder + "/" + pairs.front().first);
    return group;
}

}  // namespace

std::shared_ptr<WindowTabs> install_settings_menu(VApp& app, const std::string& root, const std::string& window,
                                                  const TabPanels& title_tabs, const TabPanels& settings_tabs) {
    // With root "Root" and window "Main" the menu is "Root/Main/Settings Menu", while the dialog
    // hangs from the root as "Root/Theme Directories Dialog".
    const std::string w = root + "/" + window;
    const std::string menu = w + "/Settings Menu";
    const std::string dialog = root + "/Theme Directories Dialog";
    const std::string source_list = dialog + "/Body/Source List";
    const std::string empty_state = dialog + "/Body/Empty State";

    app.toggle_state(menu + "/Appearance Settings/Appearance Tabs/Theme Tab", "Selected");
    app.set_visible(dialog, false);
    app.on_click(menu + "/Appearance Settings/Theme Bar/Manage Theme Directories Button",
                 [&app, dialog] { app.set_visible(dialog, true); });
    app.on_click(dialog + "/Titlebar/Exit Button", [&app, dialog] { app.set_visible(dialog, false); });
    // Matches a list without entries, until the first change report decides between the list and
    // the empty state.
    app.set_visible(source_list, false);
    app.on_click(empty_state + "/Learn More Button", [&app] {
        if (app.open_url_handler) app.open_url_handler(CUSTOM_THEME_DOCS_URL);
    });
    // After each report exactly one of the two nodes is shown.
    app.on_list_changed("themeSources", [&app, source_list, empty_state](const ListEntries& entries) {
        app.set_visible(source_list, !entries.empty());
        app.set_visible(empty_state, entries.empty());
    });
    install_update_dialog(app, root, window);

    TabPanels sidebar = {{"App Tab", "App Settings"}, {"Appearance Tab", "Appearance Settings"}};
    sidebar.insert(sidebar.end(), settings_tabs.begin(), settings_tabs.end());
    // "App Tab" becomes the tab path menu + "/Sidebar/App Tab" with the panel menu + "/App
    // Settings": the panels are siblings of the sidebar, not its children.
    tab_group(app, menu + "/Sidebar", menu, sidebar);

    // The "Settings Menu" panel is the same path as menu above, so the sidebar group works inside
    // one panel of this group. The extra tabs go at the end, which keeps "App Tab" the initial
    // selection.
    TabPanels title = {{"App Tab", "App Pane"}, {"Settings Tab", "Settings Menu"}};
    title.insert(title.end(), title_tabs.begin(), title_tabs.end());
    return tab_group(app, w + "/Titlebar/Right Tabs", w, title);
}

}  // namespace Lumora
