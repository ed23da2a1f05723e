// The framework's standard window: title-bar tabs, the settings menu with its sidebar sections, the
// Theme Directories dialog and the update dialog, wired on the application model.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "lumora/core/vapp.h"
#include "lumora/desktop/menu/window_tabs.h"

namespace Lumora {

using TabPanels = std::vector<std::pair<std::string, std::string>>;  // (tab name, panel name)

// Where "Learn More" of the Theme Directories dialog leads.
inline constexpr const char* CUSTOM_THEME_DOCS_URL = LUMORA_CUSTOM_THEME_DOCS_URL;

// root: the application's top layer; window: the main window layer's name under it. The extra tabs follow
// the standard ones. Returns the title-bar tab group.
std::shared_ptr<WindowTabs> install_settings_menu(VApp& app, const std::string& root, const std::string& window,
                                                  const TabPanels& title_tabs, const TabPanels& settings_tabs);

}  // namespace Lumora
