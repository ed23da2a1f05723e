/*
 * Settles where a build may read and write, and turns file system failures into log entries and
 * return values. Paths from the configuration are resolved against its folder, and sources are
 * then confined to the source root. The output folder should be tested for being a link before it
 * is created or written to.
 */
#include "docengine/pages/output_paths.h"

#include "common/paths.h"
#include "docengine/pages/engine_log.h"

namespace fs = std::filesystem;

namespace Quillmark {

std::string output_folder(const ProjectConfig& config) {
    return resolve_config_relative(config.config_path, config.output);
}

// An empty result falls back to the folder of the configuration file, or to the current directory
// when there is no such file. For /p/docs/site.json that is /p/docs.
fs::path source_root_folder(const ProjectConfig& config) {
    std::string root = resolve_config_relative(config.config_path, config.source_root);
    if (!root.empty()) return root;
    std::error_code ec;
    fs::path base =
        config.config_path.empty() ? fs::current_path(ec) : fs::absolute(config.config_path, ec).parent_path();
    return base;
}

bool output_folder_usable(Logger& logger, const ProjectConfig& config) {
    const std::string folder = output_folder(config);
    std::error_code ec;
    // symlink_status looks at the link itself, where status would follow it. A folder that does
    // not exist yet passes.
    if (folder.empty() || !fs::is_symlink(fs::symlink_status(folder, ec))) return true;
    engine_log(logger).error("Output folder " + folder + " is a symbolic link; nothing is written through it");
    return false;
}

// A folder that already exists is no error, so repeated calls succeed.
bool create_output_folder(Logger& logger, const std::string& folder) {
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (!ec) return true;
    engine_log(logger).error("Cannot create output folder " + folder + ": " + ec.message());
    return false;
}

std::optional<fs::path> confined_source(const ProjectConfig& config, Logger& logger, const std::string& what,
                                        const std::string& path) {
    fs::path root = source_root_folder(config);
    auto confined = confine_real_path(root, path);
    if (confined) return confined;
    // A tag's snapshot is a temporary folder: the path is named as the manifest writes it, with the tag.
    if (config.source_tag.empty())
        engine_log(logger).error(what + " lies outside the source root " + root.string() + ": " + path);
    else
        engine_log(logger).error(what + " lies outside the source root: " + shown_source_path(config, path));
    return confined;
}

SourceState check_source(Logger& logger, const std::string& what, const std::string& path) {
    std::error_code ec;
    if (fs::exists(path, ec)) return SourceState::Present;
    // exists() also gives false when the check itself fails; only a clear error code means that
    // nothing is there.
    if (!ec) return SourceState::Missing;
    engine_log(logger).error("Cannot check " + what + " " + path + ": " + ec.message());
    return SourceState::Unreadable;
}

}  // namespace Quillmark
