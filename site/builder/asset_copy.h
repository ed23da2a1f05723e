// Folder copies of the site build: files only, never a deletion.
#pragma once

#include "common/json_io.h"
#include "common/logger.h"

#include <filesystem>
#include <functional>
#include <optional>

namespace Quillmark {

// Whether a copy may write at the target; one that may not is passed over (its caller logs why).
using CopyTargetCheck = std::function<bool(const std::filesystem::path& target)>;

// Copies every regular file below source to the same place below destination, replacing files whole (a
// file is never seen half copied); links to folders are not entered. With a log, a link below source that
// leads out of it is not copied, and an error names it. With a check, only the targets it allows. -1 when
// source is not a folder, else the number of files copied. Throws std::filesystem::filesystem_error; the
// calling step reports it.
int copy_tree(const std::filesystem::path& source, const std::filesystem::path& destination,
              const PrefixedLog* links_out = nullptr, const CopyTargetCheck& allow = {});

// A `static_dirs` entry's destination below the output folder: `dest` (default `src`, default empty)
// without root and leading separators, lexically normal, without a trailing separator. May still begin with
// "..": the caller confines it. Nothing when `src` or `dest` is present but not a text.
std::optional<std::filesystem::path> static_dir_destination(const json& entry);

// Why a `static_dirs` entry is refused for a key of the wrong type, in the words of the site's other keys:
// a `src` that is not a text, or a `dest` that is not a text beside a non-empty `src`. Nothing otherwise
// (an entry without `src` is passed over by its caller).
std::optional<std::string> static_dir_type_refusal(const json& entry);

}  // namespace Quillmark
