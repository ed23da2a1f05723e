#include "docengine/pages/readme.h"

#include "common/files.h"
#include "docengine/pages/engine_log.h"
#include "docengine/pages/markdown_resources.h"
#include "docengine/pages/output_paths.h"
#include "docengine/pages/page_file.h"
#include "docengine/pages/page_writer.h"
#include "docengine/pages/reference_pages.h"

namespace fs = std::filesystem;

namespace Quillmark {

void write_readme(const ProjectConfig& config, Logger& logger, CopiedResources* copied) {
    if (config.readme.empty()) return;
    const std::string output = output_folder(config);
    if (!create_output_folder(logger, output)) return;
    const std::string source = resolve_config_relative(config.config_path, config.readme);
    if (!confined_source(config, logger, "README source", source)) return;
    SourceState state = check_source(logger, "README source", source);
    if (state == SourceState::Missing) engine_log(logger).error("README source not found: " + source);
    if (state != SourceState::Present) return;
    // A folder passes the existence test and reads as empty text.
    std::string text;
    read_whole_file(source, text);
    std::string published = copy_markdown_resources(logger, text, source, output, source_root_folder(config), copied);
    const fs::path target = fs::path(output) / "README.md";
    if (!write_text_file(target, published)) engine_log(logger).error("Cannot write " + target.string());
    engine_log(logger).info("Generated: README.md");
}

void write_license(const ProjectConfig& config, Logger& logger) {
    if (config.license.empty()) return;
    const std::string output = output_folder(config);
    if (!create_output_folder(logger, output)) return;
    const std::string source = resolve_config_relative(config.config_path, config.license);
    if (!confined_source(config, logger, "License source", source)) return;
    std::string text;
    if (!read_whole_file(source, text)) {
        engine_log(logger).error("License source not found: " + source);
        return;
    }
    const fs::path target = fs::path(output) / "LICENSE.md";
    if (!write_text_file(target, text)) engine_log(logger).error("Cannot write " + target.string());
    engine_log(logger).info("Generated: LICENSE.md");
    const fs::path page = fs::path(output) / "license.html";
    if (is_generated_page(page)) {
        engine_log(logger).error("License page skipped: license.html is the reference page of a class or header");
        return;
    }
    ApiPageWriter(logger).write_license_page(page.string(), config);
    engine_log(logger).info("Generated: license.html");
}

}  // namespace Quillmark
