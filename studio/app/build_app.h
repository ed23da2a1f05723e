// The desktop program's application builder: every screen, panel, dialog and handler of the configurator,
// wired once on the application model before the window shows.
#pragma once

#include "lumora/core/vapp.h"

namespace Lumora {

void build_app(VApp& app);

}  // namespace Lumora
