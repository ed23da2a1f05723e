#include "common/paths.h"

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

}  // namespace

std::optional<fs::path> confine_to_root(const fs::path& root, const fs::path& path) {
    if (root.empty() || path.empty()) return std::nullopt;
    auto normal_root = normal_absolute(root);
    auto normal_path = normal_absolute(path);
    if (!normal_root || !normal_path || !lies_within(*normal_root, *normal_path)) return std::nullopt;
    return normal_path;
}

std::optional<fs::path> confine_real_path(const fs::path& root, const fs::path& path) {
    auto confined = confine_to_root(root, path);
    if (!confined) return std::nullopt;
    std::error_code ec;
    fs::path real_root = fs::weakly_canonical(root, ec);
    if (ec) return std::nullopt;
    fs::path real_path = fs::weakly_canonical(*confined, ec);
    if (ec) return std::nullopt;
    auto normal_root = normal_absolute(real_root);
    auto normal_path = normal_absolute(real_path);
    if (!normal_root || !normal_path || !lies_within(*normal_root, *normal_path)) return std::nullopt;
    return confined;
}

}  // namespace Quillmark
