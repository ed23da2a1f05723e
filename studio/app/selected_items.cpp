// Switching the item shown and picked Markdown files.
#include "studio/app/selected_items.h"

#include "studio/app/app_state.h"
#include "studio/app/field_edits.h"
#include "studio/config/asset_paths.h"

namespace Quillmark {

void switch_selected_item(Configurator& c, std::uint64_t& index, const std::string& combo_path, Shell& frame,
                          std::uint64_t new_index) {
    // Pending edits go to the file before the reload, which fills the fields again; an edit still
    // waiting then would no longer match what is shown.
    save_pending_edits(c);
    index = new_index;
    c.app.set_selected(combo_path, std::to_string(new_index));
    if (frame.reload) frame.reload();
}

void apply_picked_file(Lumora::VApp& app, bool& file_edited, const std::string& editor_path,
                       const std::string& base_folder, const std::string& picked_path) {
    if (picked_path.empty()) return;
    set_field_text(app, editor_path, relative_to_base(base_folder, picked_path));
    // Set even when the picked path equals the text already in the field, so a later change of the
    // name or slug leaves the user's choice alone.
    file_edited = true;
}

}  // namespace Quillmark
