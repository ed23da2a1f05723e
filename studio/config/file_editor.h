// One text-file panel of the configurator: an editor, its status text, a Wrap check box and a Save
// button, kept in step with the file shown through the application model's states.
#pragma once

#include "lumora/core/vapp.h"

#include <memory>
#include <string>

namespace Quillmark {

// Shared between the configurator and the handlers that wire_file_editor registers.
struct FileEditor {
    std::string status_path;
    std::string wrap_path;
    std::string save_path;
    std::string editor_path;
    std::string missing_text;  // status when a named file cannot be read
    std::string file_path;     // empty: the panel shows no file
    std::string saved_text;
    bool loaded = false;
    bool locked = false;  // the editor carries "Locked"
    bool clean = true;    // the Save button carries "Disabled"
};

// Once per record, after its paths are set: starting states and the input, Wrap and Save handlers.
void wire_file_editor(Lumora::VApp& app, const std::shared_ptr<FileEditor>& editor);

// Shows the file (an unreadable or empty path leaves the editor empty and locked).
void load_file_into_editor(Lumora::VApp& app, FileEditor& editor, const std::string& file_path);

// Status text and Save button from the editor's current text.
void update_file_editor_status(Lumora::VApp& app, FileEditor& editor);
void set_file_editor_clean(Lumora::VApp& app, FileEditor& editor, bool clean);

// True when a loaded file's text was changed and not saved.
bool file_editor_dirty(const Lumora::VApp& app, const FileEditor& editor);

// The Save button: writes the current text exactly (no newline added) when there is something to save;
// on a failed write nothing changes. True when the file was written.
bool save_file_editor(Lumora::VApp& app, FileEditor& editor);

}  // namespace Quillmark
