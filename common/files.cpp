#include "common/files.h"

#include "common/paths.h"

#include <fcntl.h>
#include <openssl/evp.h>
#include <signal.h>
#include <unistd.h>

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace Quillmark {

namespace {

bool write_all(int fd, const char* data, std::size_t size) {
    std::size_t done = 0;
    while (done < size) {
        ssize_t n = ::write(fd, data + done, size - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

std::error_code last_error() { return std::error_code(errno, std::generic_category()); }

bool write_to(const std::filesystem::path& path, int flags, const std::string& text, std::error_code* error = nullptr) {
    int fd = ::open(path.c_str(), flags | O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) {
        if (error) *error = last_error();
        return false;
    }
    const bool written = write_all(fd, text.data(), text.size());
    if (!written && error) *error = last_error();
    const bool closed = ::close(fd) == 0;
    if (written && !closed && error) *error = last_error();
    return written && closed;
}

// All `size` bytes at the offset, or false.
bool read_at(int fd, char* data, std::size_t size, off_t offset) {
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::pread(fd, data + done, size - done, offset + static_cast<off_t>(done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// Whether the path is a regular file (not a link) that holds the head and then the bytes of `source`
// (a file of source_size bytes, or none when -1), with the mode when one is given. Read, never changed.
bool already_holds(const std::filesystem::path& path, const std::string& head, int source, off_t source_size,
                   const mode_t* mode) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat info {};
    bool same = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) &&
                info.st_size == static_cast<off_t>(head.size()) + source_size &&
                (!mode || (info.st_mode & 07777) == (*mode & 07777));
    constexpr std::size_t BLOCK = 64 * 1024;
    std::vector<char> mine(std::min<std::size_t>(BLOCK, std::max<std::size_t>(head.size(), 1)));
    for (std::size_t done = 0; same && done < head.size(); done += mine.size()) {
        const std::size_t n = std::min(mine.size(), head.size() - done);
        same = read_at(fd, mine.data(), n, static_cast<off_t>(done)) && head.compare(done, n, mine.data(), n) == 0;
    }
    if (same && source >= 0 && source_size > 0) {
        std::vector<char> theirs(BLOCK);
        mine.resize(BLOCK);
        for (off_t done = 0; same && done < source_size; done += static_cast<off_t>(BLOCK)) {
            const auto n = static_cast<std::size_t>(std::min<off_t>(static_cast<off_t>(BLOCK), source_size - done));
            same = read_at(source, theirs.data(), n, done) &&
                   read_at(fd, mine.data(), n, static_cast<off_t>(head.size()) + done) &&
                   std::equal(mine.begin(), mine.begin() + static_cast<std::ptrdiff_t>(n), theirs.begin());
        }
    }
    ::close(fd);
    return same;
}

// The open journals, each with the folder it records.
std::mutex journals_guard;
std::vector<WriteJournal*>& open_journals() {
    static std::vector<WriteJournal*> journals;
    return journals;
}

// Whether an element is a temporary name: what lies there or below is not in place yet.
bool holds_temporary_name(const std::filesystem::path& relative) {
    for (const std::filesystem::path& part : relative)
        if (part.string().rfind(STALE_WRITE_PREFIX, 0) == 0) return true;
    return false;
}

std::filesystem::path normal_absolute(const std::filesystem::path& path) {
    std::error_code ignored;
    return std::filesystem::absolute(path, ignored).lexically_normal();
}

// A file beside the path under a name that no other writer of this process or another picks meanwhile,
// filled by `fill`, then renamed over the path.
bool replace_through_temporary(const std::filesystem::path& path, const std::function<bool(int fd)>& fill,
                               std::error_code& error) {
    std::filesystem::path temp;
    int fd = -1;
    for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
        temp = temporary_name_in(path.parent_path());
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) {
        error = last_error();
        return false;
    }
    bool ok = fill(fd);
    if (!ok) error = last_error();
    if (::close(fd) != 0 && ok) {
        ok = false;
        error = last_error();
    }
    if (ok && ::rename(temp.c_str(), path.c_str()) != 0) {
        ok = false;
        error = last_error();
    }
    if (!ok) ::unlink(temp.c_str());
    return ok;
}

}  // namespace

const char* const STALE_WRITE_PREFIX = ".quillmark-write-";

std::filesystem::path temporary_name_in(const std::filesystem::path& folder) {
    static std::atomic<unsigned long> counter{0};
    static const std::string prefix = std::string(STALE_WRITE_PREFIX) + std::to_string(::getpid()) + "-";
    return folder / (prefix + std::to_string(counter++));
}

bool replace_file_no_follow(const std::filesystem::path& path, const std::string& text, std::error_code& error) {
    error.clear();
    if (already_holds(path, text, -1, 0, nullptr) ||
        replace_through_temporary(
            path, [&](int fd) { return write_all(fd, text.data(), text.size()); }, error)) {
        note_written(path);
        return true;
    }
    return false;
}

bool replace_file_no_follow(const std::filesystem::path& path, const std::string& text, std::string* error) {
    std::error_code reason;
    if (replace_file_no_follow(path, text, reason)) return true;
    if (error) *error = "cannot write " + path.string() + ": " + reason.message();
    return false;
}

bool replace_with_copy(const std::filesystem::path& source, const std::filesystem::path& path, std::error_code& error,
                       const std::string& prefix) {
    const int in = ::open(source.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat info {};
    if (in < 0 || ::fstat(in, &info) != 0 || !S_ISREG(info.st_mode)) {
        error = in < 0 ? last_error() : std::make_error_code(std::errc::invalid_argument);
        if (in >= 0) ::close(in);
        return false;
    }
    if (already_holds(path, prefix, in, info.st_size, &info.st_mode)) {
        ::close(in);
        note_written(path);
        return true;
    }
    const bool ok = replace_through_temporary(
        path,
        [&](int out) {
            if (!write_all(out, prefix.data(), prefix.size())) return false;
            std::vector<char> block(64 * 1024);
            for (;;) {
                const ssize_t n = ::read(in, block.data(), block.size());
                if (n < 0 && errno == EINTR) continue;
                if (n < 0) return false;
                if (n == 0) break;
                if (!write_all(out, block.data(), static_cast<std::size_t>(n))) return false;
            }
            return ::fchmod(out, info.st_mode & 07777) == 0;
        },
        error);
    ::close(in);
    if (ok) note_written(path);
    return ok;
}

namespace {

// The temporaries of a save are named after the file, so that the next save of it finds what a killed one left.
std::string save_prefix(const std::filesystem::path& target) { return "." + target.filename().string() + ".tmp-"; }

// A name in the target's folder that no other writer of this process or another picks at the same time.
std::filesystem::path save_temporary_name(const std::filesystem::path& target) {
    static std::atomic<unsigned> counter{0};
    std::string name = save_prefix(target) + std::to_string(::getpid()) + "-" + std::to_string(counter++);
    return target.parent_path() / name;
}

// The process that a temporary name "<prefix><pid>-<n>" belongs to, or 0 when the rest is not of that form.
long save_owner(const std::string& rest) {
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
void remove_abandoned_temporaries(const std::filesystem::path& target) {
    const std::string prefix = save_prefix(target);
    std::error_code ec;
    for (std::filesystem::directory_iterator it(target.parent_path(), ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.rfind(prefix, 0) != 0) continue;
        const long pid = save_owner(name.substr(prefix.size()));
        if (pid <= 0 || pid == ::getpid()) continue;
        if (::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;
        std::error_code type_ec;
        if (it->symlink_status(type_ec).type() == std::filesystem::file_type::regular) ::unlink(it->path().c_str());
    }
}

// The file that a write of the path lands in: the path itself, or where its symbolic link points.
std::optional<std::filesystem::path> write_target(const std::filesystem::path& path) {
    std::error_code ec;
    if (!std::filesystem::is_symlink(std::filesystem::symlink_status(path, ec))) return path;
    std::filesystem::path real = std::filesystem::weakly_canonical(path, ec);
    if (ec) return std::nullopt;
    return real;
}

bool save_file(const std::filesystem::path& path, const std::string& bytes, bool may_replace, std::error_code* error) {
    auto fail = [error](std::error_code cause) {
        if (error) *error = cause;
        return false;
    };
    auto failed = [&fail] { return fail(last_error()); };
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

    std::filesystem::path temp;
    int fd = -1;
    for (unsigned attempt = 0; attempt < 16 && fd < 0; ++attempt) {
        temp = save_temporary_name(*target);
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) return failed();
    }
    if (fd < 0) return fail(std::make_error_code(std::errc::file_exists));

    // Each step's errno is taken when it fails, before a later call can change it.
    std::error_code cause;
    auto step = [&cause](bool done) {
        if (!done && !cause) cause = last_error();
        return done;
    };
    bool ok = step(write_all(fd, bytes.data(), bytes.size()));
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

bool replace_file_through_link(const std::filesystem::path& path, const std::string& bytes, std::error_code* error) {
    return save_file(path, bytes, true, error);
}

bool create_file_through_link(const std::filesystem::path& path, const std::string& bytes, std::error_code* error) {
    return save_file(path, bytes, false, error);
}

void remove_abandoned_saves(const std::filesystem::path& path) {
    if (const auto target = write_target(path); target && !target->filename().empty())
        remove_abandoned_temporaries(*target);
}

int remove_stale_writes(const std::filesystem::path& folder) {
    namespace fs = std::filesystem;
    int count = 0;
    std::error_code error;
    for (fs::recursive_directory_iterator walk(folder, error), end; !error && walk != end; walk.increment(error)) {
        if (walk->path().filename().string().rfind(STALE_WRITE_PREFIX, 0) != 0) continue;
        std::error_code ignored;
        const auto type = walk->symlink_status(ignored).type();
        if (type == fs::file_type::directory) walk.disable_recursion_pending();
        if ((type == fs::file_type::regular || type == fs::file_type::directory) &&
            fs::remove_all(walk->path(), ignored) > 0)
            ++count;
    }
    return count;
}

WriteJournal::WriteJournal(const std::filesystem::path& folder) : root(normal_absolute(folder)) {
    const std::lock_guard<std::mutex> lock(journals_guard);
    open_journals().push_back(this);
}

WriteJournal::~WriteJournal() {
    const std::lock_guard<std::mutex> lock(journals_guard);
    auto& journals = open_journals();
    journals.erase(std::remove(journals.begin(), journals.end(), this), journals.end());
}

std::set<std::string> WriteJournal::paths() const {
    const std::lock_guard<std::mutex> lock(guard);
    return written;
}

void note_written(const std::filesystem::path& path) { note_written(path, {""}); }

void note_written(const std::filesystem::path& folder, const std::vector<std::string>& names) {
    {
        const std::lock_guard<std::mutex> lock(journals_guard);
        if (open_journals().empty()) return;
    }
    // Outside the lock, so that threads noting at once wait only for the insertions.
    const std::filesystem::path absolute = normal_absolute(folder);
    const std::lock_guard<std::mutex> lock(journals_guard);
    for (WriteJournal* journal : open_journals()) {
        if (!lies_within(journal->root, absolute)) continue;
        const std::filesystem::path base = absolute.lexically_relative(journal->root);
        const std::lock_guard<std::mutex> entry(journal->guard);
        for (const std::string& name : names) {
            if (!name_stays_inside(name)) continue;
            const std::filesystem::path relative = name.empty() ? base : (base / name).lexically_normal();
            if (relative == "." || holds_temporary_name(relative)) continue;
            journal->written.insert(relative.generic_string());
        }
    }
}

bool write_text_file(const std::filesystem::path& path, const std::string& text, std::error_code* error) {
    return write_to(path, O_TRUNC, text, error);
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

namespace {

std::string hex_digest(EVP_MD_CTX* context) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_DigestFinal_ex(context, digest, &length) != 1) return "";
    static const char* const hex = "0123456789abcdef";
    std::string text;
    for (unsigned int i = 0; i < length; ++i) {
        text += hex[digest[i] >> 4];
        text += hex[digest[i] & 0xf];
    }
    return text;
}

using DigestContext = std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)>;

DigestContext sha256_context() {
    DigestContext context(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    if (context && EVP_DigestInit_ex(context.get(), EVP_sha256(), nullptr) != 1) context.reset();
    return context;
}

}  // namespace

std::string sha256_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return "";
    const DigestContext context = sha256_context();
    if (!context) return "";
    std::vector<char> block(64 * 1024);
    while (in) {
        in.read(block.data(), static_cast<std::streamsize>(block.size()));
        // The digest of part of a file would look like a real one; a failed read gives none.
        if (in.bad()) return "";
        const auto read = static_cast<std::size_t>(in.gcount());
        if (read > 0 && EVP_DigestUpdate(context.get(), block.data(), read) != 1) return "";
    }
    if (!in.eof()) return "";
    return hex_digest(context.get());
}

std::string sha256_text(std::string_view text) {
    const DigestContext context = sha256_context();
    if (!context || EVP_DigestUpdate(context.get(), text.data(), text.size()) != 1) return "";
    return hex_digest(context.get());
}

}  // namespace Quillmark
