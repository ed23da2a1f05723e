// `site init <dir>` and `site build <site_config> [--strict] [--porcelain]`.
#include "cli/commands/command_support.h"
#include "cli/commands/commands.h"
#include "common/logger.h"
#include "common/site_scaffold.h"
#include "site/builder/site_builder.h"

#include <filesystem>
#include <iostream>

namespace fs = std::filesystem;

namespace Quillmark {

bool cmd_site_init(const std::vector<std::string>& args) {
    // An empty folder name would scaffold into whatever the working folder is.
    if (args.size() != 1 || args[0].empty())
        return usage_error("Error: 'site init' requires 1 argument", "Usage: quillmark site init <dir>");
    // Resolved once, so that the suggested build command printed at the end works from any working
    // folder.
    const fs::path folder = full_path(args[0]);

    print_banner();
    const char* const site = SiteBuilder::LOG_PREFIX;
    std::cout << site << "Scaffolding starter site at: " << folder.string() << '\n';
    std::string error;
    // The "Created" lines below are printed only after this succeeds; on failure the reason goes
    // to standard error.
    if (!scaffold_site(folder, "My Site", &error)) {
        std::cerr << ANSI_RED << "Error: " << error << '\n' << ANSI_RESET;
        return false;
    }
    std::cout << ANSI_GREEN << site << "Created .quillmark-site" << '\n'
              << site << "Try building with: quillmark-cli site build " << (folder / ".quillmark-site").string() << '\n'
              << ANSI_RESET;
    return true;
}

bool cmd_site_build(const std::vector<std::string>& args) {
    const CommandArgs parsed = split_args(args, {"--strict", "--porcelain"});
    if (parsed.positional.size() != 1)
        return usage_error("Error: 'site build' requires 1 argument",
                           "Usage: quillmark site build <site_config> [--strict] [--porcelain]");
    const bool porcelain = parsed.has("--porcelain");
    const bool strict = parsed.has("--strict");
    const std::string path = parsed.at(0);

    std::string error;
    PathState state = path_state(path, &error);
    if (state != PathState::Present) {
        std::string message = state == PathState::Missing ? "Error: site config not found: " + path
                                                           : "Error: Cannot access " + path + ": " + error;
        // The builder and its sink don't exist yet, so the message is written by hand: a
        // tab-separated E line on standard output for porcelain readers, red text on standard
        // error for people.
        if (porcelain) {
            std::cout << "E\t" << message << '\n';
            std::cout.flush();
        } else {
            std::cerr << ANSI_RED << message << ANSI_RESET << '\n';
        }
        return false;
    }

    SiteBuilder builder;
    if (!porcelain) print_banner();
    // Set before loading, so that messages from the load already take the chosen form.
    builder.logger().set_sink(porcelain ? porcelain_sink : console_sink);
    if (!builder.load(path)) return false;

    // Printed after the load, which the output folder depends on, and flushed so that a reader has
    // it before the build starts.
    if (porcelain) {
        std::cout << "O\t" << builder.output_dir() << '\n';
        std::cout.flush();
    } else {
        std::cout << SiteBuilder::LOG_PREFIX << "Loaded " << path << '\n';
    }
    builder.build();
    // Nothing was built: a failure with or without --strict.
    if (builder.output_was_busy()) return false;

    const auto errors = builder.logger().errors_logged();
    // Without --strict, logged errors still return true, which run_cli turns into exit code 0.
    if (strict && errors != 0) {
        // Goes through the builder's logger to reach the same sink. The count was taken
        // beforehand, so this line doesn't count itself: three logged errors are reported as 3.
        const PrefixedLog log(builder.logger(), SiteBuilder::LOG_PREFIX);
        log.error("--strict: the build logged " + std::to_string(errors) + " error(s), exiting with failure.");
        return false;
    }
    return true;
}

}  // namespace Quillmark
