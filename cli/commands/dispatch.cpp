/*
 * Turns the command line into one handler call and the handler's bool into the exit code. run_cli
 * answers the version and help words itself, passes the arguments after the command word to a
 * handler, and `site` goes through a second dispatch on its subcommand. The handlers report their
 * own failures, so nothing is printed here when one returns false.
 */
#include "cli/commands/commands.h"

#include "common/logger.h"

#include <iostream>

namespace Quillmark {

void print_banner() {
    std::cout << ANSI_CYAN << ANSI_BOLD << "Quillmark-CLI " << QUILLMARK_CLI_VERSION << " - Documentation Generator"
              << ANSI_RESET << '\n';
}

void print_usage() {
    // Plain text kept by hand: a change to a command's arguments has to be repeated here and in
    // that handler's own usage line.
    static const char* const USAGE_LINES[] = {
        "Usage:",
        "  quillmark create <name> <version> <logo> <source_dir> <output_dir>",
        "  quillmark build <config_file> [version] [--working-tree] [--porcelain]",
        "  quillmark versions <config_file> [--porcelain]",
        "  quillmark site init <dir>",
        "  quillmark site build <site_config> [--strict] [--porcelain]",
        "  quillmark --help | --version",
        "",
        "Examples:",
        "  quillmark build ./my-site/projects/strata/.quillmark-project",
        "  quillmark build ./my-site/projects/strata/.quillmark-project 2.1",
        "  quillmark versions ./my-site/projects/strata/.quillmark-project",
        "  quillmark site init ./my-site",
        "  quillmark site build ./my-site/.quillmark-site",
        "",
        "Versions build from git tags: a bare `build` regenerates every",
        "pending included version from its minor's latest X.Y.Z tag via a",
        "detached worktree snapshot; `build <version>` rebuilds that one",
        "regardless. --working-tree previews <version> from the current",
        "checkout instead (it publishes as unreleased until a tag build).",
        "",
        "`site build` keeps going past errors and exits 0 once the config",
        "loads. --strict exits 1 instead when the build logged any error.",
    };
    for (const char* line : USAGE_LINES) std::cout << line << '\n';
}

// The constant false lets a handler print the error and return failure in a single statement.
bool usage_error(const std::string& error_line, const std::string& usage_line) {
    std::cerr << ANSI_RED << error_line << '\n' << ANSI_RESET;
    std::cerr << usage_line << '\n';
    return false;
}

bool cmd_site(const std::vector<std::string>& args) {
    if (args.empty()) {
        std::cerr << ANSI_RED << "Error: 'site' requires a subcommand (init|build)" << '\n' << ANSI_RESET;
        return false;
    }
    // Drops the subcommand word, so each handler sees only its own arguments. The empty case has
    // returned above, which keeps begin() + 1 valid.
    const std::vector<std::string> rest(args.begin() + 1, args.end());
    if (args[0] == "init") return cmd_site_init(rest);
    if (args[0] == "build") return cmd_site_build(rest);
    std::cerr << ANSI_RED << "Error: Unknown site subcommand '" << args[0] << "'" << '\n' << ANSI_RESET;
    return false;
}

int run_cli(int argc, char** argv) {
    // Running without a command shows the help but exits with 1, whereas asking for help exits
    // with 0.
    if (argc < 2) {
        print_banner();
        print_usage();
        return 1;
    }
    const std::string word = argv[1];
    if (word == "--version" || word == "-v") {
        std::cout << "Quillmark-CLI " << QUILLMARK_CLI_VERSION << '\n';
        return 0;
    }
    if (word == "--help" || word == "-h" || word == "help") {
        print_banner();
        print_usage();
        return 0;
    }
    // At least two entries are certain here, so with a command word alone the range is empty, not
    // invalid.
    const std::vector<std::string> args(argv + 2, argv + argc);
    bool ok = false;
    if (word == "create") {
        ok = cmd_create(args);
    } else if (word == "build") {
        ok = cmd_build(args);
    } else if (word == "versions") {
        ok = cmd_versions(args);
    } else if (word == "site") {
        ok = cmd_site(args);
    } else {
        // The only failure reported here rather than in a handler, followed by the full usage text
        // because no handler's usage line applies.
        std::cerr << ANSI_RED << "Error: Unknown command '" << word << "'" << '\n' << ANSI_RESET;
        print_usage();
        return 1;
    }
    return ok ? 0 : 1;
}

}  // namespace Quillmark
