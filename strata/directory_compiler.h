// Compiles every layout file below a folder into one target layer of a layout document.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace Strata {

class LayoutDocument;

struct LayoutFile {
    std::filesystem::path path;
    std::string text;
};

// Lists, builds and resolves the bases and inheritance of the folder's layout files into the root's
// child layer of that name (created when the folder holds a file), or into the root for an empty name.
// Reports problems through strata_log only. A document without a root gets one first.
void compile_directory(LayoutDocument& document, const std::filesystem::path& folder, const std::string& target_name);

// The ".sta" files below the folder, not beginning with "_", each read whole; unsorted. Folders that
// cannot be listed are reported and skipped, and a folder reached twice (through links) is listed once.
// A file that cannot be opened counts as empty; one that fails while being read is reported and left out.
std::vector<LayoutFile> list_layout_files(const std::filesystem::path& folder);

// The file's text; an empty text, with a message through strata_log, when it cannot be read.
std::string read_file(const std::filesystem::path& path);

// Element by element: a run of separators counts as one and orders before every other character;
// other characters compare by byte value, case-sensitively.
bool layout_path_less(const std::filesystem::path& a, const std::filesystem::path& b);

}  // namespace Strata
