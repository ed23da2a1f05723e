/*
 * Checks how the command line is sorted into help, version, usage errors and refused
 * configurations, before any real work is done. Each test lists argument vectors with the exact
 * stdout, stderr and exit code they must give, and expect_cases runs them one after another
 * through run_cli. Because whole streams are compared, a message that moves to the other stream or
 * gains a banner fails as surely as one with changed wording.
 */
#include "tests/cli/commands/cli_run.h"

#include <gtest/gtest.h>

namespace {

// Compared as a whole with the program's help, so a change to that text, even in spacing, has to
// be made here too.
const std::string USAGE =
    "Usage:\n"
    "  quillmark create <name> <version> <logo> <source_dir> <output_dir>\n"
    "  quillmark build <config_file> [version] [--working-tree] [--porcelain]\n"
    "  quillmark versions <config_file> [--porcelain]\n"
    "  quillmark site init <dir>\n"
    "  quillmark site build <site_config> [--strict] [--porcelain]\n"
    "  quillmark --help | --version\n"
    "\n"
    "Examples:\n"
    "  quillmark build ./my-site/projects/strata/.quillmark-project\n"
    "  quillmark build ./my-site/projects/strata/.quillmark-project 2.1\n"
    "  quillmark versions ./my-site/projects/strata/.quillmark-project\n"
    "  quillmark site init ./my-site\n"
    "  quillmark site build ./my-site/.quillmark-site\n"
    "\n"
    "Versions build from git tags: a bare `build` regenerates every\n"
    "pending included version from its minor's latest X.Y.Z tag via a\n"
    "detached worktree snapshot; `build <version>` rebuilds that one\n"
    "regardless. --working-tree previews <version> from the current\n"
    "checkout instead (it publishes as unreleased until a tag build).\n"
    "\n"
    "`site build` keeps going past errors and exits 0 once the config\n"
    "loads. --strict exits 1 instead when the build logged any error.\n";

struct Case {
    std::vector<std::string> args;
    std::string out;
    std::string err;
    int code;
};

// Every case starts its own process, so none depends on the one before. The checks don't stop at a
// failure, and the remaining cases still run and report.
void expect_cases(const std::vector<Case>& cases) {
    for (const auto& c : cases) {
        auto r = run_cli(c.args);
        std::string label;
        // Brackets keep empty arguments visible in a failure: build, an empty string and x become
        // [build][][x].
        for (const auto& a : c.args) label += "[" + a + "]";
        EXPECT_EQ(r.out, c.out) << label;
        EXPECT_EQ(r.err, c.err) << label;
        EXPECT_EQ(r.code, c.code) << label;
    }
}

}  // namespace

// The same help text exits 0 when asked for and 1 when no command is given. An unknown command
// also prints the usage on stdout, but without the banner and with the error on stderr. Commands
// are matched by exact case, so HELP is unknown while help is not, and arguments after -h or -v
// are ignored.
TEST(CliDispatch, ExitCodeOfEveryPathOfMain) {
    expect_cases({
        {{}, BANNER + USAGE, "", 1},
        {{"--help"}, BANNER + USAGE, "", 0},
        {{"-h", "ignored"}, BANNER + USAGE, "", 0},
        {{"help"}, BANNER + USAGE, "", 0},
        {{"--version"}, "Quillmark-CLI " QUILLMARK_VERSION "\n", "", 0},
        {{"-v", "build", "x"}, "Quillmark-CLI " QUILLMARK_VERSION "\n", "", 0},
        {{"HELP"}, USAGE, RED + "Error: Unknown command 'HELP'\n" + RESET, 1},
        {{"-help"}, USAGE, RED + "Error: Unknown command '-help'\n" + RESET, 1},
        {{"site"}, "", RED + "Error: 'site' requires a subcommand (init|build)\n" + RESET, 1},
        {{"site", "Init"}, "", RED + "Error: Unknown site subcommand 'Init'\n" + RESET, 1},
    });
}

