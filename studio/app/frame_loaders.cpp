// Frame loaders.
#include "studio/app/frame_loaders.h"

#include <filesystem>

#include "studio/app/site_paths.h"
#include "studio/app/text_view.h"
#include "studio/config/asset_paths.h"
#include "studio/config/file_texts.h"

namespace Quillmark {

// Drops pending edits without writing them, so a caller that wants them must save before loading.
void load_frame_file(Configurator& c, Shell& frame, const std::string& path) {
    EditState& e = c.edits;
    e.path = path;
    e.raw_text = read_file_bytes(path).value_or(std::string());
    e.config_edits.clear();
    e.source_edits.clear();
    e.reported_failure.clear();
    // A save timer left from the previous file then finds another revision and does nothing.
    ++e.revision;
    ++e.loads;
    set_field_text(c.app, frame.text_editor_path, e.raw_text);
    set_text_status(c.app, frame, "Clean", "");
}

std::string existing_site_file(const std::string& site_folder, const std::string& reference, const std::string& what,
                               std::string& refusal) {
    const std::optional<std::string> inside = site_path_inside(site_folder, reference);
    if (!inside) {
        refusal = outside_site_message(what, reference);
        return {};
    }
    std::error_code ec;
    // The link itself is examined, not its target, so a link whose target is gone still counts as
    // existing. An error while looking counts as no file, and the refusal stays untouched.
    if (inside->empty() || !std::filesystem::exists(std::filesystem::symlink_status(*inside, ec))) return {};
    return *inside;
}

}  // namespace Quillmark
