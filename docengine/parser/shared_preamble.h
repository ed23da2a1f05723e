// Headers that many files of a run include, parsed once and saved as a precompiled header that each of those
// files' parses loads instead of parsing them again.
#pragma once

#include "common/logger.h"
#include "docengine/parser/cpp_parser.h"

#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace Quillmark {

class SharedPreamble {
public:
    // Parses the include `lines` ("<vector>", "\"/abs/lib/common.h\"") with the parser's arguments, after the
    // `base` preamble when there is one, and saves the result in a private temporary folder; a preamble with
    // a base needs that base. The lines end before the first whose headers have errors, so that each file
    // that includes it still reports them. Null, with a Detail line saying why, when nothing is left or
    // libclang cannot save the unit.
    static std::unique_ptr<SharedPreamble> build(const CppParser& parser, std::vector<std::string> lines, Logger& logger,
                                                 const SharedPreamble* base = nullptr);
    ~SharedPreamble();
    SharedPreamble(const SharedPreamble&) = delete;
    SharedPreamble& operator=(const SharedPreamble&) = delete;

    // The precompiled header, for "-include-pch".
    const std::string& file() const { return pch; }
    // The include lines it holds, its base's first.
    const std::vector<std::string>& lines() const { return included; }
    // Every file it holds, by normalised path: a file among them cannot be parsed after it, since its own
    // declarations would be the preamble's.
    bool holds_file(const std::string& path) const;

private:
    SharedPreamble() = default;

    std::filesystem::path folder;
    std::string pch;
    std::vector<std::string> included;
    std::set<std::string> files;
};

// The normalised form of a path that `SharedPreamble::holds_file` compares.
std::string preamble_path_key(const std::string& path);

}  // namespace Quillmark
