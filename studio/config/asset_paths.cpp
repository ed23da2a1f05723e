#include "studio/config/asset_paths.h"

#include <filesystem>
#include <optional>

#include "studio/config/file_replace.h"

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

std::string copy_file_into_dir(const std::string& folder, const std::string& file) {
    const fs::path source(file);
    const fs::path target = fs::path(folder) / source.filename();
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) return {};
    bool present = fs::exists(target, ec);
    if (ec) return {};
    if (present && fs::equivalent(source, target, ec)) return target.string();
    if (ec) return {};
    fs::copy_file(source, target, fs::copy_options::overwrite_existing, ec);
    if (ec) return {};
    return target.string();
}

}  // namespace Quillmark

namespace Quillmark {
namespace {

// Whether the target already holds the picked image: the same file, or a regular file with its bytes.
// Nothing when the target's state cannot be read.
std::optional<bool> holds_same_image(const fs::path& source, const fs::path& target) {
    std::error_code ec;
    if (fs::equivalent(source, target, ec)) return true;
    if (ec) return std::nullopt;
    if (!fs::is_regular_file(target, ec)) return ec ? std::nullopt : std::optional<bool>(false);
    const std::optional<std::string> mine = read_file_bytes(source), theirs = read_file_bytes(target);
    if (!mine || !theirs) return std::nullopt;
    return *mine == *theirs;
}

}  // namespace

std::string copy_into_images_folder(const std::string& folder, const std::string& file) {
    const fs::path source(file);
    const std::string stem = source.stem().string(), extension = source.extension().string();
    std::error_code ec;
    if (!fs::is_regular_file(source, ec)) return {};
    fs::create_directories(folder, ec);
    if (ec) return {};
    for (int n = 1; n <= 999; ++n) {
        const fs::path target =
            fs::path(folder) / (n == 1 ? source.filename().string() : stem + "-" + std::to_string(n) + extension);
        const fs::file_status status = fs::symlink_status(target, ec);
        if (ec && status.type() != fs::file_type::not_found) return {};
        if (fs::exists(status)) {
            const std::optional<bool> same = holds_same_image(source, target);
            if (!same) return {};
            if (*same) return target.string();
            continue;
        }
        fs::copy_file(source, target, fs::copy_options::none, ec);
        return ec ? std::string() : target.string();
    }
    return {};
}

}  // namespace Quillmark
