// Locating a site folder and the files that a configuration names, and bringing a picked file into a folder.
#pragma once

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

// Copies the file into the folder (created when missing) under its own name, replacing a file there, and
// returns the copy's path; a file already in place is not copied. Empty on any failure.
std::string copy_file_into_dir(const std::string& folder, const std::string& file);

// Brings a picked image into the site's images folder without ever replacing what is there: the picked
// file itself, or a file of the same name and the same bytes, is used as it is; a different file of that
// name keeps its place and the copy takes the first free name "stem-2.ext", "stem-3.ext", ... Returns
// the path of the file to refer to; empty on any failure.
std::string copy_into_images_folder(const std::string& folder, const std::string& file);

}  // namespace Quillmark
