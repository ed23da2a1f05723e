// Locating a site folder and the files that a configuration names, and bringing a picked file into a folder.
#pragma once

#include <optional>
#include <string>

namespace Quillmark {

// The target relative to the base (both lexically normal), with "/" separators; the normal target itself
// when no relative form exists.
std::string relative_to_base(const std::string& base_folder, const std::string& target);

// The folder itself or the nearest parent that holds an entry named .quillmark-site; the folder itself
// when none does.
std::string find_site_dir_above(const std::string& folder);

// The existing entry that a site-relative reference ("/images/logo.svg") names, lexically normal; empty
// when the reference is empty or nothing exists there.
std::string resolve_site_asset(const std::string& site_folder, const std::string& reference);

// resolve_site_asset against the site that holds the project folder, else against the folder itself.
std::string resolve_project_asset(const std::string& project_folder, const std::string& reference);

// The path that a site-relative reference names ("/policies/privacy.md"; leading slashes dropped),
// absolute and lexically normal, when it stays inside the site folder with links followed as far as they
// exist; nothing when it leads out. The empty text for an empty reference. The file need not exist.
std::optional<std::string> site_path_inside(const std::string& site_folder, const std::string& reference);

// Copies the file into the folder (created when missing) and returns the copy's path. It keeps its own
// name unless a different file holds that name: then the first free name of the form "logo-2.png",
// "logo-3.png", ... A file there that is the source itself, or holds the same bytes, is used as it is.
// Nothing that exists is overwritten. Empty on any failure.
std::string copy_file_into_dir(const std::string& folder, const std::string& file);

}  // namespace Quillmark
