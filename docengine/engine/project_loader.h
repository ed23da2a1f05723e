// Loading the configuration of one build from a project configuration and the build manifest of its source root.
#pragma once

#include "common/json_io.h"
#include "common/logger.h"
#include "common/project_config.h"

#include <string>

namespace Quillmark {

// The project configuration at `config_path` for the version label, with the build manifest of
// `source_root` (empty: the configured build.source_path). Every refusal is one Error; `out` is only
// replaced on success.
bool load_project_config(Logger& logger, const std::string& config_path, const std::string& version,
                         const std::string& source_root, ProjectConfig& out);
// The same from the configuration's root object, already read from `config_path`.
bool load_project_config(Logger& logger, const std::string& config_path, const json& root, const std::string& version,
                         const std::string& source_root, ProjectConfig& out);

}  // namespace Quillmark
