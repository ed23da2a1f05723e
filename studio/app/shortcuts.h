// The configurator's keyboard shortcuts: Ctrl+S saves the Text view, Ctrl+W closes the current
// configuration; each runs the handler of the button that the mouse would press.
#pragma once

#include <memory>

#include "studio/app/app_state.h"

namespace Quillmark {

void install_shortcuts(const std::shared_ptr<Configurator>& c);

}  // namespace Quillmark
