// Writing whole text files with every failure reported, a full disk included.
#pragma once

#include <filesystem>
#include <string>

namespace Quillmark {

// Creates or replaces the file.
bool write_text_file(const std::filesystem::path& path, const std::string& text);
// Creates the file only when nothing is at the path yet; never replaces anything.
bool create_new_text_file(const std::filesystem::path& path, const std::string& text);

}  // namespace Quillmark
