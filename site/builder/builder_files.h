// Small file-system questions the builder's steps share.
#pragma once

#include <filesystem>

namespace Quillmark {

// The comment that heads every runtime stylesheet and script; valid in both.
extern const char* const RUNTIME_BANNER;

// The list, in the output folder, of every file and link the last finished run wrote there.
inline constexpr const char* WRITTEN_LIST = ".quillmark-written";
// The record, in the output folder, of the version folders the last finished run wrote there and how it
// left their files (site/builder/batch_records.h); never listed, never published as a page.
inline constexpr const char* BATCH_RECORD = ".quillmark-batches";

// Whether anything (a file, a folder, a link, even a dangling one) is at the path.
inline bool entry_exists(const std::filesystem::path& path) {
    std::error_code error;
    const auto type = std::filesystem::symlink_status(path, error).type();
    return type != std::filesystem::file_type::not_found && type != std::filesystem::file_type::none;
}

}  // namespace Quillmark
