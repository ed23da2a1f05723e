// The desktop program's application builder: every screen, panel, dialog and handler of the configurator,
// wired once on the application model before the window shows.
#pragma once

#include <memory>

#include "lumora/core/vapp.h"

namespace Quillmark {

struct Configurator;

// build_app's work, handing back the shared records (for tests and benchmarks).
std::shared_ptr<Configurator> build_configurator(Lumora::VApp& app);

}  // namespace Quillmark

namespace Lumora {

void build_app(VApp& app);

}  // namespace Lumora