// Only positional arguments count towards the limits: `build` with two flags still has no config,
// and `versions a --porcelain b` has two arguments where one is allowed. These errors stay
// coloured and on stderr even when --porcelain is given.
TEST(CliDispatch, UsageErrorsOfEveryHandler) {
    const std::string create = "Usage: quillmark create <name> <version> <logo> <source_dir> <output_dir>\n";
    const std::string build = "Usage: quillmark build <config_file> [version] [--working-tree] [--porcelain]\n";
    const std::string versions = "Usage: quillmark versions <config_file> [--porcelain]\n";
    const std::string init = "Usage: quillmark site init <dir>\n";
    const std::string site_build = "Usage: quillmark site build <site_config> [--strict] [--porcelain]\n";
    // The reset follows the line break here, whereas the configuration errors in the last test
    // reset the colour before it. The comparison is exact, so the two orders can't be swapped.
    auto err = [](const std::string& line, const std::string& usage) { return RED + line + "\n" + RESET + usage; };
    const std::string create_err = err("Error: 'create' requires 5 arguments", create);
    const std::string build_err = err("Error: 'build' takes a config and an optional version", build);
    const std::string versions_err = err("Error: 'versions' requires 1 argument", versions);
    const std::string init_err = err("Error: 'site init' requires 1 argument", init);
    const std::string site_build_err = err("Error: 'site build' requires 1 argument", site_build);
    expect_cases({
        {{"create", "a", "b", "c", "d"}, "", create_err, 1},
        {{"create", "a", "b", "c", "d", "e", "f"}, "", create_err, 1},
        {{"create", "", "1.0", "l", "s", "o"}, "", err("Error: 'create' needs a non-empty <name>", create), 1},
        {{"build"}, "", build_err, 1},
        {{"build", "--porcelain", "--working-tree"}, "", build_err, 1},
        {{"build", "a", "1.0", "x"}, "", build_err, 1},
        {{"versions"}, "", versions_err, 1},
        {{"versions", "a", "--porcelain", "b"}, "", versions_err, 1},
        {{"site", "init"}, "", init_err, 1},
        {{"site", "init", "a", "b"}, "", init_err, 1},
        {{"site", "build"}, "", site_build_err, 1},
        {{"site", "build", "--strict"}, "", site_build_err, 1},
        {{"site", "build", "a", "b"}, "", site_build_err, 1},
    });
}

// With --porcelain the error moves to stdout as an uncoloured line starting with E and a tab, and
// stderr stays empty. An empty argument is dropped, so in `build "" missing` the second one is
// still taken as the config rather than as a version.
TEST(CliDispatch, BuildRefusesWhatIsNotAProject) {
    testsupport::TempDir dir;
    // This file and other.json have the same content, so the different messages they get can only
    // come from their names.
    testsupport::write_file(dir / ".quillmark-site", "{}");
    testsupport::write_file(dir / "other.json", "{}");
    // Refused only because a version or a flag comes with it; both cases must give the same
    // message.
    testsupport::write_file(dir / "lib.quillmark", R"({"project":{"name":"L"}})");
    const std::string missing = (dir / "missing").string();
    const std::string site = (dir / ".quillmark-site").string();
    const std::string other = (dir / "other.json").string();
    const std::string legacy = (dir / "lib.quillmark").string();
    expect_cases({
        {{"build", missing}, "", RED + "Error: Configuration file not found: " + missing + RESET + "\n", 1},
        {{"build", "--porcelain", missing}, "E\tError: Configuration file not found: " + missing + "\n", "", 1},
        {{"build", "", missing}, "", RED + "Error: Configuration file not found: " + missing + RESET + "\n", 1},
        {{"build", site},
         "",
         RED + "Error: " + site + " is a site config \xe2\x80\x94 use `quillmark site build`." + RESET + "\n",
         1},
        {{"build", other}, "", RED + "Error: " + other + " isn't a project configuration." + RESET + "\n", 1},
        {{"build", legacy, "1.0"}, "", RED + "Error: legacy configs take no version or flags." + RESET + "\n", 1},
        {{"build", legacy, "--working-tree"}, "", RED + "Error: legacy configs take no version or flags." + RESET + "\n", 1},
    });
}
