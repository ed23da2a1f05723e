// One run per folder: the lock file, its holder's id, and what a killed run left of it.
#include "common/folder_lock.h"

#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using Quillmark::FOLDER_LOCK_NAME;
using Quillmark::FolderLock;
using testsupport::names_in;
using testsupport::read_file;

TEST(FolderLock, OneHolderAtATimeAndNoFileLeft) {
    testsupport::TempDir dir;
    const std::string pid = std::to_string(::getpid());
    {
        const FolderLock first(dir.path());
        ASSERT_TRUE(first.held()) << first.problem();
        EXPECT_EQ(read_file(dir / FOLDER_LOCK_NAME), pid + "\n");
        const FolderLock second(dir.path());
        EXPECT_FALSE(second.held());
        EXPECT_TRUE(second.busy());
        EXPECT_EQ(second.holder(), ::getpid());
        EXPECT_EQ(Quillmark::busy_folder_text(second, "site build"),
                  "another site build (process " + pid + ") is writing it");
    }
    EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{});

    // A killed run's lock file: its lock went with its process, so the next run takes it over.
    testsupport::write_file(dir / FOLDER_LOCK_NAME, "");
    {
        const FolderLock again(dir.path());
        EXPECT_TRUE(again.held());
    }
    EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{});
}

TEST(FolderLock, AFileThatCannotBeLockedIsAProblemNotABusyFolder) {
    testsupport::TempDir dir;
    const FolderLock missing(dir / "none");
    EXPECT_FALSE(missing.held());
    EXPECT_FALSE(missing.busy());
    EXPECT_EQ(missing.problem(), "cannot open " + (dir / "none" / FOLDER_LOCK_NAME).string() + ": " +
                                     std::make_error_code(std::errc::no_such_file_or_directory).message());

    // A link planted as the lock file is not followed.
    testsupport::write_file(dir / "elsewhere", "kept");
    fs::create_symlink(dir / "elsewhere", dir / FOLDER_LOCK_NAME);
    const FolderLock linked(dir.path());
    EXPECT_FALSE(linked.held());
    EXPECT_FALSE(linked.busy());
    EXPECT_EQ(read_file(dir / "elsewhere"), "kept");
}

}  // namespace
