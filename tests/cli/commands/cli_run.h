// Runs the built quillmark-cli for the end-to-end tests.
#pragma once

#include "tests/support/test_support.h"

#include <string>
#include <vector>

inline testsupport::RunResult run_cli(const std::vector<std::string>& args, testsupport::RunOptions options = {}) {
    std::vector<std::string> argv{testsupport::built_program("quillmark-cli")};
    argv.insert(argv.end(), args.begin(), args.end());
    return testsupport::run_program(argv, options);
}

inline const std::string kRed = "\x1b[31m";
inline const std::string kReset = "\x1b[0m";
inline const std::string kBanner = "\x1b[36m\x1b[1mQuillmark-CLI 3.2.0 - Documentation Generator\x1b[0m\n";
