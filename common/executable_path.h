// The running executable's own folder, where installed assets are looked up.
#pragma once

#include <filesystem>

namespace Quillmark {

// The running executable's file and its folder; empty when the path cannot be obtained.
std::filesystem::path executable_path();
std::filesystem::path executable_dir();

}  // namespace Quillmark
