// What main passes on to the builder through QUILLMARK_DEV_OPEN.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "studio/app/start_up.h"
#include "tests/support/test_support.h"

TEST(StartUp, ExistingFilesArePassedOnInOrder) {
    testsupport::TempDir dir;
    testsupport::write_file(dir / "site/.quillmark-site", "{}");
    testsupport::write_file(dir / "lib/.quillmark-project", "{}");
    std::filesystem::create_symlink(dir / "lib/.quillmark-project", dir / "link");
    const std::string site = (dir / "site/.quillmark-site").string(), project = (dir / "lib/.quillmark-project").string(),
                      folder = (dir / "site").string(), missing = (dir / "missing").string(), link = (dir / "link").string();
    // Of these, the option, the folder, the missing path and the empty argument are dropped, as is
    // the program's own name. The link passes under its own path, not that of its target.
    const char* argv[] = {"quillmark", site.c_str(), "-v", project.c_str(), folder.c_str(), missing.c_str(), "", link.c_str()};
    EXPECT_EQ(Quillmark::dev_open_list(8, argv), site + "\n" + project + "\n" + link);

    // An inherited value survives a call that finds no file to pass on; the later call with files
    // replaces it.
    setenv("QUILLMARK_DEV_OPEN", "inherited", 1);
    const char* none[] = {"quillmark", folder.c_str(), "--help"};
    Quillmark::pass_files_to_open(3, none);
    EXPECT_STREQ(std::getenv("QUILLMARK_DEV_OPEN"), "inherited");
    Quillmark::pass_files_to_open(8, argv);
    EXPECT_EQ(std::string(std::getenv("QUILLMARK_DEV_OPEN")), site + "\n" + project + "\n" + link);
    // The environment belongs to the whole process, so the value would otherwise reach tests that
    // run later.
    unsetenv("QUILLMARK_DEV_OPEN");
}
