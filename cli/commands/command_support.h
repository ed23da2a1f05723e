// What the command handlers share: splitting flags from positional arguments, and path queries.
#pragma once

#include <set>
#include <string>
#include <vector>

namespace Quillmark {

struct CommandArgs {
    std::set<std::string> flags;
    std::vector<std::string> positional;

    bool has(const std::string& flag) const { return flags.count(flag) != 0; }
    std::string at(std::size_t i) const { return i < positional.size() ? positional[i] : std::string(); }
};

// Known flags count only as whole arguments; an empty argument fills no slot.
CommandArgs split_args(const std::vector<std::string>& args, const std::set<std::string>& known_flags);

enum class PathState { Missing, Present, Unknown };
// Whether anything is at the path; Unknown (with the system's text) when the query itself fails.
PathState path_state(const std::string& path, std::string* error = nullptr);

// The platform's full-path operation: joined to the working folder, "." and ".." folded; empty stays empty.
std::string full_path(const std::string& path);

}  // namespace Quillmark
