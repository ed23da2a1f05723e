// The Text view of a frame: the raw configuration file in an editor, its Clean, Unsaved or Invalid status,
// its Save button, and the switch between it and the Editor view.
#pragma once

#include <memory>
#include <string>

#include "studio/app/app_state.h"

namespace Quillmark {

void set_view(Lumora::VApp& app, Shell& frame, const std::string& view);
void set_text_status(Lumora::VApp& app, Shell& frame, const std::string& state, const std::string& message);
void update_text_view_status(Configurator& c, Shell& frame, const std::string& text);
bool text_view_dirty(const Configurator& c, const Shell& frame);
std::string dirty_editor_name(const Shell& frame);

// The Save button's write of the Text view; false when nothing was written.
bool save_text_view(Configurator& c, Shell& frame);
// Writes what the current configuration holds unsaved (field edits, the Text view, the dirty file editors),
// saying what could not be written; true when nothing is left unsaved.
bool save_unsaved_work(Configurator& c);
// Drops it: the edits that could not be written, the Text view's text and the file editors' texts, each
// editor showing its file again.
void discard_unsaved_work(Configurator& c);

// "Invalid JSON — line N: detail" for a text the JSON parser refuses, else empty.
std::string invalid_json_message(const std::string& text);

// The text editor's input, its Save button and the two view tabs of every frame.
void install_text_views(const std::shared_ptr<Configurator>& c);

}  // namespace Quillmark
