// Whole-file writes that either put every byte in place or leave what was there untouched.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

namespace Quillmark {

// Writes the bytes to a temporary file beside the target, flushes and checks it, then renames it over
// the target, which keeps its owner and permissions; a target that is a symbolic link is written through
// the link, and one that this process may not write is refused.
// On any failure the target is left byte for byte as it was, the temporary file is removed and the
// result is false, with the cause in `error` when given. No folder is created. Temporary files of the target
// that an earlier save left behind go first, once the process that made them is gone.
bool replace_file(const std::filesystem::path& path, const std::string& bytes, std::error_code* error = nullptr);

// The same, for a file that must not exist yet: false, with nothing changed, when anything is at the path.
bool create_file(const std::filesystem::path& path, const std::string& bytes, std::error_code* error = nullptr);

// A failed write's cause as the configurator's messages say it after "Couldn't write <file>: ".
std::string write_failure_reason(const std::error_code& cause);

// Removes the temporary files that saves of the path left when killed before their rename, once the process
// that made each is gone; opening a configuration calls it, as every save does.
void remove_abandoned_saves(const std::filesystem::path& path);

// The file's bytes, or nothing when it cannot be opened or read.
std::optional<std::string> read_file_bytes(const std::filesystem::path& path);

}  // namespace Quillmark
