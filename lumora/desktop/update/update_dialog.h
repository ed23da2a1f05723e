// The update dialog of the standard settings menu: the current version in the Version Section, a silent
// check after start and then periodically, the Check Updates button, and the dialog's buttons. It changes
// only the application model's texts, hidden paths and click handlers.
#pragma once

#include <string>

#include "lumora/core/vapp.h"
#include "lumora/desktop/update/update_checker.h"

namespace Lumora {

// The delay of the first automatic check and the longest interval between periodic ones.
inline constexpr int FIRST_UPDATE_CHECK_MS = 3000;
inline constexpr int MAX_UPDATE_CHECK_HOURS = 168;
// What Check Updates says in a build made without an update address.
inline const std::string NO_UPDATE_ADDRESS = "This build has no update address, so it cannot check for updates.";

// root: the application's top layer ("App"); window: the main window layer's name under it.
void install_update_dialog(VApp& app, const std::string& root, const std::string& window);

// The periodic interval for a check_hours setting, 0 when there are no periodic checks.
int update_check_interval_ms(int check_hours);
// What the Application settings say about checks: when they run, or that this build makes none.
std::string update_hint_text(const UpdateSettings& settings);

}  // namespace Lumora
