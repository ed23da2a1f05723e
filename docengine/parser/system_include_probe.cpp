/*
 * Learns the system include directories by running a compiler driver in verbose mode and cutting
 * the search list out of what it prints. The commands go through a runner that the caller may
 * supply, so the choice of driver and the reading of its output do not depend on a real compiler.
 */
#include "docengine/parser/system_include_probe.h"

#include "common/process_runner.h"

namespace Quillmark {

namespace {

constexpr const char* SEARCH_START = "#include <...> search starts here:";
constexpr const char* SEARCH_END = "End of search list.";

std::string run_driver(const ProbeRunner& run, const std::string& driver, int& status) {
    // The null device as input: the driver compiles an empty unit and prints its search list.
    std::vector<std::string> lines;
    status = run({driver, "-v", "-x", "c++", "-fsyntax-only", "/dev/null"}, lines);
    std::string text;
    for (const auto& line : lines) text += line + "\n";
    return text;
}

}  // namespace

std::vector<std::string> detect_system_include_paths() { return detect_system_include_paths(run_command_line); }

std::vector<std::string> detect_system_include_paths(const ProbeRunner& run) {
    int status = -1;
    std::string output = run_driver(run, "clang", status);
    // clang must both succeed and print a list, else g++ is asked. The status of g++ is not
    // tested: output without a list simply parses to no directories.
    if (status != 0 || output.find("#include <...>") == std::string::npos) output = run_driver(run, "g++", status);
    return parse_include_search_list(output);
}

std::vector<std::string> parse_include_search_list(const std::string& output) {
    std::vector<std::string> directories;
    const std::size_t start = output.find(SEARCH_START);
    if (start == std::string::npos) return directories;
    const std::size_t body = start + std::string(SEARCH_START).size();
    const std::size_t end = output.find(SEARCH_END, body);
    // Both markers are required, so output that breaks off in the middle gives nothing rather than
    // part of the list.
    if (end == std::string::npos) return directories;

    const std::string list = output.substr(body, end - body);
    std::size_t from = 0;
    while (from <= list.size()) {
        std::size_t to = list.find('\n', from);
        if (to == std::string::npos) to = list.size();
        std::string line = list.substr(from, to - from);
        // Stepping past the newline also ends the loop: after the last line this exceeds the
        // list's size.
        from = to + 1;
        const std::size_t first = line.find_first_not_of(" \t");
        if (first == std::string::npos) continue;
        const std::size_t last = line.find_last_not_of(" \t\r\n");
        if (last == std::string::npos || last < first) continue;
        line = line.substr(first, last - first + 1);
        if (line.find("(framework directory)") != std::string::npos) continue;
        directories.push_back(line);
    }
    return directories;
}

}  // namespace Quillmark
