#include "common/json_io.h"
#include "tests/cli/commands/cli_run.h"

#include <gtest/gtest.h>

namespace fs = std::filesystem;
using testsupport::read_file;
using testsupport::write_file;

TEST(CliSite, InitWritesStarterSiteAndRefusesSecondRun) {
    testsupport::TempDir dir;
    const fs::path site = dir / "new/my-site";
    auto r = run_cli({"site", "init", site.string()});
    EXPECT_EQ(r.code, 0) << r.err;
    // The green code opens before "Created" and is reset only after the "Try building" line, so
    // both lines are coloured.
    EXPECT_EQ(r.out, BANNER + "[Site] Scaffolding starter site at: " + site.string() + "\n\x1b[32m[Site] Created .quillmark-site\n" +
                         "[Site] Try building with: quillmark-cli site build " + (site / ".quillmark-site").string() + "\n" +
                         RESET);
    EXPECT_TRUE(fs::is_directory(site / "content-fragments"));
    EXPECT_TRUE(fs::is_directory(site / "images"));
    const std::string first = read_file(site / ".quillmark-site");

    r = run_cli({"site", "init", site.string()});
    EXPECT_EQ(r.code, 1);
    // The refused run still announces the folder on stdout; only the error goes to stderr.
    EXPECT_EQ(r.out, BANNER + "[Site] Scaffolding starter site at: " + site.string() + "\n");
    EXPECT_EQ(r.err, RED + "Error: .quillmark-site already exists in " + site.string() + "\n" + RESET);
    // A refusal must leave the existing configuration as it was, so its text is compared with the
    // copy read after the first run.
    EXPECT_EQ(read_file(site / ".quillmark-site"), first);

    // A relative folder is made absolute against the working folder.
    testsupport::RunOptions in_dir;
    in_dir.cwd = dir.path();
    r = run_cli({"site", "init", "./rel/../rel2"}, in_dir);
    EXPECT_EQ(r.code, 0);
    EXPECT_TRUE(fs::exists(dir / "rel2/.quillmark-site"));
}

TEST(CliSite, BuildPrintsOutputFolderAndRunsTheBuilder) {
    testsupport::TempDir dir;
    ASSERT_EQ(run_cli({"site", "init", (dir / "s").string()}).code, 0);
    const std::string config = (dir / "s/.quillmark-site").string();
    const std::string output = (dir / "s/output").string();

    auto r = run_cli({"site", "build", "--porcelain", config});
    EXPECT_EQ(r.code, 0) << r.out;
    EXPECT_EQ(r.err, "");
    // With start position 0, rfind can match only at the very beginning, so this is a prefix test:
    // the O record has to come before any other output.
    EXPECT_EQ(r.out.rfind("O\t" + output + "\n", 0), 0u) << r.out;
    EXPECT_NE(r.out.find("I\t[Site] Output:    " + output + "\n"), std::string::npos);
    EXPECT_NE(r.out.find("I\t[Site] Build complete.\n"), std::string::npos);
    EXPECT_EQ(r.out.find("Quillmark-CLI"), std::string::npos);
    EXPECT_TRUE(fs::is_directory(output));

    r = run_cli({"site", "build", config});
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.out.rfind(BANNER + "[Site] Loaded " + config + "\n[Site] Templates: ", 0), 0u) << r.out;
}

TEST(CliSite, MissingConfigurationIsOneLine) {
    testsupport::TempDir dir;
    const std::string missing = (dir / "none/.quillmark-site").string();
    // The flag follows the path here but precedes it in the build test above, so both orders have
    // to work.
    auto r = run_cli({"site", "build", missing, "--porcelain"});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.out, "E\tError: site config not found: " + missing + "\n");
    EXPECT_EQ(r.err, "");
    r = run_cli({"site", "build", missing});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, RED + "Error: site config not found: " + missing + RESET + "\n");
}

