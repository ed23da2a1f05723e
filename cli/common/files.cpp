/*
 * Writes a whole string to a file through POSIX calls. Both public functions go through write_to
 * and differ only in the open flag: O_TRUNC empties an existing file, O_EXCL fails on one.
 */
#include "cli/common/files.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace Quillmark {

namespace {

bool write_to(const std::filesystem::path& path, int flags, const std::string& text) {
    int fd = ::open(path.c_str(), flags | O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) return false;
    std::size_t done = 0;
    // write may take fewer bytes than asked, so each pass resumes at done.
    while (done < text.size()) {
        ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            break;
        }
        done += static_cast<std::size_t>(n);
    }
    // close can report a delayed write error, so its result counts too.
    bool closed = ::close(fd) == 0;
    return done == text.size() && closed;
}

}  // namespace

bool write_text_file(const std::filesystem::path& path, const std::string& text) {
    return write_to(path, O_TRUNC, text);
}

bool create_new_text_file(const std::filesystem::path& path, const std::string& text) {
    return write_to(path, O_EXCL, text);
}

}  // namespace Quillmark
