// The Dependencies panel: the cards of "requires", each opening its web address, removal, and the Add
// Dependency dialog with its icon.
#pragma once

#include <memory>
#include <string>

#include "common/json_io.h"
#include "studio/app/app_state.h"

namespace Quillmark {

// Loader step: the rows, the list "depCards" and the cards' External markers.
void fill_dependency_cards(Configurator& c, const ordered_json& document, const std::string& config_folder);

void install_dependencies_panel(const std::shared_ptr<Configurator>& c);

}  // namespace Quillmark
