// The starter site: two empty folders and a .quillmark-site the site builder can build at once.
#pragma once

#include <filesystem>
#include <string>

namespace Quillmark {

// Refuses to touch a folder that already holds a .quillmark-site.
bool scaffold_site(const std::filesystem::path& folder, const std::string& title, std::string* error = nullptr);

}  // namespace Quillmark
