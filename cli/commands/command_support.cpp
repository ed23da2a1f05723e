/*
 * Sorts raw arguments into flags and positionals and answers path questions through error codes,
 * so a failing file system query comes back as a value and not as an exception.
 */
#include "cli/commands/command_support.h"

#include <filesystem>

namespace fs = std::filesystem;

namespace Quillmark {

CommandArgs split_args(const std::vector<std::string>& args, const std::set<std::string>& known_flags) {
    CommandArgs out;
    for (const auto& arg : args) {
        if (known_flags.count(arg))
            out.flags.insert(arg);
        else if (!arg.empty())
            out.positional.push_back(arg);
    }
    return out;
}

PathState path_state(const std::string& path, std::string* error) {
    if (path.empty()) return PathState::Missing;
    std::error_code ec;
    fs::file_status status = fs::status(path, ec);  // follows links, like the existence test
    // Tested before the error code, because the library may set one for a missing file too, and
    // that must not be taken for a failed query.
    if (status.type() == fs::file_type::not_found) return PathState::Missing;
    if (ec || status.type() == fs::file_type::none) {
        if (error) *error = ec.message();
        return PathState::Unknown;
    }
    return PathState::Present;
}

std::string full_path(const std::string& path) {
    if (path.empty()) return {};
    std::error_code ec;
    fs::path absolute = fs::absolute(path, ec);
    if (ec) return path;
    return absolute.lexically_normal().string();
}

}  // namespace Quillmark
