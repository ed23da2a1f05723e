// Tab groups.
#include "lumora/desktop/menu/window_tabs.h"

#include <algorithm>

namespace Lumora {

// Keeps an ordered list of tabs and drives their states and panels by path on the application
// model. Adding only records a tab; selecting flips the states of the old and new tab, then
// updates the visibility of the panels. Removing hides the tab's panel unless the selected tab
// shares it.
std::shared_ptr<WindowTabs> WindowTabs::create(VApp& app) { return std::make_shared<WindowTabs>(app); }

// The pointer leads into the vector, so it holds only until the next add or remove.
const WindowTab* WindowTabs::find(const std::string& tab_path) const {
    auto it = std::find_if(entries_.begin(), entries_.end(), [&](const WindowTab& t) { return t.tab_path == tab_path; });
    return it == entries_.end() ? nullptr : &*it;
}

void WindowTabs::add(const std::string& tab_path, const std::string& panel_path, const std::string& state_name) {
    for (WindowTab& tab : entries_) {
        if (tab.tab_path == tab_path) {
            tab.panel_path = panel_path;
            tab.state_name = state_name;
            return;
        }
    }
    entries_.push_back(WindowTab{tab_path, panel_path, state_name});
}

// The path is taken by value because a caller may pass previous(), and the assignment to previous_
// below would change a reference to it halfway through.
void WindowTabs::select(std::string tab_path) {
    if (tab_path == selected_) return;
    const WindowTab* chosen = find(tab_path);
    if (!chosen) return;
    // States are toggled, not set, so each tab must be flipped exactly once per change; the early
    // return for the selected tab keeps that balance. With nothing selected, find gets an empty
    // path and normally no tab is switched off.
    if (const WindowTab* current = find(selected_)) app_.toggle_state(current->tab_path, current->state_name);
    app_.toggle_state(chosen->tab_path, chosen->state_name);
    previous_ = selected_;
    selected_ = tab_path;
    // Hiding first, showing second: a panel shared by several tabs shows when any of them is selected.
    for (const WindowTab& tab : entries_)
        if (tab.tab_path != tab_path) app_.set_visible(tab.panel_path, false);
    for (const WindowTab& tab : entries_)
        if (tab.tab_path == tab_path) app_.set_visible(tab.panel_path, true);
}

bool WindowTabs::remove(const std::string& tab_path) {
    auto it = std::find_if(entries_.begin(), entries_.end(), [&](const WindowTab& t) { return t.tab_path == tab_path; });
    if (it == entries_.end()) return false;
    const bool was_selected = tab_path == selected_;
    // Looked up before selected_ is cleared. If tabs A and B share a panel and A is selected,
    // removing B leaves the panel visible.
    const WindowTab* current = find(selected_);
    const bool shared_with_selected = current && current->tab_path != tab_path && current->panel_path == it->panel_path;
    if (!shared_with_selected) app_.set_visible(it->panel_path, false);
    if (was_selected) {
        app_.toggle_state(it->tab_path, it->state_name);
        selected_.clear();
    }
    entries_.erase(it);
    return was_selected;
}

}  // namespace Lumora
