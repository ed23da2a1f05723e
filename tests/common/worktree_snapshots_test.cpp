#include "common/worktree_snapshots.h"

#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace fs = std::filesystem;
using namespace Quillmark;

namespace {

// The system's temporary folder is a folder of the test's own while it lives.
struct OwnTemporaryFolder {
    testsupport::TempDir dir;
    OwnTemporaryFolder() { setenv("TMPDIR", dir.path().c_str(), 1); }
    ~OwnTemporaryFolder() { unsetenv("TMPDIR"); }
};

// git's answer to the worktree listing: the main checkout and the given snapshots.
GitRunner listing(const std::vector<fs::path>& snapshots) {
    GitRunner runner;
    runner.runner = [snapshots](const std::vector<std::string>& args, std::vector<std::string>& lines) {
        if (args != worktree_list_args("/repo")) return 1;
        lines = {"worktree /repo", "HEAD 0123", "branch refs/heads/main", ""};
        for (const fs::path& snapshot : snapshots) lines.insert(lines.end(), {"worktree " + snapshot.string(), "detached", ""});
        return 0;
    };
    return runner;
}

}  // namespace

TEST(WorktreeSnapshots, AHolderIsStaleOnlyOnceItsBuildHasLetGo) {
    OwnTemporaryFolder tmp;
    fs::path snapshot;
    {
        const SnapshotHolder holder;
        ASSERT_FALSE(holder.folder().empty());
        EXPECT_EQ(holder.folder().parent_path(), tmp.dir.path());
        EXPECT_EQ(fs::status(holder.folder()).permissions(), fs::perms::owner_all);
        snapshot = holder.folder() / "quillmark-wt-1.0.0-7";
        fs::create_directories(snapshot);
        EXPECT_TRUE(stale_snapshots(listing({snapshot}), "/repo").empty());
        EXPECT_FALSE(remove_stale_snapshot(listing({}), "/repo", snapshot));
    }
    // A worktree of that name outside a holder, or in a folder not named like one, is never a build's.
    const fs::path loose = tmp.dir / "quillmark-wt-1.1.0-8";
    const fs::path odd_holder = tmp.dir / "quillmark-wt-toolong/quillmark-wt-1.2.0-9";
    fs::create_directories(loose);
    fs::create_directories(odd_holder);
    EXPECT_EQ(stale_snapshots(listing({snapshot, loose, odd_holder}), "/repo"), std::vector<fs::path>{snapshot});

    // git cannot remove it here (the fake knows no removal): it goes from the disk with its holder.
    std::string error;
    EXPECT_TRUE(remove_stale_snapshot(listing({}), "/repo", snapshot, &error)) << error;
    EXPECT_FALSE(fs::exists(snapshot.parent_path()));
    EXPECT_TRUE(fs::exists(loose));
}

TEST(WorktreeSnapshots, OnlyUnheldHoldersWithoutFilesAreClearedAsEmpty) {
    OwnTemporaryFolder tmp;
    const SnapshotHolder held;
    const fs::path empty = tmp.dir / "quillmark-wt-aaaaaa";
    const fs::path with_folders = tmp.dir / "quillmark-wt-bbbbbb";
    const fs::path with_file = tmp.dir / "quillmark-wt-cccccc";
    fs::create_directories(empty);
    fs::create_directories(with_folders / "quillmark-wt-1.0.0-1/include");
    testsupport::write_file(with_file / "quillmark-wt-1.0.0-2/README.md", "x");
    std::vector<fs::path> removed = remove_empty_holders();
    std::sort(removed.begin(), removed.end());
    EXPECT_EQ(removed, (std::vector<fs::path>{empty, with_folders}));
    EXPECT_TRUE(fs::exists(held.folder()));
    EXPECT_TRUE(fs::exists(with_file / "quillmark-wt-1.0.0-2/README.md"));
}
