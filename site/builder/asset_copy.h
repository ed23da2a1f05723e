// Folder copies of the site build: files only, never a deletion.
#pragma once

#include "common/json_io.h"
#include "common/logger.h"

#include <filesystem>
#include <optional>

namespace Quillmark {

// Copies every regular file below source to the same place below destination, replacing files; links to
// folders are not entered. -1 when source is not a folder, else the number of files copied. Throws
// std::filesystem::filesystem_error; the calling step reports it. With a log, a link below source that leads
// out of it is not copied, and an error names it.
int copy_tree(const std::filesystem::path& source, const std::filesystem::path& destination,
              const PrefixedLog* links_out = nullptr);

// A `static_dirs` entry's destination below the output folder: `dest` (default `src`, default empty)
// without root and leading separators, lexically normal, without a trailing separator. May still begin with
// "..": the caller confines it. Nothing when `src` or `dest` is present but not a text.
std::optional<std::filesystem::path> static_dir_destination(const json& entry);

}  // namespace Quillmark
