// Two continuations of the panels that show one item of a list at a time (policies, topics): switching the
// item shown, and entering a picked Markdown file into an Add dialog.
#pragma once

#include <cstdint>
#include <string>

#include "lumora/core/vapp.h"

namespace Quillmark {

struct Configurator;
struct Shell;

// Saves the pending field edits, makes the new index the one shown (the combo follows) and reloads the
// frame, which shows the item and replaces any unsaved text of its file editor.
void switch_selected_item(Configurator& c, std::uint64_t& index, const std::string& combo_path, Shell& frame,
                          std::uint64_t new_index);

// A picked file (nothing for a cancelled pick) entered relative to the base folder with "/" separators,
// or as its full path when no relative form exists; the dialog then stops filling the field itself.
void apply_picked_file(Lumora::VApp& app, bool& file_edited, const std::string& editor_path,
                       const std::string& base_folder, const std::string& picked_path);

}  // namespace Quillmark
