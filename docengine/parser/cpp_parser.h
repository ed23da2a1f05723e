// Parses one C++ source file through libclang into a ParseResult. libclang stays behind this header.
#pragma once

#include "common/project_config.h"
#include "docengine/model/api_model.h"
#include "docengine/parser/system_include_probe.h"

#include <string>
#include <vector>

namespace Quillmark {

class DocEngine;

// Shared read-only by every parse task of a run: no libclang object outlives one parse_file call.
class CppParser {
public:
    // Probes the system include directories once; with an engine, logs what it found.
    explicit CppParser(DocEngine* engine);

    ParseResult parse_file(const std::string& path) const;
    // "[Parser] " + text through the engine's logger, at Detail or Info; nothing without an engine.
    void log(const std::string& text, bool detail) const;
    // The compiler arguments every file is parsed with: fixed flags, defines, system and project includes.
    std::vector<std::string> compiler_arguments() const;

    DocEngine* engine = nullptr;
    std::vector<std::string> system_include_paths;
    ProjectConfig config;
};

// What follows every compile error: the usual cause is a missing include path or define.
inline constexpr const char* COMPILE_ERROR_HINT =
    ". Types that depend on it may show as `int`, so check build.includes, build.external, and build.defines in "
    "the .quillmark manifest.";

}  // namespace Quillmark
