// Confinement of paths that come from configurations, manifests or Markdown to the folder they belong to.
#pragma once

#include <filesystem>
#include <optional>

namespace Quillmark {

// The path made absolute (against the current folder) and lexically normal, when it lies in the root or
// below it; nothing when ".." or an absolute path leads out. No file-system access beyond the current folder.
std::optional<std::filesystem::path> confine_to_root(const std::filesystem::path& root,
                                                     const std::filesystem::path& path);

// confine_to_root, and also the real location (links resolved as far as the path exists) must stay inside
// the real location of the root, so a link inside the root that points out is refused too.
std::optional<std::filesystem::path> confine_real_path(const std::filesystem::path& root,
                                                       const std::filesystem::path& path);
// The same for a root whose real location the caller has resolved already (many paths below one root).
std::optional<std::filesystem::path> confine_real_path(const std::filesystem::path& root,
                                                       const std::filesystem::path& real_root,
                                                       const std::filesystem::path& path);

}  // namespace Quillmark
