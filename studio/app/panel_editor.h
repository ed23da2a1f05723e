// The file editor of a panel (README, License, Topics, Policies, section content): set up once, with a
// guard in its frame so that leaving asks about its unsaved text.
#pragma once

#include <memory>
#include <string>

#include "studio/app/app_state.h"
#include "studio/config/file_editor.h"

namespace Quillmark {

// The editor's paths from its status bar ("<bar>/Status Message", "Wrap Checkbox", "Save Button") and its
// editor, then its handlers, then the guard under the name the prompts use.
void wire_panel_editor(Lumora::VApp& app, Shell& frame, const std::shared_ptr<FileEditor>& editor,
                       const std::string& status_bar, const std::string& editor_path, const std::string& missing_text,
                       const std::string& guard_name);

}  // namespace Quillmark
