// A group of tab nodes that shows one panel at a time, through the application model alone: the selected
// tab carries a node state, and the panels of the other tabs are hidden paths.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "lumora/core/vapp.h"

namespace Lumora {

struct WindowTab {
    std::string tab_path;
    std::string panel_path;
    std::string state_name;  // set on the tab node while it is selected
};

class WindowTabs {
public:
    static std::shared_ptr<WindowTabs> create(VApp& app);

    // Makes the tab the selected one; an unknown or already selected tab changes nothing.
    void select(std::string tab_path);
    // Appends a tab, or replaces the panel and state of an existing one in place.
    void add(const std::string& tab_path, const std::string& panel_path, const std::string& state_name);
    const WindowTab* find(const std::string& tab_path) const;
    // True when the removed tab was the selected one; no other tab is selected in its place.
    bool remove(const std::string& tab_path);

    const std::vector<WindowTab>& entries() const { return entries_; }
    const std::string& selected() const { return selected_; }
    const std::string& previous() const { return previous_; }

    explicit WindowTabs(VApp& app) : app_(app) {}

private:
    VApp& app_;
    std::vector<WindowTab> entries_;
    std::string selected_;
    std::string previous_;
};

}  // namespace Lumora
