// Field edits: recorded by JSON pointer while the user types, written together 500 ms after the last one,
// or at once before any action that reads the files.
#pragma once

#include <memory>
#include <string>

#include "studio/app/app_state.h"

namespace Quillmark {

void record_config_edit(const std::shared_ptr<Configurator>& c, const std::string& pointer, const std::string& value);
void record_source_edit(const std::shared_ptr<Configurator>& c, const std::string& pointer, const std::string& value);
// Drops the pending edit at the pointer: its field's text was refused, so the file keeps what it holds.
void withdraw_config_edit(Configurator& c, const std::string& pointer);
// The text at the pointer as the configuration file holds it now (empty when missing or unreadable).
std::string saved_config_text(const Configurator& c, const std::string& pointer);
// Writes every pending edit now; an edit that cannot be written stays pending and is reported once.
void save_pending_edits(Configurator& c);

// Sets the text at the pointer as a JSON string, making missing members, arrays for index tokens and
// objects otherwise. False, with the document unchanged, when the pointer runs through a scalar.
bool set_pointer_text(ordered_json& root, const std::string& pointer, const std::string& text);

}  // namespace Quillmark
