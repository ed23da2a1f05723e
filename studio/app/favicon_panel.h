// The favicon section of the Website panel: the site's favicon set, generated into its "favicon" folder
// from the logo (From Logo) or from a picked image on a background colour, with three previews and a
// hint line for every outcome. Generations run in the background; an answer that comes back after its
// site was closed or left is dropped. A logo picked in the Website panel makes the set again while From
// Logo is on (the section listens to the panel's logo).
#pragma once

#include <memory>
#include <string>

#include "common/json_io.h"
#include "studio/app/app_state.h"

namespace Quillmark {

// Loader step: the From Logo checkbox, the source, the background (the theme's colour while the file names
// none) and the previews from the parsed site configuration; the logo is the Website panel's.
void load_favicon_section(Configurator& c, const ordered_json& site, const std::string& site_folder,
                          const std::string& logo);

// The image the current set is made from, and the background handed to the generator.
const std::string& favicon_source(Configurator& c);
const std::string& favicon_background(Configurator& c);

// The Browse button, the From Logo checkbox, the Background field and the listener of the Website panel's
// logo.
void install_favicon_section(const std::shared_ptr<Configurator>& c);

}  // namespace Quillmark
