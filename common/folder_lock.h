// One writer of a folder at a time, across processes: a lock file in the folder, locked while the run that
// took it lives (the system lets go when the process ends, killed or not), removed when the run lets go.
#pragma once

#include <filesystem>
#include <string>

namespace Quillmark {

// The lock file's name; it holds the process id of the run that holds it.
extern const char* const FOLDER_LOCK_NAME;

class FolderLock {
public:
    // Takes the lock without waiting; the folder must exist.
    explicit FolderLock(const std::filesystem::path& folder);
    // Removes the lock file, then lets go.
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    bool held() const { return fd >= 0; }
    // When not held: another run holds it (its process id, 0 when it has not written it yet), or the lock
    // file could not be used (`problem` says why).
    bool busy() const { return other_run; }
    long holder() const { return holder_pid; }
    const std::string& problem() const { return reason; }

private:
    std::filesystem::path file;
    int fd = -1;
    bool other_run = false;
    long holder_pid = 0;
    std::string reason;
};

// The refusal of a folder whose lock another run holds: "another <what> (process N) is writing it" or,
// without a known process, "another <what> is writing it".
std::string busy_folder_text(const FolderLock& lock, const std::string& what);

}  // namespace Quillmark
