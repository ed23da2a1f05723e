#include "common/project_config.h"

#include <filesystem>

namespace fs = std::filesystem;

namespace Quillmark {

std::string resolve_config_relative(const std::string& config_path, const std::string& path) {
    if (path.empty()) return {};
    fs::path p(path);
    if (p.is_absolute()) return path;
    if (!config_path.empty()) return (fs::path(config_path).parent_path() / p).string();
    std::error_code ec;
    fs::path absolute = fs::absolute(p, ec);
    return ec ? path : absolute.string();
}

std::string resolve_include_dir(const std::string& config_path, const std::string& path) {
    std::string resolved = resolve_config_relative(config_path, path);
    if (resolved.empty()) return resolved;
    std::error_code ec;
    if (fs::is_regular_file(resolved, ec)) return fs::path(resolved).parent_path().string();
    return resolved;
}

}  // namespace Quillmark
