// The facts of the Project panel: label and value rows, the derived stable release locked, removal and
// the Add Fact dialog.
#pragma once

#include <memory>

#include "common/json_io.h"
#include "common/version_catalogue.h"
#include "studio/app/app_state.h"

namespace Quillmark {

// Loader step: the rows from "facts", the stable release from the latest published version.
void fill_project_facts(const std::shared_ptr<Configurator>& c, const ordered_json& document,
                        const LatestVersion& latest, bool overview);

// The row intents, the Add Fact button and its dialog.
void install_project_facts(const std::shared_ptr<Configurator>& c);

}  // namespace Quillmark
