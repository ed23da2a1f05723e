// The selector of a panel that shows one item of a list at a time: the option chosen, read and confirmed.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/json_io.h"
#include "studio/app/app_state.h"
#include "studio/app/selection_records.h"
#include "studio/config/file_editor.h"

namespace Quillmark {

// A selector's option value read as a position: decimal digits only.
std::optional<std::uint64_t> option_position(const std::string& value);

// What a selector's fill needs to know of its panel.
struct SelectorView {
    std::string combo_path;
    std::vector<std::string> item_paths;  // shown only while the list has items
    std::string label_key;                // an option's label; the slug, then "<item word> N", stand in
    std::string item_word;
};

// Refills the selector from the list (anything but an array reads as empty): the index starts again on
// another configuration and is kept inside the list. Gives the item shown, an empty object for none.
const ordered_json& fill_item_selector(Lumora::VApp& app, SetSelection& selection, const std::string& config_path,
                                       const ordered_json& items, const SelectorView& view);

// The user chose an option: ignored when it is not a position, is shown already or lies past the end.
// With unsaved text in the frame's editor of that name the combo goes back to the item shown and the user
// is asked first ("The <editor name> has unsaved changes. Switching <item word> will discard them.").
// The index lives in the configurator, so the confirmation may keep a reference to it.
void choose_selected_item(const std::shared_ptr<Configurator>& c, std::uint64_t& index, std::uint64_t count,
                          const std::string& combo_path, const std::shared_ptr<Shell>& frame,
                          const std::string& editor_name, const std::string& item_word, const std::string& value);

}  // namespace Quillmark
