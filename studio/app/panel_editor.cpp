// Panel file editors.
#include "studio/app/panel_editor.h"

namespace Quillmark {

// Fills the editor's paths and missing-file text before wire_file_editor gets it, then adds a
// guard to the frame whose three callbacks test for unsaved text, save it, or reload the current
// file.
void wire_panel_editor(Lumora::VApp& app, Shell& frame, const std::shared_ptr<FileEditor>& editor,
                       const std::string& status_bar, const std::string& editor_path, const std::string& missing_text,
                       const std::string& guard_name) {
    editor->status_path = status_bar + "/Status Message";
    editor->wrap_path = status_bar + "/Wrap Checkbox";
    editor->save_path = status_bar + "/Save Button";
    editor->editor_path = editor_path;
    editor->missing_text = missing_text;
    wire_file_editor(app, editor);
    Lumora::VApp* model = &app;
    // The callbacks share the editor but hold the app by plain pointer, so the app must outlive
    // the frame.
    frame.guards.push_back({guard_name, [model, editor] { return file_editor_dirty(*model, *editor); },
                            [model, editor] { return save_file_editor(*model, *editor); },
                            [model, editor] { load_file_into_editor(*model, *editor, editor->file_path); }});
}

}  // namespace Quillmark
