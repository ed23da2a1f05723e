#include "common/paths.h"

#include <sys/stat.h>

#include <cerrno>

namespace fs = std::filesystem;

namespace Quillmark {

bool lies_within(const fs::path& root, const fs::path& path) {
    // Empty when the two are of different forms (one absolute, or another drive); ".." first when the path
    // lies beside the root or above it.
    const fs::path relative = path.lexically_relative(root);
    return !relative.empty() && *relative.begin() != "..";
}

bool name_stays_inside(const fs::path& name) {
    if (name.has_root_path()) return false;
    for (const fs::path& part : name)
        if (part == "..") return false;
    return true;
}

fs::path without_trailing_separator(fs::path path) {
    while (!path.has_filename() && path.has_relative_path()) path = path.parent_path();
    return path;
}

namespace {

std::optional<fs::path> normal_absolute(const fs::path& path) {
    std::error_code ec;
    fs::path absolute = fs::absolute(path, ec);
    if (ec) return std::nullopt;
    return without_trailing_separator(absolute.lexically_normal());
}

// Where a path lexically below the root lies with links resolved as far as it exists, as weakly_canonical
// gives it, but with only the parts below the root looked at (one lstat each): a link among them, or a
// part that cannot be looked at, sends the whole path to weakly_canonical. Both paths absolute and normal.
std::optional<fs::path> real_place_below(const fs::path& root, const fs::path& real_root, const fs::path& path) {
    const fs::path relative = path.lexically_relative(root);
    fs::path lexical = root;
    bool plain = true;
    for (const fs::path& part : relative) {
        if (part == ".") continue;
        lexical /= part;
        struct stat info {};
        if (::lstat(lexical.c_str(), &info) != 0) {
            // What does not exist yet is taken as written.
            plain = errno == ENOENT || errno == ENOTDIR;
            break;
        }
        if (S_ISLNK(info.st_mode)) {
            plain = false;
            break;
        }
    }
    if (plain) return (real_root / relative).lexically_normal();
    std::error_code ec;
    fs::path real = fs::weakly_canonical(path, ec);
    if (ec) return std::nullopt;
    return real;
}

}  // namespace

std::optional<fs::path> confine_to_root(const fs::path& root, const fs::path& path) {
    if (root.empty() || path.empty()) return std::nullopt;
    auto normal_root = normal_absolute(root);
    auto normal_path = normal_absolute(path);
    if (!normal_root || !normal_path || !lies_within(*normal_root, *normal_path)) return std::nullopt;
    return normal_path;
}

std::optional<fs::path> confine_real_path(const fs::path& root, const fs::path& path) {
    std::error_code ec;
    const fs::path real_root = fs::weakly_canonical(root, ec);
    if (ec) return std::nullopt;
    return confine_real_path(root, real_root, path);
}

std::optional<fs::path> confine_real_path(const fs::path& root, const fs::path& real_root, const fs::path& path) {
    auto confined = confine_to_root(root, path);
    const auto normal_root = normal_absolute(root);
    if (!confined || !normal_root) return std::nullopt;
    const auto real_path = real_place_below(*normal_root, real_root, *confined);
    if (!real_path) return std::nullopt;
    auto normal_real_root = normal_absolute(real_root);
    auto normal_path = normal_absolute(*real_path);
    if (!normal_real_root || !normal_path || !lies_within(*normal_real_root, *normal_path)) return std::nullopt;
    return confined;
}

std::optional<fs::path> RealPlaces::of(const fs::path& path) {
    const fs::path key = without_trailing_separator(path.lexically_normal());
    {
        const std::lock_guard<std::mutex> lock(guard);
        if (const auto found = known.find(key); found != known.end()) return found->second;
    }
    std::optional<fs::path> real;
    bool exists = false;
    const fs::path parent = key.parent_path();
    struct stat info {};
    if (key.has_filename() && key.filename() != ".." && !parent.empty() && parent != key) {
        const bool looked = ::lstat(key.c_str(), &info) == 0;
        exists = looked && !S_ISLNK(info.st_mode);
        // What is not there yet is taken as written, as weakly_canonical does, and not kept.
        const bool missing = !looked && (errno == ENOENT || errno == ENOTDIR);
        if (exists || missing)
            if (const auto up = of(parent)) real = *up / key.filename();
    }
    if (!real) {
        std::error_code ec;
        fs::path resolved = fs::weakly_canonical(key, ec);
        if (ec) return std::nullopt;
        real = std::move(resolved);
        // A link is asked anew each time: the run may replace it.
        exists = ::lstat(key.c_str(), &info) == 0 && !S_ISLNK(info.st_mode);
    }
    if (exists) {
        const std::lock_guard<std::mutex> lock(guard);
        known.emplace(key, *real);
    }
    return real;
}

void RealPlaces::clear() {
    const std::lock_guard<std::mutex> lock(guard);
    known.clear();
}

}  // namespace Quillmark
