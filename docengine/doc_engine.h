// The documentation engine of one version: configuration, parse run, and the output steps.
#pragma once

#include "common/logger.h"
#include "common/project_config.h"
#include "docengine/model/api_model.h"
#include "docengine/parser/cpp_parser.h"
#include "docengine/page_writer.h"

#include <mutex>
#include <string>
#include <vector>

namespace Quillmark {

class DocEngine {
public:
    DocEngine();
    DocEngine(const DocEngine&) = delete;
    DocEngine& operator=(const DocEngine&) = delete;

    // Configuration (project configuration with its build manifest, or the legacy single file).
    bool load_project_config(const std::string& config_path, const std::string& version, const std::string& source_root);
    void load_legacy_config(const std::string& path);
    bool save_legacy_config();  // false when the file could not be written
    bool set_config(const ProjectConfig& new_config);

    // The run: parse, then every output step in its fixed order.
    void generate();
    void parse_sources(const std::vector<std::string>& includes);
    // One task per file on a pool of about one worker per hardware thread; merged in list order.
    void parse_all(const std::vector<std::string>& files);

    // Output steps.
    void write_api_docs();
    void write_topics();
    void write_readme();
    void write_license();

    Logger logger;
    ApiPageWriter page_writer;
    std::vector<ClassInfo> classes;
    std::vector<HeaderInfo> headers;
    std::mutex results_mutex;
    std::vector<std::string> parsed_files;
    ProjectConfig config;
    // The folder the build manifest sits in, as the loader used it (relative to the configuration's folder
    // when not absolute); empty: the configuration's own folder. Published sources must lie inside it.
    std::string source_root;
};

// Appends the source files that the path names or holds (folders depth first, links followed). With a
// logger, a folder or entry that cannot be read is reported as an Error and the walk goes on.
void collect_source_files(const std::string& path, std::vector<std::string>& out, Logger* logger = nullptr);
bool is_source_file(const std::string& path);
// The parser settings of a run: the configured defines, the include and external entries as folders, and the
// system include folders.
ParseOptions parse_options(const ProjectConfig& config, std::vector<std::string> system_include_dirs);
bool is_header_file(const std::string& path);

}  // namespace Quillmark
