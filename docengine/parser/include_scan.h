// What each of a library's files is sure to include, read from the include lines of the library's own files
// without a parse, and the include lines that many files share.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace Quillmark {

// What decides where a name resolves and which conditional lines hold.
struct IncludeScanSettings {
    std::vector<std::string> include_dirs;  // -I: the library's own folders (and other libraries it names)
    std::vector<std::string> system_dirs;   // -isystem
    std::vector<std::string> defines;       // -D, as NAME or NAME=VALUE
    std::map<std::string, std::string> predefined;  // what the compiler defines before any file
};

// One header that a file's unit reads for certain.
struct CertainInclude {
    // An include line that brings it in as the file's own does, from any folder: as written when a search
    // finds it ("<vector>", "<lib/core.h>"), else by its quoted whole path; empty when no line can (a header
    // beside a system header is a system header too) or should (a library file without an include guard).
    std::string line;
    std::string path;  // where it resolves
    bool system = false;  // a header of the system, not of the library

    bool operator==(const CertainInclude&) const = default;
};

// What one file of the set includes for certain.
struct FileIncludes {
    std::string path;  // the file, normalised as `CertainInclude::path` is
    std::vector<CertainInclude> includes;
};

// For each file: the headers that its unit reads first, before anything but include lines, each listed where
// its inclusion is complete (so what a header includes comes before the header), each once. Including them
// in that order is how the unit begins. A header resolves as the compiler resolves it; one found through
// `system_dirs` that is neither a file of the set nor under an `include_dirs` folder is a system header.
// Each file is followed as the preprocessor would follow it from the top of its own unit: a conditional line
// holds for certain when it tests the defines, the compiler's own macros (a platform or compiler that it
// does not name is not this one: `_WIN32` is undefined on Linux), `__has_include`, a macro that an earlier
// certain line defined, or a macro named like the library's own that nothing defines; anything else (what
// a system header may define) is unknown. The list of a file ends where its unit
// meets code, a `#define` or `#undef`, or an include line of unknown condition; inside a header that it
// lists whole, those only end the listing of that header's own includes. It ends too before the first
// header that, read before the unit begins, could change what the unit meets earlier outside the listed
// headers: a macro tested there and set by a listed header (an -inl header whose include of its class
// header hides behind a macro that the class header's includes define), a header entered there, code, a
// pragma, a computed include, or the order of system headers.
std::vector<FileIncludes> certain_includes(const std::vector<std::string>& files, const IncludeScanSettings& settings);

}  // namespace Quillmark
