#include "write_failures.h"

#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <unistd.h>

#include "tests/support/test_support.h"

namespace fs = std::filesystem;

namespace studiotest {

namespace {

// Mounts made by the tests stay inside this process: a private mount namespace, made once.
bool private_mounts() {
    static const bool ok = unshare(CLONE_NEWNS) == 0 && mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
    return ok;
}

}  // namespace

UnwritableFolder::UnwritableFolder(fs::path folder) : folder_(std::move(folder)) {
    mode_ = fs::status(folder_).permissions();
    fs::permissions(folder_, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                 fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
}

// Runs before as_user_ gives the override back; the owner may change the mode without it.
UnwritableFolder::~UnwritableFolder() {
    std::error_code ec;
    fs::permissions(folder_, mode_, ec);
}

FullDiskFolder::FullDiskFolder(fs::path folder, std::size_t limit_bytes) : folder_(std::move(folder)), limit_(limit_bytes) {
    fs::create_directories(folder_);
    const std::string options = "size=" + std::to_string(limit_bytes);
    mounted_ = geteuid() == 0 && private_mounts() &&
               mount("tmpfs", folder_.c_str(), "tmpfs", 0, options.c_str()) == 0;
}

void FullDiskFolder::arm() {
    if (mounted_ || armed_) return;
    signal(SIGXFSZ, SIG_IGN);  // the write then fails with EFBIG instead of ending the process
    rlimit limit{};
    if (getrlimit(RLIMIT_FSIZE, &limit) != 0) return;
    previous_soft_ = limit.rlim_cur;
    limit.rlim_cur = static_cast<rlim_t>(limit_);
    armed_ = setrlimit(RLIMIT_FSIZE, &limit) == 0;
}

FullDiskFolder::~FullDiskFolder() {
    if (armed_) {
        rlimit limit{};
        getrlimit(RLIMIT_FSIZE, &limit);
        limit.rlim_cur = static_cast<rlim_t>(previous_soft_);
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    if (mounted_) umount2(folder_.c_str(), MNT_DETACH);
}

std::map<std::string, std::string> snapshot_tree(const fs::path& folder) {
    std::map<std::string, std::string> tree;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        const std::string relative = fs::relative(entry.path(), folder).generic_string();
        if (entry.is_symlink()) {
            tree[relative] = "link -> " + fs::read_symlink(entry.path()).string();
        } else if (entry.is_directory()) {
            tree[relative] = "dir";
        } else {
            auto mode = static_cast<unsigned>(entry.status().permissions());
            tree[relative] = std::to_string(mode) + " " + testsupport::read_file(entry.path());
        }
    }
    return tree;
}

}  // namespace studiotest
