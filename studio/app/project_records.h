// Records of the project frame's Dependencies and Downloads panels (shared with link_cards), created once
// with the configurator.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "studio/app/card_links.h"
#include "studio/config/file_editor.h"

namespace Quillmark {

struct ProjectPanels {
    std::vector<DepRow> dependency_rows;
    std::vector<DepRow> download_rows;
    std::shared_ptr<std::string> dependency_icon = std::make_shared<std::string>();
    std::shared_ptr<std::string> download_icon = std::make_shared<std::string>();
};

}  // namespace Quillmark
