// The last step of every Add dialog's Create button, once its fields are checked.
#pragma once

#include <functional>
#include <string>

#include "studio/app/app_state.h"

namespace Quillmark {

// Writes the pending field edits, then runs the addition. A failure shows "Couldn't Add <what>" with the
// addition's message and leaves the dialog open; a success closes the dialog and reloads the frame (a null
// frame: nothing reloads). True on success.
bool submit_add_dialog(Configurator& c, const std::string& dialog_path, const std::string& what, Shell* frame,
                       const std::function<bool(std::string* error)>& add);

}  // namespace Quillmark
