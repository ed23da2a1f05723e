// The running executable's own folder, where installed assets are looked up.
#pragma once

#include <filesystem>

namespace Quillmark {

// Empty when the path of the running executable cannot be obtained.
std::filesystem::path executable_dir();

}  // namespace Quillmark
