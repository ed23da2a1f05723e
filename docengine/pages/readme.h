// The README with its images, and the licence text with its page, published into the version folder.
#pragma once

#include "common/logger.h"
#include "common/project_config.h"
#include "docengine/pages/markdown_resources.h"

namespace Quillmark {

// Each does nothing when its source is not configured; a source that cannot be published is an Error.
// Images are copied once per `copied` (once for this call without it). False when a file could not be
// written, or the README source exists but could not be read.
bool write_readme(const ProjectConfig& config, Logger& logger, CopiedResources* copied = nullptr);
bool write_license(const ProjectConfig& config, Logger& logger);

}  // namespace Quillmark
