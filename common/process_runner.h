// Starts an external program with an argument vector (no shell) and collects its merged output lines.
#pragma once

#include <string>
#include <vector>

namespace Quillmark {

// argv[0] is looked up on PATH; every element reaches the program unchanged. Standard error is merged
// into standard output, standard input is /dev/null. Returns the exit status, or -1 when the program
// cannot be started (then no line is appended).
int run_command_line(const std::vector<std::string>& argv, std::vector<std::string>& lines);

// Splits output at line feeds: a CR before a LF is dropped, a final unterminated piece counts when non-empty.
void split_output_lines(const std::string& text, std::vector<std::string>& lines);

// The non-empty output lines joined by one blank: how a program's complaint is quoted in a message.
std::string join_output_lines(const std::vector<std::string>& lines);

}  // namespace Quillmark
