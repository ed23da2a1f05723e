// Where an output step reads and writes: the version's output folder and the project's source root.
#pragma once

#include "common/logger.h"
#include "common/project_config.h"

#include <filesystem>
#include <optional>
#include <string>

namespace Quillmark {

// The configured output resolved against the configuration's folder.
std::string output_folder(const ProjectConfig& config);

// The source root resolved the way the configured paths were: against the configuration's folder.
std::filesystem::path source_root_folder(const ProjectConfig& config);

// False, after logging an Error naming it, when the output folder is a symbolic link: nothing is written
// through one to wherever it points.
bool output_folder_usable(Logger& logger, const ProjectConfig& config);

// Creates the folder with its parents; a failure is logged as an Error and gives false.
bool create_output_folder(Logger& logger, const std::string& folder);

// The source path when it lies inside the source root (links included); otherwise logs an Error that names
// what it is ("README source", "Topic 'x' source") and gives nothing.
std::optional<std::filesystem::path> confined_source(const ProjectConfig& config, Logger& logger,
                                                     const std::string& what, const std::string& path);

enum class SourceState { Present, Missing, Unreadable };

// Whether something is at the source path; a check that fails for another reason than absence is logged
// as an Error naming what it is and gives Unreadable.
SourceState check_source(Logger& logger, const std::string& what, const std::string& path);

}  // namespace Quillmark
