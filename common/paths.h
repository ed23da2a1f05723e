// Confinement of paths that come from configurations, manifests or Markdown to the folder they belong to.
#pragma once

#include <filesystem>
#include <map>
#include <mutex>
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

// The real places of entries (links resolved as far as they exist) during one run, which takes the folders
// as they stand when first asked: an entry that is no link lies in its folder's real place, so each folder
// of a path is looked at once for every entry below it, and only a link is resolved each time. Safe on any
// thread.
class RealPlaces {
public:
    std::optional<std::filesystem::path> of(const std::filesystem::path& path);
    void clear();

private:
    std::mutex guard;
    std::map<std::filesystem::path, std::filesystem::path> known;
};

}  // namespace Quillmark
