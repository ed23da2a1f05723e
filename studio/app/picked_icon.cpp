// Picked icons.
#include "studio/app/picked_icon.h"

#include <filesystem>

#include "studio/config/asset_paths.h"

namespace Quillmark {

// Chooses where an image dialog starts and takes in its answer; a failing folder test counts as no
// folder and does not throw.
std::string image_dialog_folder(const std::string& images_folder, const std::string& fallback) {
    std::error_code ec;
    return std::filesystem::is_directory(images_folder, ec) ? images_folder : fallback;
}

void apply_picked_icon(Configurator& c, std::string& icon_choice, const std::string& hint_path,
                       const std::string& images_folder, const std::string& picked) {
    if (picked.empty() || c.edits.path.empty()) return;
    // The name is read from the copy, not the pick: if logo.svg is stored as logo-2.svg, the
    // choice is "/images/logo-2.svg".
    const std::string copy = copy_file_into_dir(images_folder, picked);
    if (copy.empty()) return;
    const std::string name = std::filesystem::path(copy).filename().string();
    icon_choice = "/images/" + name;
    c.app.set_text_override(hint_path, name);
}

}  // namespace Quillmark
