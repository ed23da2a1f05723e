// Field edits: recorded by JSON pointer while the user types, written together 500 ms after the last one,
// or at once before any action that reads the files.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "studio/app/app_state.h"

namespace Quillmark {

void record_config_edit(const std::shared_ptr<Configurator>& c, const std::string& pointer, const std::string& value);
void record_source_edit(const std::shared_ptr<Configurator>& c, const std::string& pointer, const std::string& value);
// The value at the pointer that the file will hold: the pending edit of the pointer, else the file's value;
// none when the member is missing or the file unreadable.
std::optional<ordered_json> config_value_at(const Configurator& c, const std::string& pointer);
// Puts the value back at the pointer now (none: the member goes), after writing the other pending edits;
// nothing is written when the file holds it already.
void restore_config_value(Configurator& c, const std::string& pointer, const std::optional<ordered_json>& value);
// Writes every pending edit now; an edit that cannot be written stays pending and is reported once.
void save_pending_edits(Configurator& c);

// Sets the text at the pointer as a JSON string, making missing members, arrays for index tokens and
// objects otherwise. False, with the document unchanged, when the pointer runs through a scalar.
bool set_pointer_text(ordered_json& root, const std::string& pointer, const std::string& text);

}  // namespace Quillmark
