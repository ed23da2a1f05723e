// `create <name> <version> <logo> <source_dir> <output_dir>`: writes a single-file configuration.
#include "cli/commands/command_support.h"
#include "cli/commands/commands.h"
#include "common/logger.h"
#include "common/project_config.h"

#include <iostream>

namespace Quillmark {

bool cmd_create(const std::vector<std::string>& args) {
    static const char* const usage = "Usage: quillmark create <name> <version> <logo> <source_dir> <output_dir>";
    if (args.size() != 5) return usage_error("Error: 'create' requires 5 arguments", usage);
    // An empty name would make the file ".quillmark", the name of a project's build manifest.
    if (args[0].empty()) return usage_error("Error: 'create' needs a non-empty <name>", usage);

    std::string file_name = args[0];
    for (char& c : file_name)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    file_name += ".quillmark";

    print_banner();
    std::cout << "[App] Creating: " << file_name << '\n';

    ProjectConfig config;
    config.config_path = full_path(file_name);
    config.name = args[0];
    config.version = args[1];
    config.logo = full_path(args[2]);
    config.output = full_path(args[4]);

    std::cout << "[App] Project Configuration:" << '\n'
              << "[Project] Name: " << config.name << '\n'
              << "[Project] Version: " << config.version << '\n'
              << "[Project] Logo: " << config.logo << '\n'
              << "[Project] Output Directory: " << config.output << '\n';

    std::string error;
    if (!save_legacy_config(config, &error)) {
        std::cout.flush();
        std::cerr << ANSI_RED << "Error: " << error << '\n' << ANSI_RESET;
        return false;
    }
    std::cout << "[App] Saving: " << config.config_path << '\n';
    std::cout << ANSI_GREEN << "[App] Try building with: quillmark build " << file_name << ANSI_RESET << '\n';
    return true;
}

}  // namespace Quillmark
