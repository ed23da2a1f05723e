// `create <name> <version> <logo> <source_dir> <output_dir>`: writes a single-file configuration.
#include "cli/commands/command_support.h"
#include "cli/commands/commands.h"
#include "common/logger.h"
#include "common/project_config.h"

#include <filesystem>

namespace fs = std::filesystem;

namespace Quillmark {

bool cmd_create(const std::vector<std::string>& args) {
    static const char* const USAGE = "Usage: quillmark create <name> <version> <logo> <source_dir> <output_dir>";
    if (args.size() != 5) return usage_error("Error: 'create' requires 5 arguments", USAGE);
    // An empty name would make the file ".quillmark", the name of a project's build manifest.
    if (args[0].empty()) return usage_error("Error: 'create' needs a non-empty <name>", USAGE);

    std::string file_name = args[0];
    for (char& c : file_name)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    file_name += ".quillmark";

    // No porcelain form: everything goes through the console sink, uncounted, like the other commands' own lines.
    const auto info = [](const std::string& text) { console_sink(text, Logger::Level::Info); };
    print_banner();
    // An existing configuration is the user's work: it is never replaced (a folder there fails the write).
    std::error_code ec;
    const fs::file_status existing = fs::symlink_status(file_name, ec);
    if (fs::exists(existing) && !fs::is_directory(existing)) {
        console_sink("Error: " + file_name + " already exists in " +
                         fs::path(full_path(file_name)).parent_path().string() + "; nothing was written",
                     Logger::Level::Error);
        return false;
    }
    info("[App] Creating: " + file_name);

    ProjectConfig config;
    config.config_path = full_path(file_name);
    config.name = args[0];
    config.version = args[1];
    config.logo = full_path(args[2]);
    // The source folder is what the build documents: without it the suggested build would find no header.
    const std::string source = full_path(args[3]);
    if (!source.empty()) config.includes = {source};
    config.output = full_path(args[4]);

    info("[App] Project Configuration:");
    info("[Project] Name: " + config.name);
    info("[Project] Version: " + config.version);
    info("[Project] Logo: " + config.logo);
    info("[Project] Source Directory: " + source);
    info("[Project] Output Directory: " + config.output);

    std::string error;
    if (!save_legacy_config(config, &error, true)) {
        console_sink("Error: " + error, Logger::Level::Error);
        return false;
    }
    info("[App] Saving: " + config.config_path);
    info(std::string(ANSI_GREEN) + "[App] Try building with: quillmark-cli build " + file_name + ANSI_RESET);
    return true;
}

}  // namespace Quillmark
