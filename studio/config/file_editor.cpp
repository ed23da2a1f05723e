/*
 * Keeps a text panel in step with its file. Loading records the text in saved_text, each input
 * compares the editor's value with it, and the outcome drives the status text and the Save button.
 * The model's states are toggled rather than set, so the locked and clean flags record which
 * states are on and must change together with them.
 */
#include "studio/config/file_editor.h"

#include "common/files.h"
#include "studio/config/file_texts.h"

namespace Quillmark {

void wire_file_editor(Lumora::VApp& app, const std::shared_ptr<FileEditor>& editor) {
    // Matches the record's initial clean = true. A second call would toggle "Disabled" off while
    // clean stayed true.
    app.toggle_state(editor->save_path, "Disabled");
    app.set_checked(editor->wrap_path, true);
    // The handlers hold the model by reference: it outlives every handler it stores.
    app.on_input(editor->editor_path, [&app, editor](const std::string&) { update_file_editor_status(app, *editor); });
    app.on_click(editor->wrap_path, [&app, editor] { app.toggle_state(editor->editor_path, "NoWrap"); });
    app.on_click(editor->save_path, [&app, editor] { save_file_editor(app, *editor); });
}

void load_file_into_editor(Lumora::VApp& app, FileEditor& editor, const std::string& file_path) {
    editor.file_path = file_path;
    std::optional<std::string> text;
    if (!file_path.empty()) text = read_file_bytes(file_path);
    // An empty file counts as loaded and stays editable; only a missing result locks the editor.
    editor.loaded = text.has_value();
    editor.saved_text = text.value_or("");
    app.set_text_override(editor.editor_path, editor.saved_text);
    app.set_field_value(editor.editor_path, editor.saved_text);
    // Toggles only on a change: going from one unreadable file to another finds locked already
    // true and leaves the state alone.
    if (!editor.loaded != editor.locked) {
        app.toggle_state(editor.editor_path, "Locked");
        editor.locked = !editor.loaded;
    }
    update_file_editor_status(app, editor);
}

void update_file_editor_status(Lumora::VApp& app, FileEditor& editor) {
    bool clean = true;
    std::string status;
    if (editor.loaded) {
        // Compares content, not edits made: typing a letter and deleting it makes the panel clean
        // again.
        clean = app.value(editor.editor_path) == editor.saved_text;
        if (!clean) status = "Unsaved changes";
    } else if (!editor.file_path.empty()) {
        status = editor.missing_text;
    }
    app.set_text_override(editor.status_path, status);
    set_file_editor_clean(app, editor, clean);
}

void set_file_editor_clean(Lumora::VApp& app, FileEditor& editor, bool clean) {
    // A toggle without a change of value would reverse the button's state.
    if (clean == editor.clean) return;
    app.toggle_state(editor.save_path, "Disabled");
    editor.clean = clean;
}

bool file_editor_dirty(const Lumora::VApp& app, const FileEditor& editor) {
    // Reads the editor's live value, so the answer does not depend on the last status update,
    // unlike the clean flag.
    return editor.loaded && app.value(editor.editor_path) != editor.saved_text;
}

bool save_file_editor(Lumora::VApp& app, FileEditor& editor) {
    if (!editor.loaded || editor.clean || editor.file_path.empty()) return false;
    const std::string text = app.value(editor.editor_path);
    if (!replace_file_through_link(editor.file_path, text)) return false;
    // Must follow the write and precede the status update: a failed write keeps the text marked as
    // unsaved, and the update compares against the new saved text.
    editor.saved_text = text;
    update_file_editor_status(app, editor);
    return true;
}

}  // namespace Quillmark
