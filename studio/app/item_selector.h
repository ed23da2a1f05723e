// The selector of a panel that shows one item of a list at a time (Policies, Topics), and the file pick
// of the Add dialogs beside it.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "studio/app/app_state.h"
#include "studio/config/file_editor.h"

namespace Quillmark {

// A selector's option value read as a position: decimal digits only.
std::optional<std::uint64_t> option_position(const std::string& value);

// The user chose an option: ignored when it is not a position, is shown already or lies past the end.
// With unsaved text in the editor the combo goes back to the item shown and the user is asked first
// ("The <editor name> has unsaved changes. Switching <item word> will discard them.").
void choose_selected_item(const std::shared_ptr<Configurator>& c, SetSelection& selection, const std::string& combo_path,
                          const std::shared_ptr<Shell>& frame, const FileEditor& editor, const std::string& editor_name,
                          const std::string& item_word, const std::string& value);

// Saves the pending edits, shows the item and reloads the frame, which loads it.
void switch_selected_item(Configurator& c, SetSelection& selection, const std::string& combo_path, Shell& frame,
                          std::uint64_t index);

// A file picked for an Add dialog's file field: entered relative to the base folder with "/" separators
// (whole, when no relative form exists), and no longer filled from the slug. A cancelled pick does nothing.
void apply_picked_file(Lumora::VApp& app, AddSetState& state, const std::string& file_editor_path,
                       const std::string& base_folder, const std::string& picked);

}  // namespace Quillmark
