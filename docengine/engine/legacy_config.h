// Reading the legacy single-file configuration; common/project_config.h saves it.
#pragma once

#include "common/logger.h"
#include "common/project_config.h"

#include <string>

namespace Quillmark {

// Read leniently into `config`: what the file lacks stays as it was, and a file that is not a configuration
// is logged as an Error.
void load_legacy_config(Logger& logger, const std::string& path, ProjectConfig& config);

}  // namespace Quillmark
