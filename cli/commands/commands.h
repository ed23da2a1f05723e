// The command handlers of quillmark-cli, the banner and the usage text.
#pragma once

#include <string>
#include <vector>

namespace Quillmark {

inline constexpr const char* QUILLMARK_CLI_VERSION = QUILLMARK_VERSION;  // from project() in CMakeLists.txt

bool cmd_create(const std::vector<std::string>& args);
bool cmd_build(const std::vector<std::string>& args);
bool cmd_versions(const std::vector<std::string>& args);
bool cmd_site(const std::vector<std::string>& args);
bool cmd_site_init(const std::vector<std::string>& args);
bool cmd_site_build(const std::vector<std::string>& args);

void print_banner();
void print_usage();

// The red error line and the handler's one-line usage, both on standard error; always false.
bool usage_error(const std::string& error_line, const std::string& usage_line);

// The whole program: dispatch on the command word and the exit code.
int run_cli(int argc, char** argv);

}  // namespace Quillmark
