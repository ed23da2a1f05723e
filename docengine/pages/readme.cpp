/*
 * Publishes a project's README and license into its output folder. Both functions create the
 * folder, resolve the source against the config file, check that it stays inside the source root,
 * and only then read and write. Problems go to the logger and failure to the return value, but the
 * two are not the same: some logged errors still give true.
 */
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

bool write_readme(const ProjectConfig& config, Logger& logger, CopiedResources* copied) {
    if (config.readme.empty()) return true;
    const std::string output = output_folder(config);
    if (!create_output_folder(logger, output)) return false;
    const std::string source = resolve_config_relative(config.config_path, config.readme);
    // A README that leads out of the source root fails the version, as an unreadable one does.
    if (!confined_source(config, logger, "README source", source)) return false;
    SourceState state = check_source(logger, "README source", source);
    if (state == SourceState::Missing) engine_log(logger).error("README source not found: " + source);
    // A missing README is logged but is no failure, so the result is true; a state other than
    // Missing or Present gives false.
    if (state != SourceState::Present) return state == SourceState::Missing;
    // A folder passes the existence test but is no README; neither it nor a failed read is published as an
    // empty copy.
    std::string text;
    if (!read_whole_file(source, text)) {
        engine_log(logger).error("Cannot read README source " + source + "; no README.md is published");
        return false;
    }
    // Resources are copied before the README is written, and the text published is the one this
    // call returns, not the source text.
    std::string published = copy_markdown_resources(logger, text, source, output, source_root_folder(config), copied);
    const fs::path target = fs::path(output) / "README.md";
    std::error_code cause;
    if (!write_output_file(target, published, &cause)) {
        engine_log(logger).error(cannot_write(target, cause));
        return false;
    }
    engine_log(logger).info("Generated: README.md");
    return true;
}

bool write_license(const ProjectConfig& config, Logger& logger) {
    if (config.license.empty()) return true;
    const std::string output = output_folder(config);
    if (!create_output_folder(logger, output)) return false;
    const std::string source = resolve_config_relative(config.config_path, config.license);
    if (!confined_source(config, logger, "License source", source)) return false;
    std::string text;
    if (!read_whole_file(source, text)) {
        engine_log(logger).error("License source not found: " + source);
        // A license that cannot be read gives true, and neither LICENSE.md nor license.html is
        // written.
        return true;
    }
    const fs::path target = fs::path(output) / "LICENSE.md";
    std::error_code cause;
    bool written = write_output_file(target, text, &cause);
    if (written)
        engine_log(logger).info("Generated: LICENSE.md");
    else
        engine_log(logger).error(cannot_write(target, cause));
    const fs::path page = fs::path(output) / "license.html";
    // A class or header may own this file name; its page is kept, and the result then rests on
    // LICENSE.md alone.
    if (is_generated_page(page)) {
        engine_log(logger).error("License page skipped: license.html is the reference page of a class or header");
        return written;
    }
    if (!ApiPageWriter(logger).write_license_page(page.string(), config)) return false;
    engine_log(logger).info("Generated: license.html");
    // The page is attempted even when LICENSE.md failed, so that earlier failure is still returned
    // here.
    return written;
}

}  // namespace Quillmark
