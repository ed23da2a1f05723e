// The site loader: fills the whole site frame from the configuration file, the Website panel with its
// favicon section and home sections, the project and social cards and the Policies panel, and gives the
// Text view the file's text. It is the site frame's show and reload.
#pragma once

#include <memory>

#include "studio/app/app_state.h"

namespace Quillmark {

void load_site_editor(Configurator& c, const OpenConfig& record);

// The site frame's show and reload.
void install_site_loader(const std::shared_ptr<Configurator>& c);

}  // namespace Quillmark
