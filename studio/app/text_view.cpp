// Text view.
#include "studio/app/text_view.h"

#include "common/files.h"
#include "studio/app/field_edits.h"
#include "studio/config/config_readers.h"
#include "studio/config/file_texts.h"

namespace Quillmark {
namespace {

std::string view_tab_path(const Shell& frame, const std::string& view) {
    return frame.root_path + "/View Bar/" + (view == "text" ? "Text View Tab" : "Editor View Tab");
}

// Each direction has its own go function that reloads the frame and changes the view. It runs at
// once when nothing is unsaved; otherwise it is handed to the question along with the ways to save
// and to discard.
void switch_view(const std::shared_ptr<Configurator>& c, const std::shared_ptr<Shell>& frame, const std::string& view) {
    if (view == frame->current_view) return;
    Configurator& cf = *c;
    // Kept in the Confirm dialog while it asks, so it holds the configurator weakly.
    std::weak_ptr<Configurator> weak = c;
    if (view == "text") {
        auto go = [weak, frame] {
            auto c = weak.lock();
            if (!c) return;
            // The order matters: field edits are written first, the reload then reads a file that
            // includes them, and only then does the Text view appear. Without an open file, only
            // the view changes.
            save_pending_edits(*c);
            if (!c->edits.path.empty() && frame->reload) frame->reload();
            set_view(c->app, *frame, "text");
        };
        // The Text view shows the files again: one question covers every editor with unsaved text.
        if (const std::string dirty = dirty_editor_name(*frame); !dirty.empty()) {
            ask_save_or_discard(
                cf.confirm, unsaved_changes_text(dirty, "Switching views will discard them."),
                [weak] {
                    auto c = weak.lock();
                    return c && save_unsaved_work(*c);
                },
                [weak] {
                    if (auto c = weak.lock()) discard_unsaved_work(*c);
                },
                go);
            return;
        }
        go();
        return;
    }
    auto go = [weak, frame] {
        auto c = weak.lock();
        if (!c) return;
        // Reloaded on the way back too, so the panels are filled from the file as the Text view
        // last saved it.
        if (!c->edits.path.empty() && frame->reload) frame->reload();
        set_view(c->app, *frame, "editor");
    };
    if (cf.active_frame && text_view_dirty(cf, *cf.active_frame)) {
        ask_save_or_discard(
            cf.confirm, unsaved_changes_text("Text view", "Switching to the Editor will discard them."),
            [weak] {
                auto c = weak.lock();
                return c && save_unsaved_work(*c);
            },
            [weak] {
                if (auto c = weak.lock()) discard_unsaved_work(*c);
            },
            go);
        return;
    }
    go();
}

}  // namespace

// Writes the text exactly as typed, but only if it parses as a configuration. Refused text returns
// false without a message, so callers that need one must give it themselves; a failed write is
// reported here.
bool save_text_view(Configurator& c, Shell& frame) {
    if (c.edits.path.empty()) return false;
    const std::string text = c.app.value(frame.text_editor_path);
    if (!parse_config_text(text)) return false;
    if (std::error_code cause; !replace_file_through_link(c.edits.path, text, &cause)) {
        show_message(c.message, "Couldn't Save",
                     "Couldn't write " + c.edits.path + ": " + write_failure_reason(cause) + ".");
        return false;
    }
    // The reload reads the written file again, so that raw_text matches the editor and the view
    // counts as unchanged.
    if (frame.reload) frame.reload();
    return true;
}

// Works in a fixed order, field edits, Text view, then file editors, and stops at the first
// failure. Parts written before that stay written, and the caller must not go on when it returns
// false.
bool save_unsaved_work(Configurator& c) {
    c.edits.reported_failure.clear();  // a failure that stays is said again
    save_pending_edits(c);
    if (has_kept_edits(c.edits)) {
        show_message(c.message, "Couldn't Save", c.edits.kept_reason + " Your changes are kept.");
        return false;
    }
    if (!c.active_frame) return true;
    Shell& frame = *c.active_frame;
    if (text_view_dirty(c, frame)) {
        // Tested before the save because save_text_view refuses invalid JSON without saying so.
        if (!invalid_json_message(c.app.value(frame.text_editor_path)).empty()) {
            show_message(c.message, "Couldn't Save",
                         "The Text view holds invalid JSON: correct it, or discard the changes.");
            return false;
        }
        if (!save_text_view(c, frame)) return false;
    }
    for (const UnsavedGuard& guard : frame.guards) {
        // An editor without a dirty function counts as unchanged, but a changed one without a save
        // function counts as a failure, so its text is not passed over.
        if (!guard.dirty || !guard.dirty()) continue;
        if (!guard.save || !guard.save()) {
            show_message(c.message, "Couldn't Save", "The " + guard.display_name + "'s file could not be written.");
            return false;
        }
    }
    return true;
}

// The queued edits are cleared first, and even without an active frame, so that a later save has
// nothing left to write. The editors are then put back one by one.
void discard_unsaved_work(Configurator& c) {
    c.edits.config_edits.clear();
    c.edits.source_edits.clear();
    c.edits.kept_reason.clear();
    if (!c.active_frame) return;
    Shell& frame = *c.active_frame;
    for (const UnsavedGuard& guard : frame.guards)
        if (guard.dirty && guard.dirty() && guard.revert) guard.revert();
    if (text_view_dirty(c, frame)) {
        set_field_text(c.app, frame.text_editor_path, c.edits.raw_text);
        // The status is set here directly, so the bar and the Save button match the restored text.
        set_text_status(c.app, frame, "Clean", "");
    }
}

// toggle_state flips a tab, so current_view must name the tab that is Active now: going from
// "editor" to "text" flips the first off and the second on. While current_view is still empty,
// only the new tab is flipped.
void set_view(Lumora::VApp& app, Shell& frame, const std::string& view) {
    if (view == frame.current_view) return;
    if (!frame.current_view.empty()) app.toggle_state(view_tab_path(frame, frame.current_view), "Active");
    app.toggle_state(view_tab_path(frame, view), "Active");
    frame.current_view = view;
    app.set_visible(frame.editor_panel_path, view == "editor");
    app.set_visible(frame.text_panel_path, view == "text");
}

void set_text_status(Lumora::VApp& app, Shell& frame, const std::string& state, const std::string& message) {
    app.set_text_override(frame.text_status_message_path, message);
    app.set_node_state(frame.text_status_bar_path, "Invalid", state == "Invalid");
    // Save is enabled for "Unsaved" alone: "Clean" has nothing to write, and "Invalid" would be
    // refused.
    app.set_node_state(frame.text_save_button_path, "Disabled", state != "Unsaved");
}

std::string invalid_json_message(const std::string& text) {
    std::string error;
    if (parse_config_text(text, &error)) return {};
    return "Invalid JSON — " + error;
}

void update_text_view_status(Configurator& c, Shell& frame, const std::string& text) {
    if (c.edits.path.empty()) return;
    // The comparison comes before the parse, so a file that is itself invalid JSON reads as
    // "Clean" until it is changed, and typing the old text back returns to "Clean".
    if (text == c.edits.raw_text) {
        set_text_status(c.app, frame, "Clean", "");
        return;
    }
    const std::string invalid = invalid_json_message(text);
    if (invalid.empty())
        set_text_status(c.app, frame, "Unsaved", "Unsaved changes");
    else
        set_text_status(c.app, frame, "Invalid", invalid);
}

// Compares the whole text with the one last loaded, so an edit that was undone by hand is not
// unsaved. Without an open file the answer is false.
bool text_view_dirty(const Configurator& c, const Shell& frame) {
    return !c.edits.path.empty() && c.app.value(frame.text_editor_path) != c.edits.raw_text;
}

// Gives the first changed editor in the order of the guards, even if several are changed; an empty
// result means that none is.
std::string dirty_editor_name(const Shell& frame) {
    for (const UnsavedGuard& guard : frame.guards)
        if (guard.dirty && guard.dirty()) return guard.display_name;
    return {};
}

// Handlers registered on the model hold the configurator; functions kept inside it hold it weakly.
void install_text_views(const std::shared_ptr<Configurator>& c) {
    for (const std::shared_ptr<Shell>& frame : {c->site_frame, c->project_frame}) {
        c->app.on_input(frame->text_editor_path,
                        [c, frame](const std::string& text) { update_text_view_status(*c, *frame, text); });
        // The result can be dropped: save_text_view reports a failed write itself, and the status
        // bar already shows invalid JSON.
        c->app.on_click(frame->text_save_button_path, [c, frame] { (void)save_text_view(*c, *frame); });
    }
    for (const std::shared_ptr<Shell>& frame : {c->site_frame, c->project_frame}) {
        for (const char* view : {"editor", "text"}) {
            const std::string name = view;
            c->app.on_click(view_tab_path(*frame, name), [c, frame, name] { switch_view(c, frame, name); });
        }
    }
}

}  // namespace Quillmark