TEST(CliSite, LoadRefusalsEndTheRun) {
    testsupport::TempDir dir;
    const std::string must = "'format' must be an integer (this Quillmark reads up to format 1)";
    struct Case {
        std::string content;
        std::string message;  // {} stands for the path
    };
    // The value 1.0 is refused although it equals 1, because JSON text with a fraction part is not
    // read as an integer. Only the message for format 2 carries the update hint. The last message
    // has no {} and is just the start of the line, which the prefix checks below allow.
    const Case cases[] = {
        {R"({"format":2,"output":"o"})",
         "[Site] {} declares format 2; this Quillmark reads up to format 1 (update Quillmark to open it)"},
        {R"({"format":1.0})", "[Site] {} " + must},
        {R"({"format":-3})", "[Site] {} declares format -3; this Quillmark reads up to format 1"},
        {R"({"format":"1"})", "[Site] {} " + must},
        {R"(["output"])", "[Site] {} is not a JSON object"},
        {R"({"output": )", "[Site] Invalid site config JSON: "},
    };
    int n = 0;
    for (const auto& c : cases) {
        const std::string path = (dir / std::to_string(n++) / ".quillmark-site").string();
        write_file(path, c.content);
        std::string message = c.message;
        if (auto at = message.find("{}"); at != std::string::npos) message.replace(at, 2, path);
        auto r = run_cli({"site", "build", path, "--porcelain"});
        EXPECT_EQ(r.code, 1) << c.content;
        EXPECT_EQ(r.out.rfind("E\t" + message, 0), 0u) << r.out;
        EXPECT_EQ(r.out.find("O\t"), std::string::npos);
        r = run_cli({"site", "build", path});
        EXPECT_EQ(r.code, 1);
        EXPECT_EQ(r.err.rfind(RED + message, 0), 0u) << r.err;
    }
}

// The number 5 is not a text, so no output folder is set and a second error follows, with an empty
// field in the O record. Without --strict the run still exits with 0; with it the same records
// appear, then a closing E line whose count of 2 leaves itself out.
TEST(CliSite, StrictTurnsLoggedErrorsIntoFailure) {
    testsupport::TempDir dir;
    const std::string config = (dir / ".quillmark-site").string();
    write_file(config, R"({"output": 5})");  // two errors: the wrong type, then no output folder

    auto r = run_cli({"site", "build", config, "--porcelain"});
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.out, "E\t[Site] 'output' must be a text in " + config + "\nO\t\nE\t[Site] No output directory configured.\n");

    r = run_cli({"site", "build", "--strict", config, "--porcelain"});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.out, "E\t[Site] 'output' must be a text in " + config +
                         "\nO\t\nE\t[Site] No output directory configured.\n"
                         "E\t[Site] --strict: the build logged 2 error(s), exiting with failure.\n");
}

// A project whose slug is not a slug is named, not published, and fails a strict run; the rest is built.
TEST(CliSite, AProjectSlugThatIsNotASlugIsRefused) {
    testsupport::TempDir dir;
    ASSERT_EQ(run_cli({"site", "init", (dir / "s").string()}).code, 0);
    const fs::path site = dir / "s";
    Quillmark::json config = Quillmark::json::parse(read_file(site / ".quillmark-site"));
    // The braces build a list holding one project object. The other starter settings stay, so
    // there is still a site to build around the refused project.
    config["projects"] = {{{"slug", "geom kit"}, {"name", "Geom Kit"}}};
    write_file(site / ".quillmark-site", config.dump());
    const auto r = run_cli({"site", "build", "--strict", (site / ".quillmark-site").string(), "--porcelain"});
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.out.find("E\t[Site] Skipping project \"Geom Kit\": its slug \"geom kit\" is not a slug: lowercase letters and "
                         "digits in dash-separated runs (like \"geom-kit\")\n"),
              std::string::npos)
        << r.out;
    EXPECT_FALSE(fs::exists(site / "output/geom kit.html"));
    EXPECT_FALSE(fs::exists(site / "output/geom kit"));
    // The index page exists although the exit code is 1: a strict run finishes the build and fails
    // afterwards.
    EXPECT_TRUE(fs::exists(site / "output/index.html"));
}
