// Shared helpers of the parser and engine tests: an engine whose log lines are kept, and snippet parsing.
#pragma once

#include "docengine/doc_engine.h"
#include "tests/support/test_support.h"

#include <string>
#include <vector>

namespace Quillmark::testing_support {

struct LogLine {
    Logger::Level level;
    std::string text;
};

// An engine with a sink that records every line (the sink runs under the logger's mutex).
class RecordingEngine {
public:
    RecordingEngine();
    DocEngine engine;
    std::vector<LogLine> lines;

    std::vector<std::string> texts(Logger::Level level) const;
    // The lines of one level that begin with the prefix.
    std::vector<std::string> texts_starting(Logger::Level level, const std::string& prefix) const;
};

struct ParsedSnippet {
    ParseResult result;
    std::vector<LogLine> lines;
    std::vector<std::string> details() const;
};

// The system include folders of this machine, probed once per test program.
const std::vector<std::string>& system_include_dirs();

// Writes the source into a fresh temporary folder as `file_name` and parses it, every log line recorded.
ParsedSnippet parse_snippet(const std::string& source, const std::string& file_name = "snippet.h");
// The same with other files beside it (name -> text), which the source may include.
ParsedSnippet parse_snippet_with(const std::string& source, const std::vector<std::pair<std::string, std::string>>& others);

const ClassInfo* find_class(const ParseResult& result, const std::string& qualified_name);
const FunctionInfo* find_method(const ClassInfo& info, const std::string& signature);
const FieldInfo* find_field(const ClassInfo& info, const std::string& name);

}  // namespace Quillmark::testing_support
