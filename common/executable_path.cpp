/*
 * Asks Linux for the running program through the /proc/self/exe link, using the non-throwing
 * overload so that failure yields an empty path.
 */
#include "common/executable_path.h"

namespace Quillmark {

std::filesystem::path executable_path() {
    std::error_code ec;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return {};
    return exe;
}

std::filesystem::path executable_dir() {
    const std::filesystem::path exe = executable_path();
    return exe.empty() ? exe : exe.parent_path();
}

}  // namespace Quillmark
