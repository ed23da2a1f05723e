// Writing whole text files with every failure reported, a full disk included, private temporary folders, and
// file digests.
#pragma once

#include <filesystem>
#include <string>

namespace Quillmark {

// Creates or replaces the file.
bool write_text_file(const std::filesystem::path& path, const std::string& text);
// Creates the file only when nothing is at the path yet; never replaces anything.
bool create_new_text_file(const std::filesystem::path& path, const std::string& text);

// A fresh folder only this user can enter, under the system's temporary folder, named prefix + random
// characters. Empty (with the reason in `error`) when it cannot be made.
std::filesystem::path make_private_temp_dir(const std::string& prefix, std::string* error = nullptr);

// SHA-256 of the file's bytes as 64 lower-case hex digits, read in 64 KiB blocks; the empty text when the
// file cannot be opened or a read fails part-way.
std::string sha256_file(const std::filesystem::path& path);

}  // namespace Quillmark
