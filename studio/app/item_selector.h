// The selector of a panel that shows one item of a list at a time: the option chosen, read and confirmed.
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
// The index lives in the configurator, so the confirmation may keep a reference to it.
void choose_selected_item(const std::shared_ptr<Configurator>& c, std::uint64_t& index, std::uint64_t count,
                          const std::string& combo_path, const std::shared_ptr<Shell>& frame, const FileEditor& editor,
                          const std::string& editor_name, const std::string& item_word, const std::string& value);

}  // namespace Quillmark
