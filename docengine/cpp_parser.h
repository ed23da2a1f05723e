// Parses one C++ source file through libclang into a ParseResult. (Placeholder until the parser lands.)
#pragma once

#include "cli/common/project_config.h"
#include "docengine/api_model.h"

#include <string>
#include <vector>

namespace Quillmark {

class DocEngine;

class CppParser {
public:
    explicit CppParser(DocEngine* engine);
    ParseResult parse_file(const std::string& path) const;
    void log(const std::string& text, bool detail) const;

    DocEngine* engine = nullptr;
    std::vector<std::string> system_include_paths;
    ProjectConfig config;
};

std::vector<std::string> detect_system_include_paths();

}  // namespace Quillmark
