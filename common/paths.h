// Confinement of paths that come from configurations, manifests or Markdown to the folder they belong to,
// and the lexical tests it is made of.
#pragma once

#include <filesystem>
#include <map>
#include <mutex>
#include <optional>

namespace Quillmark {

// Whether `path` is `root` or lies below it, element by element as the paths are written: both lexically
// normal and in the same form (both absolute, or both relative to one folder). Nothing is looked up on
// disk, so where a link leads is the caller's question (confine_real_path asks it). A trailing separator
// counts for nothing ("/a/" holds "/a/b"); an empty path is the current folder, as "." is, so an empty or
// "." root holds every relative path that does not climb with ".." and no absolute one. A relative path
// never lies within an absolute root, nor the other way round.
bool lies_within(const std::filesystem::path& root, const std::filesystem::path& path);

// Whether a relative name, joined to any folder, names that folder or something inside it whatever links
// lie on the way: it has no root and no ".." element at all, not even one that a lexical fold would
// cancel. The empty name is the folder itself.
bool name_stays_inside(const std::filesystem::path& name);

// The path without the empty last element that a trailing separator leaves ("a/b/" is "a/b"), so that
// it compares equal to the same place written without one; a root ("/") stays as it is.
std::filesystem::path without_trailing_separator(std::filesystem::path path);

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
