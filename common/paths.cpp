#include "common/paths.h"

#include <algorithm>

namespace fs = std::filesystem;

namespace Quillmark {

namespace {

std::optional<fs::path> normal_absolute(const fs::path& path) {
    std::error_code ec;
    fs::path absolute = fs::absolute(path, ec);
    if (ec) return std::nullopt;
    absolute = absolute.lexically_normal();
    // A trailing separator leaves an empty last element that would never match an element of the other path.
    while (!absolute.has_filename() && absolute.has_relative_path()) absolute = absolute.parent_path();
    return absolute;
}

bool lies_within(const fs::path& root, const fs::path& path) {
    auto [root_end, path_end] = std::mismatch(root.begin(), root.end(), path.begin(), path.end());
    (void)path_end;
    return root_end == root.end();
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
