// Picked icons.
#include "studio/app/picked_icons.h"

#include <filesystem>

#include "studio/app/app_state.h"
#include "studio/config/asset_paths.h"

namespace Quillmark {

namespace fs = std::filesystem;

// Turns the answer of an image dialog into a site reference. The choice and the hint are written
// only after the copy succeeded, so neither can name an image that was not stored.
void apply_picked_icon(Lumora::VApp& app, const EditState& edits, std::string& icon_choice,
                       const std::string& hint_path, const std::string& images_folder, const std::string& picked_path) {
    if (picked_path.empty() || edits.path.empty()) return;
    const std::string copy = copy_file_into_dir(images_folder, picked_path);
    if (copy.empty()) return;
    const std::string name = fs::path(copy).filename().string();
    icon_choice = "/images/" + name;
    app.set_text_override(hint_path, name);
}

// If the site found is /work/site, the result is /work/site/images; the folder itself need not
// exist.
std::string images_folder_for(const std::string& config_path) {
    return (fs::path(find_site_dir_above(fs::path(config_path).parent_path().string())) / "images").string();
}

Lumora::PickRequest image_pick_request(const std::string& title, const std::string& images_folder,
                                       const std::string& fallback_folder, ImagesStart start,
                                       const std::string& filter) {
    std::error_code ec;
    // The first test follows links, so a link to a folder passes. The second looks at the entry
    // itself, so a plain file or a dangling link passes too. An error counts as absent in both.
    const bool there = start == ImagesStart::WhenFolder ? fs::is_directory(images_folder, ec)
                                                        : fs::exists(fs::symlink_status(images_folder, ec));
    return Lumora::PickRequest{"file", title, filter, there ? images_folder : fallback_folder, false};
}

void browse_icon(const std::shared_ptr<Configurator>& c, const std::string& title,
                 const std::shared_ptr<std::string>& icon_choice, const std::string& hint_path) {
    if (c->edits.path.empty()) return;
    const std::string images = images_folder_for(c->edits.path);
    // The callback shares ownership of the configurator and the choice, so both still exist when
    // the answer comes, even if the dialog has closed.
    c->app.pick_file(
        image_pick_request(title, images, fs::path(c->edits.path).parent_path().string(), ImagesStart::WhenAnything),
        [c, icon_choice, hint_path, images](const std::string& picked) {
            apply_picked_icon(c->app, c->edits, *icon_choice, hint_path, images, picked);
        });
}

}  // namespace Quillmark
