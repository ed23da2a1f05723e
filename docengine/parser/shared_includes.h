// Which include lines to parse once for many files: a tree of precompiled preambles, each one the lines of
// the one it extends and some more.
#pragma once

#include "docengine/parser/include_scan.h"

#include <cstddef>
#include <string>
#include <vector>

namespace Quillmark {

struct SharedIncludes {
    static constexpr std::size_t NONE = static_cast<std::size_t>(-1);

    std::vector<std::string> lines;  // every line, those of `base` first
    std::size_t base = NONE;         // the set this one extends: its preamble is loaded before these lines
    std::vector<std::size_t> holders;  // the files (by index) that load this set: the largest set they hold
};

// Up to `most` sets, a base always before the sets that extend it. A file holds a set when its own list starts
// with the set's lines, in that order, and it is not among them: the preamble is then
// what the file's unit would read first anyway. Greedily, each new set (a set so far, or nothing, and the
// next lines of its holders' lists) is the one that saves the most lines over what its holders would load
// without it, and it must save at least twice the lines it parses itself.
std::vector<SharedIncludes> shared_includes(const std::vector<FileIncludes>& per_file, std::size_t most = 16);

}  // namespace Quillmark
