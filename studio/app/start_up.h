// What quillmark's main hands on to the builder: the configuration files named on its command line.
#pragma once

#include <string>

namespace Quillmark {

// The arguments after the program name that name existing regular files (links followed), in order,
// joined by line feeds; empty ones and those starting with "-" are skipped, as is anything else.
std::string dev_open_list(int argc, const char* const* argv);

// Sets QUILLMARK_DEV_OPEN to the list when it is not empty; an empty list keeps an inherited value.
void pass_files_to_open(int argc, const char* const* argv);

}  // namespace Quillmark
