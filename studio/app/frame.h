// The configurator's frame: the two configurator frames with their panel tabs, and the Message and Confirm
// dialogs' buttons.
#pragma once

#include "studio/app/app_state.h"

namespace Quillmark {

// Hides the Config Pane and the seven dialogs of the frame, and wires the two dialogs' buttons.
void install_dialogs(Configurator& c);
// Creates both frames with their panel tabs, the active-frame holder, and each frame's tab clicks; each
// starts on its first tab.
void install_frames(Configurator& c);

}  // namespace Quillmark
