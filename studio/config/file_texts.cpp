/*
 * Words a write error so that it fits inside a sentence, and reads a file's bytes unchanged
 * through a binary stream.
 */
#include "studio/config/file_texts.h"

#include <fstream>
#include <iterator>

namespace fs = std::filesystem;

namespace Quillmark {

std::string write_failure_reason(const std::error_code& cause) {
    // An empty error code gets the same wording as a permission error.
    if (!cause || cause == std::errc::permission_denied || cause == std::errc::operation_not_permitted)
        return "the file or its folder is not writable";
    std::string text = cause.message();  // "No space left on device", said within a sentence
    if (!text.empty() && text[0] >= 'A' && text[0] <= 'Z') text[0] = static_cast<char>(text[0] - 'A' + 'a');
    return text;
}

std::optional<std::string> read_file_bytes(const fs::path& path) {
    std::error_code ec;
    // Opening a directory as a stream can succeed on Linux, so it is ruled out first. An empty
    // file still yields an empty string, distinct from no result.
    if (fs::is_directory(path, ec)) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in.is_open()) return std::nullopt;
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return std::nullopt;
    return bytes;
}

}  // namespace Quillmark
