// The parse run of one version: the source files of the include entries, parsed concurrently into an API model.
#pragma once

#include "common/logger.h"
#include "common/project_config.h"
#include "docengine/model/api_model.h"
#include "docengine/parser/cpp_parser.h"

#include <string>
#include <vector>

namespace Quillmark {

// Collects the sources of `config.includes` (sorted, each once), asks the compiler for its system include
// folders and parses every file.
ApiModel parse_sources(const ProjectConfig& config, Logger& logger);
// One task per file on a pool of about one worker per hardware thread; results are merged on the calling
// thread in list order, so the model does not depend on which file finishes first.
ApiModel parse_all(const CppParser& parser, const std::vector<std::string>& files, Logger& logger);

// The parser settings of a run: the configured defines, the include and external entries as folders, and the
// system include folders.
ParseOptions parse_options(const ProjectConfig& config, std::vector<std::string> system_include_dirs);

// Appends the source files that the path names or holds (folders depth first, links followed). With a
// logger, a folder or entry that cannot be read is reported as an Error and the walk goes on.
void collect_source_files(const std::string& path, std::vector<std::string>& out, Logger* logger = nullptr);
bool is_source_file(const std::string& path);

}  // namespace Quillmark
