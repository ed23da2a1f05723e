// The Project panel's identity: the Slug, Name and Tagline fields and the logo picker.
#pragma once

#include <memory>

#include "common/json_io.h"
#include "studio/app/app_state.h"

namespace Quillmark {

// Loader steps: the three fields and the logo of the member shown.
void fill_project_identity(Configurator& c, const ordered_json& document, const std::string& config_folder);

void install_project_fields(const std::shared_ptr<Configurator>& c);
// The logo's Browse button.
void install_project_logo(const std::shared_ptr<Configurator>& c);

}  // namespace Quillmark
