#include "common/worktree_snapshots.h"

#include "common/files.h"
#include "common/process_runner.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace Quillmark {

namespace {

bool starts_with(const std::string& text, const std::string& prefix) { return text.rfind(prefix, 0) == 0; }

// The lock is taken without waiting; -1 when the folder cannot be opened or another process holds it.
int lock_folder(const fs::path& folder) {
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return -1;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// A holder made by a build of this user's: named like one, a real folder (not a link) that this user owns.
bool is_own_holder(const fs::path& holder) {
    const std::string name = holder.filename().string();
    if (!starts_with(name, SNAPSHOT_PREFIX) || name.size() != std::string(SNAPSHOT_PREFIX).size() + 6) return false;
    struct stat info {};
    if (::lstat(holder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return false;
    return info.st_uid == ::geteuid();
}

// Folders only, down to the bottom: removing it loses nothing.
bool holds_no_file(const fs::path& folder) {
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::file_status status = it->symlink_status(ec);
        if (ec || !fs::is_directory(status) || !holds_no_file(it->path())) return false;
    }
    return !ec;
}

}  // namespace

SnapshotHolder::SnapshotHolder(std::string* error) {
    // Another build that clears empty holders may take a fresh one in the moment before it is locked: then
    // a new one is made.
    for (int attempt = 0; attempt < 3; ++attempt) {
        fs::path made = make_private_temp_dir(SNAPSHOT_PREFIX, error);
        if (made.empty()) return;
        lock_fd = lock_folder(made);
        struct stat info {};
        if (lock_fd >= 0 && ::fstat(lock_fd, &info) == 0 && info.st_nlink > 0) {
            path = made;
            return;
        }
        if (lock_fd >= 0) ::close(lock_fd);
        lock_fd = -1;
    }
    if (error) *error = "cannot lock a folder of its own under the temporary folder";
}

SnapshotHolder::~SnapshotHolder() {
    if (lock_fd >= 0) ::close(lock_fd);
}

std::vector<fs::path> stale_snapshots(const GitRunner& runner, const std::string& repository) {
    std::vector<std::string> lines;
    std::vector<fs::path> stale;
    if (runner.run(worktree_list_args(repository), lines) != 0) return stale;
    for (const std::string& line : lines) {
        if (!starts_with(line, "worktree ")) continue;
        const fs::path snapshot = line.substr(std::string("worktree ").size());
        if (!starts_with(snapshot.filename().string(), SNAPSHOT_PREFIX)) continue;
        const fs::path holder = snapshot.parent_path();
        if (!is_own_holder(holder)) continue;
        const int fd = lock_folder(holder);
        if (fd < 0) continue;  // a running build holds it
        ::close(fd);
        stale.push_back(snapshot);
    }
    return stale;
}

bool remove_stale_snapshot(const GitRunner& runner, const std::string& repository, const fs::path& snapshot,
                           std::string* error) {
    const fs::path holder = snapshot.parent_path();
    // Held while it goes, so that two builds starting together do not both remove it.
    const int fd = lock_folder(holder);
    if (fd < 0) {
        if (error) *error = "a running build holds it";
        return false;
    }
    std::vector<std::string> args = worktree_remove_args(repository, snapshot.string());
    args.insert(args.end() - 1, "--force");  // twice: a build killed while git added it left it locked
    std::vector<std::string> lines;
    std::error_code ec;
    if (runner.run(args, lines) != 0) fs::remove_all(snapshot, ec);
    if (!ec) fs::remove(holder, ec);
    ::close(fd);
    if (!ec) return true;
    if (error) *error = ec.message();
    return false;
}

std::vector<fs::path> remove_empty_holders() {
    std::vector<fs::path> removed;
    std::error_code ec;
    const fs::path base = fs::temp_directory_path(ec);
    if (ec) return removed;
    for (fs::directory_iterator it(base, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path holder = it->path();
        if (!is_own_holder(holder)) continue;
        const int fd = lock_folder(holder);
        if (fd < 0) continue;
        std::error_code remove_ec;
        if (holds_no_file(holder) && fs::remove_all(holder, remove_ec) > 0 && !remove_ec) removed.push_back(holder);
        ::close(fd);
    }
    return removed;
}

}  // namespace Quillmark
