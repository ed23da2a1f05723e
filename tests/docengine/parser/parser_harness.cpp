#include "parser_harness.h"

#include "docengine/parser/system_include_probe.h"

namespace Quillmark::testing_support {

std::vector<std::string> ParsedSnippet::details() const {
    std::vector<std::string> out;
    for (const auto& line : lines)
        if (line.level == Logger::Level::Detail) out.push_back(line.text);
    return out;
}

namespace {

ParsedSnippet parse_in_folder(const std::string& source, const std::string& file_name,
                              const std::vector<std::pair<std::string, std::string>>& others) {
    testsupport::TempDir dir;
    for (const auto& [name, text] : others) testsupport::write_file(dir / name, text);
    const std::string path = (dir / file_name).string();
    testsupport::write_file(path, source);
    RecordingLogger recorder;
    ParseOptions options;
    options.system_include_dirs = system_include_dirs();
    ParsedSnippet parsed;
    parsed.result = CppParser(recorder.logger, options).parse_file(path);
    parsed.lines = recorder.lines;
    return parsed;
}

}  // namespace

const std::vector<std::string>& system_include_dirs() {
    static const std::vector<std::string> dirs = detect_system_include_paths();
    return dirs;
}

ParsedSnippet parse_snippet(const std::string& source, const std::string& file_name) {
    return parse_in_folder(source, file_name, {});
}

ParsedSnippet parse_snippet_with(const std::string& source, const std::vector<std::pair<std::string, std::string>>& others) {
    return parse_in_folder(source, "snippet.h", others);
}

const ClassInfo* find_class(const ParseResult& result, const std::string& qualified_name) {
    for (const auto& info : result.classes) {
        const std::string name = info.scope.empty() ? info.name : info.scope + "::" + info.name;
        if (name == qualified_name) return &info;
    }
    return nullptr;
}

const FunctionInfo* find_method(const ClassInfo& info, const std::string& signature) {
    for (const auto& method : info.methods)
        if (function_signature(method) == signature) return &method;
    return nullptr;
}

const FieldInfo* find_field(const ClassInfo& info, const std::string& name) {
    for (const auto& field : info.fields)
        if (field.name == name) return &field;
    return nullptr;
}

}  // namespace Quillmark::testing_support
