// Add dialogs.
#include "studio/app/add_dialogs.h"

#include "studio/app/field_edits.h"

namespace Quillmark {

// Runs the addition between saving the pending edits and reloading the frame, hiding the dialog
// only when `add` returns true.
bool submit_add_dialog(Configurator& c, const std::string& dialog_path, const std::string& what, Shell* frame,
                       const std::function<bool(std::string* error)>& add) {
    save_pending_edits(c);
    std::string error;
    if (!add(&error)) {
        show_message(c.message, "Couldn't Add " + what, error);
        return false;
    }
    c.app.set_visible(dialog_path, false);
    // Calling an unset `reload` would throw, hence the second test.
    if (frame && frame->reload) frame->reload();
    return true;
}

}  // namespace Quillmark
