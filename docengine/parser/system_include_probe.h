// The compiler driver's system include directories, learnt from its verbose search list.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace Quillmark {

// Runs one command (argument vector, no shell) and appends its merged output lines; returns the exit
// status, or -1 when the program cannot be started.
using ProbeRunner = std::function<int(const std::vector<std::string>&, std::vector<std::string>&)>;

// Asks clang, else g++, to compile an empty C++ file verbosely; empty when neither gives a search list.
std::vector<std::string> detect_system_include_paths();
std::vector<std::string> detect_system_include_paths(const ProbeRunner& run);

// The directories between "#include <...> search starts here:" and "End of search list.", trimmed,
// framework directories left out.
std::vector<std::string> parse_include_search_list(const std::string& output);

}  // namespace Quillmark
