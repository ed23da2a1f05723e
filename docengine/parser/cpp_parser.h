// Parses one C++ source file through libclang into a ParseResult. libclang stays behind this header.
#pragma once

#include "common/logger.h"
#include "docengine/model/api_model.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

struct CXTranslationUnitImpl;

namespace Quillmark {

// What every file of a run is parsed with, besides the fixed flags.
struct ParseOptions {
    std::vector<std::string> defines;              // each becomes -D<define>
    std::vector<std::string> include_dirs;         // -I, in order
    std::vector<std::string> system_include_dirs;  // -isystem, in order, before the -I folders
    // Reference pages need declarations only; a body's errors say nothing about the API.
    bool skip_function_bodies = true;
    // For a file: the precompiled header of shared include lines (SharedPreamble) that it is parsed after, or
    // "" for none; the file's own unit begins with those lines. The preamble's declarations are never walked.
    std::function<std::string(const std::string& file)> preamble_for;
};

// Shared read-only by every parse task of a run: no libclang object outlives one parse_file call.
class CppParser {
public:
    CppParser(Logger& logger, ParseOptions options) : logger(logger), options(std::move(options)) {}

    // With `unit_bytes`, also the memory the translation unit held (0 when none was built).
    ParseResult parse_file(const std::string& path, std::uint64_t* unit_bytes = nullptr) const;
    // Also documents, from the same unit, `guests`: the file's opening include, that one's, and so on. A guest
    // gets its result only when the unit proves it reads the guest as the guest's own unit would, with the
    // same preamble and no error anywhere; the others stay empty, to be parsed alone.
    ParseResult parse_file(const std::string& path, std::uint64_t* unit_bytes, const std::vector<std::string>& guests,
                           std::vector<std::optional<ParseResult>>& guest_results) const;
    // "[Parser] " + text at Detail or Info.
    void log(const std::string& text, bool detail) const;
    // The compiler arguments every file is parsed with: fixed flags, defines, system and project includes
    // (without the precompiled preamble).
    std::vector<std::string> compiler_arguments() const;
    const std::vector<std::string>& include_folders() const { return options.include_dirs; }
    // The macros that libclang defines before any file with these arguments (__linux__, __GNUC__, ...): name
    // to its text; function-like ones are left out.
    std::map<std::string, std::string> predefined_macros() const;

private:
    void document_guests(CXTranslationUnitImpl* unit, const std::string& host, const std::string& host_preamble,
                         const std::vector<std::string>& guests, std::vector<std::optional<ParseResult>>& results) const;

    Logger& logger;
    ParseOptions options;
};

// What follows every compile error: the usual cause is a missing include path or define.
inline constexpr const char* COMPILE_ERROR_HINT =
    ". Types that depend on it may show as `int`, so check build.includes, build.external, and build.defines in "
    "the .quillmark manifest.";

}  // namespace Quillmark
