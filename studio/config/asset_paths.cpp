/*
 * Turns the references that configurations hold into paths on disk, and brings picked files into a
 * folder without overwriting. Project references first climb to the site root and then resolve
 * like site ones. Leading slashes are dropped before joining, because joining an absolute path
 * would discard the site folder. One lookup demands an existing entry, while the confined one
 * accepts a missing file but not a path that leads out. Existence checks look at a link itself, so
 * a link with a missing target counts as existing.
 */
#include "studio/config/asset_paths.h"

#include "common/paths.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>

namespace fs = std::filesystem;

namespace Quillmark {

std::string relative_to_base(const std::string& base_folder, const std::string& target) {
    const fs::path normal_target = fs::path(target).lexically_normal();
    fs::path relative = normal_target.lexically_relative(fs::path(base_folder).lexically_normal());
    return (relative.empty() ? normal_target : relative).generic_string();
}

std::string find_site_dir_above(const std::string& folder) {
    std::error_code ec;
    for (fs::path dir(folder);; dir = dir.parent_path()) {
        if (fs::exists(fs::symlink_status(dir / ".quillmark-site", ec))) return dir.string();
        // A root is its own parent and a one-part relative path has an empty one; either ends the
        // climb, and the starting folder is returned.
        if (dir.parent_path() == dir || dir.parent_path().empty()) return folder;
    }
}

std::string resolve_site_asset(const std::string& site_folder, const std::string& reference) {
    std::size_t start = reference.find_first_not_of('/');
    if (start == std::string::npos) return {};
    const fs::path joined = fs::path(site_folder) / reference.substr(start);
    std::error_code ec;
    if (!fs::exists(fs::symlink_status(joined, ec))) return {};
    return joined.lexically_normal().string();
}

std::string resolve_project_asset(const std::string& project_folder, const std::string& reference) {
    return resolve_site_asset(find_site_dir_above(project_folder), reference);
}

std::optional<std::string> site_path_inside(const std::string& site_folder, const std::string& reference) {
    const std::size_t start = reference.find_first_not_of('/');
    if (start == std::string::npos) return std::string();
    const std::optional<fs::path> inside =
        confine_real_path(site_folder, fs::path(site_folder) / reference.substr(start));
    if (!inside) return std::nullopt;
    return inside->string();
}

namespace {

bool same_bytes(const fs::path& a, const fs::path& b) {
    std::error_code ec;
    // Sizes are compared first, so files of different length are told apart without being read.
    if (!fs::is_regular_file(b, ec) || fs::file_size(a, ec) != fs::file_size(b, ec) || ec) return false;
    std::ifstream first(a, std::ios::binary), second(b, std::ios::binary);
    if (!first || !second) return false;
    return std::equal(std::istreambuf_iterator<char>(first), std::istreambuf_iterator<char>(),
                      std::istreambuf_iterator<char>(second), std::istreambuf_iterator<char>());
}

}  // namespace

std::string copy_file_into_dir(const std::string& folder, const std::string& file) {
    const fs::path source(file);
    std::error_code ec;
    if (!fs::is_regular_file(source, ec)) return {};
    fs::create_directories(folder, ec);
    if (ec) return {};
    const fs::path name = source.filename();
    const std::string stem = name.stem().string(), extension = name.extension().string();
    // The first try is the file's own name, then "logo-2.png" up to "logo-1000.png"; if all are
    // taken by other files, the result is empty.
    for (int n = 1; n <= 1000; ++n) {
        const fs::path target =
            fs::path(folder) / (n == 1 ? name.string() : stem + "-" + std::to_string(n) + extension);
        const fs::file_type type = fs::symlink_status(target, ec).type();
        if (type == fs::file_type::none) return {};  // could not be looked at
        if (type != fs::file_type::not_found) {
            // Picking the same file again reuses the earlier copy instead of adding a numbered
            // one.
            if (fs::equivalent(source, target, ec) || same_bytes(source, target)) return target.string();
            continue;  // another file's name: never written over
        }
        // With no copy option set, the copy fails if the target has appeared since the look above,
        // so that file is kept.
        if (!fs::copy_file(source, target, fs::copy_options::none, ec)) return {};
        return target.string();
    }
    return {};
}

}  // namespace Quillmark
