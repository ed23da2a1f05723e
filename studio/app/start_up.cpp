/*
 * Gathers the files named on the command line into one list and puts it in the process
 * environment, so it has to run before the variable is read.
 */
#include "studio/app/start_up.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace Quillmark {

std::string dev_open_list(int argc, const char* const* argv) {
    std::string list;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg.empty() || arg[0] == '-') continue;
        std::error_code error;
        // With the error code, a path that cannot be examined is skipped instead of throwing.
        if (!std::filesystem::is_regular_file(std::filesystem::path(arg), error) || error) continue;
        if (!list.empty()) list += '\n';
        list += arg;
    }
    return list;
}

void pass_files_to_open(int argc, const char* const* argv) {
    const std::string list = dev_open_list(argc, argv);
    if (!list.empty()) setenv("QUILLMARK_DEV_OPEN", list.c_str(), 1);
}

}  // namespace Quillmark
