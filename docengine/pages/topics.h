// Topics: each topic's Markdown with its images, its page, and the topics.json index of the version.
#pragma once

#include "common/logger.h"
#include "common/project_config.h"
#include "docengine/pages/markdown_resources.h"

#include <string>

namespace Quillmark {

// Nothing when no topic is configured; a topic that cannot be published is an Error and the next one goes on.
// Images are copied once per `copied` (once for this call without it). False when a topic's source could not
// be read or one of its files not written.
bool write_topics(const ProjectConfig& config, Logger& logger, CopiedResources* copied = nullptr);

// Letters, digits, '.', '_' and '-', not starting with a dot: safe as a file name in the output folder.
bool is_plain_file_name(const std::string& name);

}  // namespace Quillmark
