// The private folders that hold the worktree snapshots of tag builds. Each is locked by the build that made it
// for as long as that build runs, so a later build can tell a snapshot that a killed build left from one that
// is still in use, and removes only the former.
#pragma once

#include "common/git_runner.h"

#include <filesystem>
#include <string>
#include <vector>

namespace Quillmark {

// Names of a holder folder ("quillmark-wt-" + six random characters) and of the snapshot inside it.
inline constexpr const char* SNAPSHOT_PREFIX = "quillmark-wt-";

class SnapshotHolder {
public:
    // A fresh folder only this user can enter, under the system's temporary folder, locked by this process
    // until the holder is destroyed. folder() is empty, with the reason in `error`, when it cannot be made.
    explicit SnapshotHolder(std::string* error = nullptr);
    ~SnapshotHolder();
    SnapshotHolder(const SnapshotHolder&) = delete;
    SnapshotHolder& operator=(const SnapshotHolder&) = delete;

    const std::filesystem::path& folder() const { return path; }

private:
    std::filesystem::path path;
    int lock_fd = -1;
};

// The repository's worktrees that sit in a holder of this user's that no running build holds: what killed
// builds left behind. Empty when git cannot list them.
std::vector<std::filesystem::path> stale_snapshots(const GitRunner& runner, const std::string& repository);

// Removes a stale snapshot with git (also one that git still marks as being added), or from the disk when git
// cannot (a later prune drops git's record), then its holder. False, with the reason, when something of it
// stays.
bool remove_stale_snapshot(const GitRunner& runner, const std::string& repository,
                           const std::filesystem::path& snapshot, std::string* error = nullptr);

// Holders of this user's in the system's temporary folder that no running build holds and that hold no file:
// what a build killed before its snapshot was checked out left. They are removed; the result names them.
std::vector<std::filesystem::path> remove_empty_holders();

}  // namespace Quillmark
