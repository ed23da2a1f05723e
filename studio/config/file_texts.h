// The configurator's side of its files: a file's bytes read whole, and a failed save's cause in the words of
// its messages. The saves themselves are common/files' replace_file_through_link and create_file_through_link.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

namespace Quillmark {

// A failed write's cause as the configurator's messages say it after "Couldn't write <file>: ".
std::string write_failure_reason(const std::error_code& cause);

// The file's bytes, or nothing when it cannot be opened or read.
std::optional<std::string> read_file_bytes(const std::filesystem::path& path);

}  // namespace Quillmark
