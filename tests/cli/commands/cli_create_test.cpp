/*
 * Runs the built `create` command in a temporary folder and compares its exit code, output streams
 * and written configuration with exact text. The first test takes one folder through a create, a
 * refused repeat, a refused link and a create after removal, so its steps depend on their order.
 * The second passes the file name from the printed hint on to `build` and looks for the documented
 * class in the result. The last puts a folder where the configuration should go.
 */
#include "tests/cli/commands/cli_run.h"

#include <gtest/gtest.h>

namespace fs = std::filesystem;

TEST(CliCreate, WritesSingleFileConfigurationAndHint) {
    testsupport::TempDir dir;
    testsupport::RunOptions in_dir;
    in_dir.cwd = dir.path();
    // The expected output holds resolved paths, so it is built from the canonical folder; a
    // temporary path that runs through a link would not match otherwise.
    const std::string cwd = fs::canonical(dir.path()).string();
    auto r = run_cli({"create", "MyLib", "2.1", "logo.svg", "src", "out/../out"}, in_dir);
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, BANNER +
                         "[App] Creating: mylib.quillmark\n[App] Project Configuration:\n[Project] Name: MyLib\n"
                         "[Project] Version: 2.1\n[Project] Logo: " +
                         cwd + "/logo.svg\n[Project] Source Directory: " + cwd +
                         "/src\n[Project] Output Directory: " + cwd + "/out\n[App] Saving: " + cwd +
                         "/mylib.quillmark\n\x1b[32m[App] Try building with: quillmark-cli build mylib.quillmark" +
                         RESET + "\n");
    EXPECT_EQ(testsupport::read_file(dir / "mylib.quillmark"),
              "{\n  \"includes\": [\n    \"" + cwd + "/src\"\n  ],\n  \"output\": \"" + cwd +
                  "/out\",\n  \"project\": {\n    \"logo\": \"" + cwd +
                  "/logo.svg\",\n    \"name\": \"MyLib\",\n    \"version\": \"2.1\"\n  }\n}");

    // Run again: the existing configuration is refused by name and stays as it was.
    const std::string first = testsupport::read_file(dir / "mylib.quillmark");
    // MYLIB gives the same lower-case file name as MyLib, so names that differ only in case
    // collide.
    r = run_cli({"create", "MYLIB", "9.9", "", "src", "out"}, in_dir);
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.out, BANNER);
    EXPECT_EQ(r.err, RED + "Error: mylib.quillmark already exists in " + cwd + "; nothing was written" + RESET + "\n");
    EXPECT_EQ(testsupport::read_file(dir / "mylib.quillmark"), first);
    fs::create_symlink("elsewhere", dir / "dangling.quillmark");  // a link, even to nothing, is something there
    r = run_cli({"create", "dangling", "1", "", "src", "out"}, in_dir);
    EXPECT_EQ(r.code, 1);
    // The link's target is relative to the folder holding the link, so a write through it would
    // have created this file.
    EXPECT_FALSE(fs::exists(dir / "elsewhere"));

    // Once it is gone, an empty logo and an empty source folder give a file without their members.
    fs::remove(dir / "mylib.quillmark");
    r = run_cli({"create", "MyLib", "2.2", "", "", "out"}, in_dir);
    ASSERT_EQ(r.code, 0);
    EXPECT_EQ(testsupport::read_file(dir / "mylib.quillmark"),
              "{\n  \"output\": \"" + cwd +
                  "/out\",\n  \"project\": {\n    \"name\": \"MyLib\",\n    \"version\": \"2.2\"\n  }\n}");
}

// The build that create suggests documents the source folder it was given.
TEST(CliCreate, TheSuggestedBuildDocumentsTheSourceFolder) {
    testsupport::TempDir dir;
    testsupport::write_file(dir / "src" / "mini" / "mini.h", "#pragma once\n/// A tiny widget.\nstruct Widget {};\n");
    testsupport::RunOptions in_dir;
    in_dir.cwd = dir.path();
    auto r = run_cli({"create", "mini", "1.0.0", "logo.png", "src", "out"}, in_dir);
    ASSERT_EQ(r.code, 0) << r.err;
    const std::string hint = "[App] Try building with: quillmark-cli build ";
    const std::size_t at = r.out.find(hint);
    ASSERT_NE(at, std::string::npos) << r.out;
    // The name runs from the end of the hint to the next colour reset. With the hint of 45
    // characters at 100 and the reset at 159, it starts at 145 and is 159 - 100 - 45 = 14
    // characters long. The check above must come first, since this arithmetic means nothing when
    // the hint is missing.
    const std::string file = r.out.substr(at + hint.size(), r.out.find(RESET, at) - at - hint.size());
    EXPECT_EQ(file, "mini.quillmark");
    r = run_cli({"build", file}, in_dir);
    EXPECT_EQ(r.code, 0) << r.out << r.err;
    EXPECT_NE(testsupport::read_file(dir / "out" / "widget.html").find("A tiny widget."), std::string::npos);
}

TEST(CliCreate, UnwritableFileIsAnError) {
    testsupport::TempDir dir;
    fs::create_directories(dir / "mylib.quillmark");  // a folder where the file should go
    testsupport::RunOptions in_dir;
    in_dir.cwd = dir.path();
    auto r = run_cli({"create", "MyLib", "2.1", "l", "s", "o"}, in_dir);
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err,
              RED + "Error: Cannot write " + fs::canonical(dir.path()).string() + "/mylib.quillmark" + RESET + "\n");
    // A failed write must not be announced as a save.
    EXPECT_EQ(r.out.find("[App] Saving"), std::string::npos);
}
