// Parses one C++ source file through libclang into a ParseResult. libclang stays behind this header.
#pragma once

#include "common/logger.h"
#include "docengine/model/api_model.h"
#include "docengine/parser/unit_plan.h"

#include <map>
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
};

// Shared read-only by every parse task of a run: no libclang object outlives one parse_file call.
class CppParser {
public:
    CppParser(Logger& logger, ParseOptions options) : logger(logger), options(std::move(options)) {}

    // The file in a unit of its own: the plain road.
    ParseResult parse_file(const std::string& path) const { return parse_unit(path, {}).result; }
    // The file's unit as `plan` says: after its preamble, and documenting its guests too. A guest gets its
    // result only when the unit proves it reads the guest as the guest's own unit would, with the same
    // preamble and no error anywhere; the others stay empty, to be parsed alone.
    UnitResult parse_unit(const std::string& path, const UnitPlan& plan) const;
    // "[Parser] " + text at Detail or Info.
    void log(const std::string& text, bool detail) const;
    // The compiler arguments every file is parsed with: fixed flags, defines, system and project includes
    // (without the precompiled preamble).
    std::vector<std::string> compiler_arguments() const;
    const ParseOptions& settings() const { return options; }
    // The macros that libclang defines before any file with these arguments (__linux__, __GNUC__, ...): name
    // to its text; function-like ones are left out.
    std::map<std::string, std::string> predefined_macros() const;

private:
    void document_guests(CXTranslationUnitImpl* unit, const std::string& host, const UnitPlan& plan,
                         std::vector<std::optional<ParseResult>>& results) const;

    Logger& logger;
    ParseOptions options;
};

// What follows every compile error: the usual cause is a missing include path or define.
inline constexpr const char* COMPILE_ERROR_HINT =
    ". Types that depend on it may show as `int`, so check build.includes, build.external, and build.defines in "
    "the .quillmark manifest.";

}  // namespace Quillmark
