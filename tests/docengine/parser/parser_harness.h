// Shared helpers of the parser tests: snippet parsing with every log line kept.
#pragma once

#include "docengine/parser/cpp_parser.h"
#include "tests/support/recording_logger.h"
#include "tests/support/test_support.h"

#include <string>
#include <vector>

namespace Quillmark::testing_support {

using testsupport::LogLine;
using testsupport::RecordingLogger;

struct ParsedSnippet {
    ParseResult result;
    std::vector<LogLine> lines;
    std::vector<std::string> details() const;
};

// The system include folders of this machine, probed once per test program.
const std::vector<std::string>& system_include_dirs();

// Every field of the model, one line per record, for comparing two parses of one file.
std::string describe_model(const ParseResult& result);
// Parses the file again with function bodies kept and expects the same model: skipping bodies must not
// change what is extracted.
void expect_same_model_with_bodies(const std::string& path, const ParseOptions& options, const ParseResult& skipped);

// Writes the source into a fresh temporary folder as `file_name` and parses it, every log line recorded.
// Every snippet is also checked with expect_same_model_with_bodies.
ParsedSnippet parse_snippet(const std::string& source, const std::string& file_name = "snippet.h");
// The same with other files beside it (name -> text), which the source may include.
ParsedSnippet parse_snippet_with(const std::string& source, const std::vector<std::pair<std::string, std::string>>& others);

const ClassInfo* find_class(const ParseResult& result, const std::string& qualified_name);
const FunctionInfo* find_method(const ClassInfo& info, const std::string& signature);
const FieldInfo* find_field(const ClassInfo& info, const std::string& name);

}  // namespace Quillmark::testing_support
