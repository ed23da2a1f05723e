// Saves of a user's own files, through links: a failure at any point leaves the file as it was and no stray
// file behind.
#include "common/files.h"

#include "tests/support/test_support.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>

namespace {

namespace fs = std::filesystem;
using namespace Quillmark;
using testsupport::names_in;
using testsupport::read_file;
using testsupport::TempDir;
using testsupport::write_file;

// A save puts in the new bytes and leaves neither a remainder of the longer old text nor a
// temporary file.
TEST(ReplaceFileThroughLink, ReplacesTheBytesAndKeepsThePermissions) {
    TempDir dir;
    const fs::path file = dir / "site.json";
    write_file(file, "old text that is longer than the new one\n");
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    ASSERT_TRUE(replace_file_through_link(file, "new\n"));
    EXPECT_EQ(read_file(file), "new\n");
    // The replacement carries over the old mode, 0640, and does not fall back to what the umask
    // would give a new file.
    EXPECT_EQ(fs::status(file).permissions(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{"site.json"});
}

// The id of a process that has ended.
pid_t ended_process() {
    const pid_t child = ::fork();
    // _exit leaves out the exit handlers and stream flushing that the child inherited from the
    // test process.
    if (child == 0) ::_exit(0);
    ::waitpid(child, nullptr, 0);
    // The child has been waited for by now. Without that it would linger as a zombie, whose id
    // still counts as existing.
    return child;
}

// What a save killed before its rename left goes with the next save, or when the configuration is opened,
// once its process is gone; the temporary files of a live process, of another file and of other forms stay.
TEST(ReplaceFileThroughLink, LeftoversOfEndedSavesGo) {
    // Both ways of clearing must remove the same leftovers, so they share one set of files and one
    // expected list.
    for (const bool by_save : {true, false}) {
        SCOPED_TRACE(by_save ? "save" : "open");
        TempDir dir;
        const fs::path file = dir / ".quillmark-site";
        write_file(file, "old");
        // The name is a dot, the file's own name, ".tmp-", the process id and a further number.
        // The two dots come from the file name starting with one itself.
        const std::string ended = "..quillmark-site.tmp-" + std::to_string(ended_process()) + "-0";
        // The parent of the test process serves as a live process other than the test itself.
        const std::string live = "..quillmark-site.tmp-" + std::to_string(::getppid()) + "-3";
        const std::string other = ".notes.md.tmp-" + std::to_string(ended_process()) + "-0";
        for (const std::string& name : {ended, live, other, std::string("..quillmark-site.tmp-x-0")})
            write_file(dir / name, "half");
        if (by_save) {
            ASSERT_TRUE(replace_file_through_link(file, "new"));
            EXPECT_EQ(read_file(file), "new");
        } else {
            // Opening only clears leftovers; the file keeps its old text.
            remove_abandoned_saves(file);
            EXPECT_EQ(read_file(file), "old");
        }
        // Just the ended one is gone. The name with "x" where a process id belongs cannot be
        // matched to a process, so it stays.
        std::vector<std::string> kept = {"..quillmark-site.tmp-x-0", live, other, ".quillmark-site"};
        std::sort(kept.begin(), kept.end());
        EXPECT_EQ(names_in(dir.path()), kept);
    }
}

TEST(ReplaceFileThroughLink, NewFileFollowsTheUmaskAndCreateNeverReplaces) {
    TempDir dir;
    // The umask belongs to the whole process, so it is fixed for this one call and put back at
    // once. With 022 a new file's 0666 becomes 0644.
    mode_t previous = umask(022);
    EXPECT_TRUE(create_file_through_link(dir / "a", "one"));
    umask(previous);
    EXPECT_EQ(fs::status(dir / "a").permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);
    EXPECT_FALSE(create_file_through_link(dir / "a", "two"));
    EXPECT_EQ(read_file(dir / "a"), "one");
    EXPECT_FALSE(replace_file_through_link(dir / "missing" / "a", "x"));  // no folder is created
    EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{"a"});
}

TEST(ReplaceFileThroughLink, WritesThroughASymbolicLink) {
    TempDir dir;
    write_file(dir / "real" / "config", "old");
    // The link targets are relative, so they are resolved from the folder that holds the link.
    fs::create_directory_symlink("real", dir / "alias");
    fs::create_symlink("real/config", dir / "link");
    ASSERT_TRUE(replace_file_through_link(dir / "link", "new"));
    EXPECT_TRUE(fs::is_symlink(dir / "link"));
    EXPECT_EQ(read_file(dir / "real" / "config"), "new");
    // Here the link is in the folder part of the path, and the file is still the one in "real".
    ASSERT_TRUE(replace_file_through_link(dir / "alias" / "config", "newer"));
    EXPECT_EQ(read_file(dir / "real" / "config"), "newer");
    // The link leads to an existing file, so a create counts the path as taken.
    EXPECT_FALSE(create_file_through_link(dir / "link", "x"));
    EXPECT_EQ(read_file(dir / "real" / "config"), "newer");

    // A link that leads to nothing: a create refuses it, a save replaces the link itself.
    fs::create_symlink("real/missing", dir / "dangling");
    EXPECT_FALSE(create_file_through_link(dir / "dangling", "x"));
    EXPECT_TRUE(fs::is_symlink(dir / "dangling"));
    ASSERT_TRUE(replace_file_through_link(dir / "dangling", "made"));
    EXPECT_FALSE(fs::is_symlink(dir / "dangling"));
    EXPECT_EQ(read_file(dir / "dangling"), "made");
    // Replacing the dangling link must not have created "missing" in the folder it pointed to.
    EXPECT_EQ(names_in(dir / "real"), std::vector<std::string>{"config"});
}

// The file's own mode is not what stands in the way here. The save writes a temporary file and
// renames it, and both need a folder that accepts changes.
TEST(ReplaceFileThroughLink, FolderThatRefusesWritesLeavesTheFile) {
    TempDir dir;
    const fs::path folder = dir / "site";
    write_file(folder / "config", "original");
    {
        testsupport::UnwritableFolder locked(folder);
        // The lock lasts for this block only, so the checks after it see the folder with its usual
        // permissions.
        EXPECT_FALSE(replace_file_through_link(folder / "config", "changed"));
        EXPECT_FALSE(create_file_through_link(folder / "other", "x"));
    }
    EXPECT_EQ(read_file(folder / "config"), "original");
    EXPECT_EQ(names_in(folder), std::vector<std::string>{"config"});
}

// A rename needs write permission on the folder and not on the file, so a save has to look at the
// file's own mode or it would quietly replace a protected file.
TEST(ReplaceFileThroughLink, ReadOnlyFileIsNotReplaced) {
    TempDir dir;
    write_file(dir / "config", "protected");
    fs::permissions(dir / "config", fs::perms::owner_read | fs::perms::group_read);
    {
        // A privileged process may write a file whatever its mode, so a denial can be expected
        // only while this object lives.
        testsupport::NoPermissionOverride as_user;
        std::error_code cause;
        EXPECT_FALSE(replace_file_through_link(dir / "config", "changed", &cause));
        EXPECT_EQ(cause, std::errc::permission_denied);
    }
    EXPECT_EQ(read_file(dir / "config"), "protected");
    EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{"config"});
}

TEST(ReplaceFileThroughLink, WriteThatFailsPartWayLeavesTheFile) {
    TempDir dir;
    testsupport::FullDiskFolder disk(dir / "disk", 16 * 1024);
    const std::string original(3000, 'o');
    write_file(disk.path() / "config", original);
    // The original is written before the limit takes effect. After that, 64 KiB cannot fit in 16
    // KiB, and the save fails with part of its temporary file written.
    disk.arm();
    std::error_code cause;
    EXPECT_FALSE(replace_file_through_link(disk.path() / "config", std::string(64 * 1024, 'n'), &cause));
    // The cause depends on how the full disk is imitated: a mounted one runs out of space,
    // otherwise a file size limit is hit.
    EXPECT_EQ(cause, disk.mounted() ? std::errc::no_space_on_device : std::errc::file_too_large);
    EXPECT_EQ(read_file(disk.path() / "config"), original);
    // The half-written temporary file must be gone too, or repeated attempts would use up what
    // space is left.
    EXPECT_EQ(names_in(disk.path()), std::vector<std::string>{"config"});
}

}  // namespace
