// Item selectors.
#include "studio/app/item_selector.h"

#include "studio/app/field_edits.h"
#include "studio/app/selected_items.h"
#include "studio/config/text_helpers.h"

namespace Quillmark {

// A combo box and a stored index are kept in step over a JSON list. The fill writes options whose
// values are positions, "0", "1" and so on, and clamps the index; a choice brings such a value
// back, to be parsed here and then switched to at once or after a question about unsaved text. At
// most 18 digits are accepted, so the 64-bit sum can't overflow.
std::optional<std::uint64_t> option_position(const std::string& value) {
    if (value.empty() || value.size() > 18) return std::nullopt;
    std::uint64_t position = 0;
    for (char ch : value) {
        if (ch < '0' || ch > '9') return std::nullopt;
        position = position * 10 + static_cast<std::uint64_t>(ch - '0');
    }
    return position;
}

// The result refers into the caller's items, or to a static empty object, so it must not be used
// after the items are gone.
const ordered_json& fill_item_selector(Lumora::VApp& app, SetSelection& selection, const std::string& config_path,
                                       const ordered_json& items, const SelectorView& view) {
    if (config_path != selection.config_path) {
        selection.config_path = config_path;
        selection.index = 0;
    }
    static const ordered_json NO_ITEMS = ordered_json::array();
    const ordered_json& list = items.is_array() ? items : NO_ITEMS;
    selection.count = list.size();
    // The list may have shrunk since the last fill: index 4 over three items becomes 2, and over
    // none 0.
    if (selection.index >= selection.count) selection.index = selection.count == 0 ? 0 : selection.count - 1;

    Lumora::ComboOptions options;
    for (std::size_t i = 0; i < list.size(); ++i) {
        std::string label = config_value_text(list[i], view.label_key);
        if (label.empty()) label = config_value_text(list[i], "slug");
        // Counted from one for the reader, though the option's value counts from zero.
        if (label.empty()) label = view.item_word + " " + std::to_string(i + 1);
        options.push_back({std::to_string(i), label});
    }
    const bool any = !options.empty();
    app.set_options(view.combo_path, std::move(options));
    app.set_node_state(view.combo_path, "Disabled", !any);  // nothing to choose: Tab passes it
    if (any) app.set_selected(view.combo_path, std::to_string(selection.index));
    for (const std::string& path : view.item_paths) app.set_visible(path, any);
    static const ordered_json NONE = ordered_json::object();
    return any ? list[selection.index] : NONE;
}

void choose_selected_item(const std::shared_ptr<Configurator>& c, std::uint64_t& index, std::uint64_t count,
                          const std::string& combo_path, const std::shared_ptr<Shell>& frame,
                          const std::string& editor_name, const std::string& item_word, const std::string& value) {
    const std::optional<std::uint64_t> chosen = option_position(value);
    if (!chosen || *chosen == index || *chosen >= count) return;
    const UnsavedGuard* editor = frame_guard(*frame, editor_name);
    if (!editor || !editor->dirty()) {
        switch_selected_item(*c, index, combo_path, *frame, *chosen);
        return;
    }
    c->app.set_selected(combo_path, std::to_string(index));  // until the question is answered
    // The index is a reference into the configurator, so the callback touches it only after the
    // lock has succeeded, which also keeps it alive during the switch.
    std::weak_ptr<Configurator> weak = c;
    ask_about_editor(*c, *editor, "Switching " + item_word + " will discard them.",
                     [weak, &index, combo_path, frame, chosen = *chosen] {
                         if (auto self = weak.lock()) switch_selected_item(*self, index, combo_path, *frame, chosen);
                     });
}

}  // namespace Quillmark
