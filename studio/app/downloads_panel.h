// The Downloads panel: the cards of "downloads", each opening its web address, removal, and the Add
// Download dialog with its platform icon.
#pragma once

#include <memory>
#include <string>

#include "common/json_io.h"
#include "studio/app/app_state.h"

namespace Quillmark {

// Loader step: the rows and the list "downloadCards".
void fill_download_cards(Configurator& c, const ordered_json& document, const std::string& config_folder);

void install_downloads_panel(const std::shared_ptr<Configurator>& c);

}  // namespace Quillmark
