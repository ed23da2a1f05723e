// The README with its images, and the licence text with its page, published into the version folder.
#pragma once

#include "common/logger.h"
#include "common/project_config.h"

namespace Quillmark {

// Each does nothing when its source is not configured; a source that cannot be published is an Error.
void write_readme(const ProjectConfig& config, Logger& logger);
void write_license(const ProjectConfig& config, Logger& logger);

}  // namespace Quillmark
