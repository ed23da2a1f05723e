// The Source panel: where the project's sources lie on this machine ("build"/"source_path") and its
// repository ("repo").
#pragma once

#include <memory>

#include "common/json_io.h"
#include "studio/app/app_state.h"

namespace Quillmark {

// Loader steps: the repository form, and the source path (also into ProjectState).
void fill_repository(Configurator& c, const ordered_json& document);
void fill_source_path(Configurator& c, const ordered_json& document);

// The repository fields, Add Repository and the source path field.
void install_source_panel(const std::shared_ptr<Configurator>& c);

}  // namespace Quillmark
