// Item selectors.
#include "studio/app/item_selector.h"

#include "studio/app/field_edits.h"
#include "studio/config/asset_paths.h"

namespace Quillmark {

std::optional<std::uint64_t> option_position(const std::string& value) {
    if (value.empty() || value.size() > 18) return std::nullopt;
    std::uint64_t position = 0;
    for (char ch : value) {
        if (ch < '0' || ch > '9') return std::nullopt;
        position = position * 10 + static_cast<std::uint64_t>(ch - '0');
    }
    return position;
}

void switch_selected_item(Configurator& c, SetSelection& selection, const std::string& combo_path, Shell& frame,
                          std::uint64_t index) {
    save_pending_edits(c);
    selection.index = index;
    c.app.set_selected(combo_path, std::to_string(index));
    if (frame.reload) frame.reload();
}

void choose_selected_item(const std::shared_ptr<Configurator>& c, SetSelection& selection, const std::string& combo_path,
                          const std::shared_ptr<Shell>& frame, const FileEditor& editor, const std::string& editor_name,
                          const std::string& item_word, const std::string& value) {
    const std::optional<std::uint64_t> index = option_position(value);
    if (!index || *index == selection.index || *index >= selection.count) return;
    if (file_editor_dirty(c->app, editor)) {
        c->app.set_selected(combo_path, std::to_string(selection.index));
        std::weak_ptr<Configurator> weak = c;
        const std::uint64_t chosen = *index;
        show_confirm(c->confirm, "Discard changes?",
                     "The " + editor_name + " has unsaved changes. Switching " + item_word + " will discard them.",
                     "Discard", [weak, &selection, combo_path, frame, chosen] {
                         if (auto self = weak.lock()) switch_selected_item(*self, selection, combo_path, *frame, chosen);
                     });
        return;
    }
    switch_selected_item(*c, selection, combo_path, *frame, *index);
}

void apply_picked_file(Lumora::VApp& app, AddSetState& state, const std::string& file_editor_path,
                       const std::string& base_folder, const std::string& picked) {
    if (picked.empty()) return;
    set_field_text(app, file_editor_path, relative_to_base(base_folder, picked));
    state.file_edited = true;
}

}  // namespace Quillmark
