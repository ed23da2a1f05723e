// Item selectors.
#include "studio/app/item_selector.h"

#include "studio/app/field_edits.h"
#include "studio/app/selected_items.h"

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

void choose_selected_item(const std::shared_ptr<Configurator>& c, std::uint64_t& index, std::uint64_t count,
                          const std::string& combo_path, const std::shared_ptr<Shell>& frame, const FileEditor& editor,
                          const std::string& editor_name, const std::string& item_word, const std::string& value) {
    const std::optional<std::uint64_t> chosen = option_position(value);
    if (!chosen || *chosen == index || *chosen >= count) return;
    if (!file_editor_dirty(c->app, editor)) {
        switch_selected_item(*c, index, combo_path, *frame, *chosen);
        return;
    }
    c->app.set_selected(combo_path, std::to_string(index));
    std::weak_ptr<Configurator> weak = c;
    show_confirm(c->confirm, "Discard changes?",
                 "The " + editor_name + " has unsaved changes. Switching " + item_word + " will discard them.",
                 "Discard", [weak, &index, combo_path, frame, chosen = *chosen] {
                     if (auto self = weak.lock()) switch_selected_item(*self, index, combo_path, *frame, chosen);
                 });
}

}  // namespace Quillmark
