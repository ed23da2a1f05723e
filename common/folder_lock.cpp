#include "common/folder_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace Quillmark {

const char* const FOLDER_LOCK_NAME = ".quillmark-lock";

namespace {

long read_holder(int fd) {
    char text[32] = {};
    const ssize_t n = ::pread(fd, text, sizeof text - 1, 0);
    if (n <= 0) return 0;
    long pid = 0;
    for (ssize_t i = 0; i < n && text[i] >= '0' && text[i] <= '9'; ++i) pid = pid * 10 + (text[i] - '0');
    return pid;
}

}  // namespace

FolderLock::FolderLock(const std::filesystem::path& folder) : file(folder / FOLDER_LOCK_NAME) {
    // A run that lets go removes the file; one that had opened it just before then holds a lock on a file
    // that is gone, so it opens the name again.
    for (int attempt = 0; attempt < 16; ++attempt) {
        const int candidate = ::open(file.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (candidate < 0) {
            reason = "cannot open " + file.string() + ": " + std::strerror(errno);
            return;
        }
        if (::flock(candidate, LOCK_EX | LOCK_NB) != 0) {
            if (errno == EWOULDBLOCK) {
                other_run = true;
                holder_pid = read_holder(candidate);
            } else {
                reason = "cannot lock " + file.string() + ": " + std::strerror(errno);
            }
            ::close(candidate);
            return;
        }
        struct stat opened {}, named {};
        if (::fstat(candidate, &opened) == 0 && ::lstat(file.c_str(), &named) == 0 && opened.st_dev == named.st_dev &&
            opened.st_ino == named.st_ino) {
            fd = candidate;
            break;
        }
        ::close(candidate);
    }
    if (fd < 0) {
        reason = "cannot lock " + file.string() + ": it keeps being replaced";
        return;
    }
    const std::string pid = std::to_string(::getpid()) + "\n";
    // Without the id the lock still holds; a refused run then names no process.
    if (::ftruncate(fd, 0) == 0) (void)!::pwrite(fd, pid.data(), pid.size(), 0);
}

FolderLock::~FolderLock() {
    if (fd < 0) return;
    ::unlink(file.c_str());
    ::close(fd);
}

std::string busy_folder_text(const FolderLock& lock, const std::string& what) {
    return "another " + what + (lock.holder() > 0 ? " (process " + std::to_string(lock.holder()) + ")" : "") +
           " is writing it";
}

}  // namespace Quillmark
