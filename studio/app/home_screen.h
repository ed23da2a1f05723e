// The home screen's two ways in: open a configuration, or create a new website and open it.
#pragma once

#include <memory>

#include "studio/app/app_state.h"

namespace Quillmark {

void install_home_screen(const std::shared_ptr<Configurator>& c);

}  // namespace Quillmark
