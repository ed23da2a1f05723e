#include "studio/config/file_replace.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;

namespace Quillmark {

namespace {

std::string temporary_prefix(const fs::path& target) { return "." + target.filename().string() + ".tmp-"; }

// A name in the target's folder that no other writer of this process or another picks at the same time.
fs::path temporary_name(const fs::path& target) {
    static std::atomic<unsigned> counter{0};
    std::string name = temporary_prefix(target) + std::to_string(::getpid()) + "-" + std::to_string(counter++);
    return target.parent_path() / name;
}

// The process that a temporary name "<prefix><pid>-<n>" belongs to, or 0 when the rest is not of that form.
long temporary_owner(const std::string& rest) {
    const std::size_t dash = rest.find('-');
    if (dash == 0 || dash == std::string::npos || dash > 9 || dash + 1 == rest.size()) return 0;
    long pid = 0;
    for (std::size_t i = 0; i < rest.size(); ++i) {
        if (i == dash) continue;
        if (rest[i] < '0' || rest[i] > '9') return 0;
        if (i < dash) pid = pid * 10 + (rest[i] - '0');
    }
    return pid;
}

// What a save killed before its rename left beside the target: removed once the process that made it is gone.
void remove_abandoned_temporaries(const fs::path& target) {
    const std::string prefix = temporary_prefix(target);
    std::error_code ec;
    for (fs::directory_iterator it(target.parent_path(), ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.rfind(prefix, 0) != 0) continue;
        const long pid = temporary_owner(name.substr(prefix.size()));
        if (pid <= 0 || pid == ::getpid()) continue;
        if (::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;
        std::error_code type_ec;
        if (it->symlink_status(type_ec).type() == fs::file_type::regular) ::unlink(it->path().c_str());
    }
}

bool write_all(int fd, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// The file that a write of the path lands in: the path itself, or where its symbolic link points.
std::optional<fs::path> write_target(const fs::path& path) {
    std::error_code ec;
    if (!fs::is_symlink(fs::symlink_status(path, ec))) return path;
    fs::path real = fs::weakly_canonical(path, ec);
    if (ec) return std::nullopt;
    return real;
}

}  // namespace

void remove_abandoned_saves(const fs::path& path) {
    if (const auto target = write_target(path); target && !target->filename().empty())
        remove_abandoned_temporaries(*target);
}

namespace {

bool write_file(const fs::path& path, const std::string& bytes, bool may_replace, std::error_code* error) {
    auto fail = [error](std::error_code cause) {
        if (error) *error = cause;
        return false;
    };
    auto failed = [&fail] { return fail(std::error_code(errno, std::generic_category())); };
    auto target = write_target(path);
    if (!target) return fail(std::make_error_code(std::errc::no_such_file_or_directory));  // a link gone wrong
    if (target->filename().empty()) return fail(std::make_error_code(std::errc::is_a_directory));

    struct stat existing {};
    bool exists = ::stat(target->c_str(), &existing) == 0;
    if (exists && !may_replace) return fail(std::make_error_code(std::errc::file_exists));
    if (exists && !S_ISREG(existing.st_mode))
        return fail(
            std::make_error_code(S_ISDIR(existing.st_mode) ? std::errc::is_a_directory : std::errc::invalid_argument));
    // The rename would replace a file that its permissions protect from this process; refuse as a
    // write into it would be refused.
    if (exists && ::faccessat(AT_FDCWD, target->c_str(), W_OK, AT_EACCESS) != 0) return failed();
    remove_abandoned_temporaries(*target);

    fs::path temp;
    int fd = -1;
    for (unsigned attempt = 0; attempt < 16 && fd < 0; ++attempt) {
        temp = temporary_name(*target);
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) return failed();
    }
    if (fd < 0) return fail(std::make_error_code(std::errc::file_exists));

    // Each step's errno is taken when it fails, before a later call can change it.
    std::error_code cause;
    auto step = [&cause](bool done) {
        if (!done && !cause) cause = std::error_code(errno, std::generic_category());
        return done;
    };
    bool ok = step(write_all(fd, bytes));
    if (ok && exists) {
        // Owner first (allowed only to root or where it changes nothing), since it may clear mode bits.
        (void)!::fchown(fd, existing.st_uid, existing.st_gid);
        ok = step(::fchmod(fd, existing.st_mode & 07777) == 0);
    }
    // The data must be on disk before the rename makes it the file, or a crash could leave it empty.
    if (ok) ok = step(::fdatasync(fd) == 0);
    ok = step(::close(fd) == 0) && ok;
    if (ok) {
        if (may_replace) {
            ok = step(::rename(temp.c_str(), target->c_str()) == 0);
        } else {
            // link() refuses an existing name, so a file that appeared meanwhile is never replaced.
            ok = step(::link(temp.c_str(), target->c_str()) == 0);
        }
    }
    if (!ok || !may_replace) ::unlink(temp.c_str());
    return ok || fail(cause);
}

}  // namespace

bool replace_file(const fs::path& path, const std::string& bytes, std::error_code* error) {
    return write_file(path, bytes, true, error);
}

bool create_file(const fs::path& path, const std::string& bytes, std::error_code* error) {
    return write_file(path, bytes, false, error);
}

std::string write_failure_reason(const std::error_code& cause) {
    if (!cause || cause == std::errc::permission_denied || cause == std::errc::operation_not_permitted)
        return "the file or its folder is not writable";
    std::string text = cause.message();  // "No space left on device", said within a sentence
    if (!text.empty() && text[0] >= 'A' && text[0] <= 'Z') text[0] = static_cast<char>(text[0] - 'A' + 'a');
    return text;
}

std::optional<std::string> read_file_bytes(const fs::path& path) {
    std::error_code ec;
    if (fs::is_directory(path, ec)) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in.is_open()) return std::nullopt;
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return std::nullopt;
    return bytes;
}

}  // namespace Quillmark
