// What each of a library's files is sure to include, read from the include lines of the library's own files
// without a parse, and the include lines that many files share.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace Quillmark {

// What decides where a name resolves and which conditional lines hold.
struct IncludeScanSettings {
    std::vector<std::string> include_dirs;  // -I: the library's own folders (and other libraries it names)
    std::vector<std::string> system_dirs;   // -isystem
    std::vector<std::string> defines;       // -D, as NAME or NAME=VALUE
};

// One header that a file includes for certain.
struct CertainInclude {
    // An include line that brings it in as the file's own does, from any folder: as written when a search
    // finds it ("<vector>", "<lib/core.h>"), else by its quoted whole path; empty when no line can (a header
    // beside a system header is a system header too) or should (a library file without an include guard).
    std::string line;
    std::string path;  // where it resolves
    bool system = false;  // a header of the system, not of the library
};

// For each file: the headers it includes for certain, directly or through the library's own headers, in the
// order the preprocessor meets them, each once. A header resolves as the compiler resolves it; one found
// through `system_dirs` that is neither a file of the set nor under an `include_dirs` folder is a system
// header. Each file is followed as the preprocessor would follow it from the top of its own unit: a
// conditional line holds for certain when it tests the defines, the language version, `__has_include`, a
// macro that an earlier certain line defined, or a macro named like the library's own that nothing defines;
// anything else (platform macros, what a system header may define) is unknown, and what it guards does not
// count. A header included after a `#define` or `#undef` of a reserved or configuration macro in the same
// file (NDEBUG, NOMINMAX, `_GNU_SOURCE`, ...) does not count either, nor what comes through it.
std::vector<std::vector<CertainInclude>> certain_includes(const std::vector<std::string>& files,
                                                          const IncludeScanSettings& settings);

// Include lines worth parsing once for many files, and the files (by index) that include all of them.
struct SharedIncludes {
    std::vector<std::string> lines;
    std::vector<std::size_t> holders;
};

// Up to `most` sets, each chosen among the files that no earlier set serves: the lines that most files hold
// whole, weighed by how many lines they are. A file never holds a set that names the file itself, and a set
// that fewer than two files hold is not worth it. `files` are the paths that `per_file` belongs to.
std::vector<SharedIncludes> shared_includes(const std::vector<std::string>& files,
                                            const std::vector<std::vector<CertainInclude>>& per_file,
                                            std::size_t most = 3);

}  // namespace Quillmark
