#include "common/files.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace Quillmark {

namespace {

bool write_to(const std::filesystem::path& path, int flags, const std::string& text) {
    int fd = ::open(path.c_str(), flags | O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) return false;
    std::size_t done = 0;
    while (done < text.size()) {
        ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            break;
        }
        done += static_cast<std::size_t>(n);
    }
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

std::filesystem::path make_private_temp_dir(const std::string& prefix, std::string* error) {
    std::error_code ec;
    std::filesystem::path base = std::filesystem::temp_directory_path(ec);
    if (ec) {
        if (error) *error = "no temporary folder: " + ec.message();
        return {};
    }
    std::string pattern = (base / (prefix + "XXXXXX")).string();
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (!::mkdtemp(buffer.data())) {
        if (error) *error = "cannot create a folder in " + base.string() + ": " + std::strerror(errno);
        return {};
    }
    return std::filesystem::path(buffer.data());
}

}  // namespace Quillmark
