// Records of the project frame's panels and of the project dialogs, created once with the configurator.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "studio/app/card_links.h"
#include "studio/config/file_editor.h"

namespace Quillmark {

struct AddProjectState {
    bool slug_edited = false;
    std::string parent_slug;  // empty: a project of its own, not a family member
};

struct ProjectPanels {
    std::shared_ptr<FileEditor> readme = std::make_shared<FileEditor>();
    std::shared_ptr<FileEditor> license = std::make_shared<FileEditor>();
    std::vector<std::string> fact_labels;
    std::vector<DepRow> dependency_rows;
    std::vector<DepRow> download_rows;
    std::shared_ptr<std::string> dependency_icon = std::make_shared<std::string>();
    std::shared_ptr<std::string> download_icon = std::make_shared<std::string>();
    AddProjectState add_project;
};

}  // namespace Quillmark
