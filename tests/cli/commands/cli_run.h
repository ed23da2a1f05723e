// Runs the built quillmark-cli for the end-to-end tests.
#pragma once

#include "tests/support/test_support.h"

#include <string>
#include <vector>

inline testsupport::RunResult run_cli(const std::vector<std::string>& args, testsupport::RunOptions options = {}) {
    std::vector<std::string> argv{testsupport::built_program("quillmark-cli")};
    // The program's path stays first, with the arguments following in the order given.
    argv.insert(argv.end(), args.begin(), args.end());
    return testsupport::run_program(argv, options);
}

// Inline, so that several test sources can include this header without defining these strings more
// than once.
inline const std::string RED = "\x1b[31m";
inline const std::string RESET = "\x1b[0m";
inline const std::string BANNER = "\x1b[36m\x1b[1mQuillmark-CLI " QUILLMARK_VERSION " - Documentation Generator\x1b[0m\n";
