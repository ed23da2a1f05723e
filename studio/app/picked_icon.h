// Icons picked in the Add dialogs (social links, home sections, dependencies, downloads), copied into the
// site's "images" folder and remembered as the site path the configuration will hold.
#pragma once

#include <string>

#include "studio/app/app_state.h"

namespace Quillmark {

inline const std::string kImageFilter = "Images (*.svg *.png *.jpg *.jpeg *.webp *.gif)";

// The start folder of an image dialog: the images folder when it exists, else the fallback.
std::string image_dialog_folder(const std::string& images_folder, const std::string& fallback);

// The answer of an icon dialog: copies the picked image into the images folder (a different file of that
// name keeps it; the copy takes a free one), makes the icon choice "/images/" + the copy's name and shows
// that name in the hint. A cancelled pick, no open configuration or a failed copy changes nothing.
void apply_picked_icon(Configurator& c, std::string& icon_choice, const std::string& hint_path,
                       const std::string& images_folder, const std::string& picked);

}  // namespace Quillmark
