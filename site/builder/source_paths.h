// Where the site build may read and write: sources named by a configuration stay inside their folder,
// and the output folder stays clear of what the build reads.
#pragma once

#include "common/json_io.h"
#include "common/logger.h"

#include <filesystem>
#include <optional>
#include <string>

namespace Quillmark {

// The root joined with a name from a configuration, lexically normal; nothing, after one error naming
// `what` and the name, when the name is rooted outside the root, climbs out with "..", or leads out
// through a link.
std::optional<std::filesystem::path> confined_source(const std::filesystem::path& root, const std::string& name,
                                                     const std::string& what, const PrefixedLog& log);

// confined_source, and the file must exist: nothing, after the error `missing` + its path, when it does not.
std::optional<std::filesystem::path> existing_source(const std::filesystem::path& root, const std::string& name,
                                                     const std::string& what, const std::string& missing,
                                                     const PrefixedLog& log);

// Why the build may not write into the output folder, or empty when it may: the output is the file-system
// root, the home folder, the site folder or one of its ancestors, lies inside a folder the build copies
// (the site's images, css, scripts or favicon) or inside a project's versions folder, holds a versions
// folder, or holds or lies inside a project's source root. `projects` is the loaded configuration's list.
std::string output_folder_problem(const std::filesystem::path& output, const std::filesystem::path& site_folder,
                                  const json& projects, const std::string& home);

}  // namespace Quillmark
