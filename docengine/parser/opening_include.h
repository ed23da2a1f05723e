// The include line that a header's unit meets first, read from the header's text without a parse: where
// another header's whole unit may be how this one's begins.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace Quillmark {

struct OpeningInclude {
    std::string name;     // as written between the quotes or angle brackets
    bool quoted = false;  // "name", not <name>
    unsigned line = 0;    // where the include line is, from 1
};

// The include lines that `text` begins with, up to the first line besides them that can change what its
// header reads. What may stand between them: blank lines, comments, `#pragma once`, conditional lines (they
// only decide whether an include is read) and the `#define` of the guard right after its `#ifndef`.
struct OpeningIncludes {
    std::vector<OpeningInclude> includes;
    std::string guard;  // the macro of the header's `#ifndef` guard, "" for none
};
OpeningIncludes opening_includes(const std::string& text);

// The file an include resolves to as the preprocessor finds it: a quoted name beside `file` first, then in
// `folders` in their order; "" when none holds it.
std::string resolve_opening_include(const std::string& file, const OpeningInclude& include,
                                    const std::vector<std::string>& folders);

}  // namespace Quillmark
