// Topic publishing helpers.
#pragma once

#include <string>

namespace Quillmark {

// Letters, digits, '.', '_' and '-', not starting with a dot: safe as a file name in the output folder.
bool is_plain_file_name(const std::string& name);

}  // namespace Quillmark
