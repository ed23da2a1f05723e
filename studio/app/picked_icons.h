// Icons and images picked in the panels and their Add dialogs: brought into the site's images folder and
// remembered as the site-rooted reference the configuration will carry.
#pragma once

#include <memory>
#include <string>

#include "lumora/core/vapp.h"

namespace Quillmark {

struct EditState;
struct Configurator;

inline const std::string IMAGE_FILTER = "Images (*.svg *.png *.jpg *.jpeg *.webp *.gif)";

// The pick's answer: copied into the images folder without replacing another image there; the icon
// choice becomes "/images/" + the name of the copy and the hint shows that name. A cancelled pick, no
// open configuration or a failed copy changes nothing.
void apply_picked_icon(Lumora::VApp& app, const EditState& edits, std::string& icon_choice,
                       const std::string& hint_path, const std::string& images_folder, const std::string& picked_path);

// The images folder of the site at or above the configuration's folder; the configuration's own folder +
// "/images" when no site lies above it.
std::string images_folder_for(const std::string& config_path);

// What makes an image pick start in the images folder: a folder there (the site's pickers, whose images
// folder is the site's own), or anything by that name (the project's, whose images folder is found above).
enum class ImagesStart { WhenFolder, WhenAnything };

// The file dialog of an image pick: one existing file of the filter's kinds, starting in the images folder
// as `start` has it, else in the fallback folder; hidden files not shown.
Lumora::PickRequest image_pick_request(const std::string& title, const std::string& images_folder,
                                       const std::string& fallback_folder, ImagesStart start,
                                       const std::string& filter = IMAGE_FILTER);

// Asks for an image (starting in the images folder when it exists) and hands the answer to
// apply_picked_icon with the dialog's icon choice and hint. Nothing when no configuration is open.
void browse_icon(const std::shared_ptr<Configurator>& c, const std::string& title,
                 const std::shared_ptr<std::string>& icon_choice, const std::string& hint_path);

}  // namespace Quillmark
