/*
 * Parses snippets from a temporary folder and prints models as text, so that two parses can be
 * compared as strings. Both snippet functions go through one helper, which writes the files,
 * parses the source with a recording logger and then has the same path parsed again with function
 * bodies kept. The lookup functions return pointers into the model they are given, or null when
 * nothing matches.
 */
#include "parser_harness.h"

#include "docengine/parser/system_include_probe.h"

#include <gtest/gtest.h>

#include <sstream>

namespace Quillmark::testing_support {

std::vector<std::string> ParsedSnippet::details() const {
    std::vector<std::string> out;
    for (const auto& line : lines)
        if (line.level == Logger::Level::Detail) out.push_back(line.text);
    return out;
}

namespace {

// Text that may be empty or hold spaces stands in brackets, so an empty default or comment still
// shows and cannot run into the value after it.
void describe_function(std::ostream& out, const FunctionInfo& f) {
    out << "  function " << f.name << " -> " << f.return_type << " line " << f.line << " access "
        << static_cast<int>(f.access) << " ctor " << f.is_constructor << " dtor " << f.is_destructor << " static "
        << f.is_static << " virtual " << f.is_virtual << " template " << f.is_template << " deleted " << f.is_deleted
        << " ref [" << f.ref_qualifier << "] [" << f.template_decl << "] comment [" << f.comment << "]\n";
    for (const ParamInfo& p : f.params)
        out << "    param " << p.name << " : " << p.type << " = [" << p.default_value << "]\n";
}

void describe_enum(std::ostream& out, const EnumInfo& e) {
    out << "  enum " << e.name << " line " << e.line << " scoped " << e.is_scoped << " : " << e.underlying_type
        << " comment [" << e.comment << "]\n";
    for (const EnumValue& v : e.values)
        out << "    value " << v.name << " = [" << v.value << "] comment [" << v.comment << "]\n";
}

void describe_alias(std::ostream& out, const AliasInfo& a) {
    out << "  alias " << a.name << " = " << a.target << " line " << a.line << " [" << a.template_decl << "] comment ["
        << a.comment << "]\n";
}

}  // namespace

// Records are printed in the order the model holds them, so the same records in another order
// count as a difference. A field added to the model is compared only once it is printed here or in
// the helpers above.
std::string describe_model(const ParseResult& result) {
    std::ostringstream out;
    out << "file " << result.file << " ok " << result.ok << " error [" << result.error << "]\n";
    for (const ClassInfo& c : result.classes) {
        out << "class " << c.scope << "::" << c.name << " line " << c.line << " struct " << c.is_struct << " template "
            << c.is_template << " [" << c.template_decl << "] header " << c.header << " comment [" << c.comment
            << "]\n";
        for (const std::string& base : c.bases) out << "  base " << base << "\n";
        for (const FunctionInfo& f : c.methods) describe_function(out, f);
        for (const FieldInfo& f : c.fields)
            out << "  field " << f.name << " : " << f.type << " = [" << f.default_value << "] line " << f.line
                << " access " << static_cast<int>(f.access) << " static " << f.is_static << " comment [" << f.comment
                << "]\n";
        for (const EnumInfo& e : c.enums) describe_enum(out, e);
        for (const AliasInfo& a : c.aliases) describe_alias(out, a);
        for (const std::string& signature : c.method_signatures) out << "  signature " << signature << "\n";
    }
    const HeaderInfo& h = result.header;
    out << "header " << h.file << "\n";
    for (const std::string& name : h.classes) out << "  class " << name << "\n";
    for (const FunctionInfo& f : h.functions) describe_function(out, f);
    for (const AliasInfo& a : h.aliases) describe_alias(out, a);
    for (const EnumInfo& e : h.enums) describe_enum(out, e);
    for (const std::string& signature : h.function_signatures) out << "  signature " << signature << "\n";
    return out.str();
}

void expect_same_model_with_bodies(const std::string& path, const ParseOptions& options, const ParseResult& skipped) {
    // A logger of its own keeps the lines of this second parse out of those the caller recorded.
    Logger silent;
    // Only this one option differs between the two parses, so a difference in the text comes from
    // skipping bodies.
    ParseOptions with_bodies = options;
    with_bodies.skip_function_bodies = false;
    const ParseResult full = CppParser(silent, with_bodies).parse_file(path);
    // A mismatch fails the test but does not stop it: the caller still gets its snippet back.
    EXPECT_EQ(describe_model(skipped), describe_model(full))
        << "skipping function bodies changed the model of " << path;
}

namespace {

ParsedSnippet parse_in_folder(const std::string& source, const std::string& file_name,
                              const std::vector<std::pair<std::string, std::string>>& others) {
    // Both parses must run while this folder is in scope, as the second reads the source from disk
    // again.
    testsupport::TempDir dir;
    for (const auto& [name, text] : others) testsupport::write_file(dir / name, text);
    const std::string path = (dir / file_name).string();
    testsupport::write_file(path, source);
    RecordingLogger recorder;
    ParseOptions options;
    options.system_include_dirs = system_include_dirs();
    ParsedSnippet parsed;
    parsed.result = CppParser(recorder.logger, options).parse_file(path);
    // The recorder ends with this function, so its lines are handed over in the returned snippet.
    parsed.lines = recorder.lines;
    expect_same_model_with_bodies(path, options, parsed.result);
    return parsed;
}

}  // namespace

const std::vector<std::string>& system_include_dirs() {
    // Filled on the first call, so the compiler is not asked again for each snippet; the reference
    // stays valid until the program ends.
    static const std::vector<std::string> dirs = detect_system_include_paths();
    return dirs;
}

ParsedSnippet parse_snippet(const std::string& source, const std::string& file_name) {
    return parse_in_folder(source, file_name, {});
}

// The source is named snippet.h here, so no entry of others may use that name: both would be
// written to one path.
ParsedSnippet parse_snippet_with(const std::string& source,
                                 const std::vector<std::pair<std::string, std::string>>& others) {
    return parse_in_folder(source, "snippet.h", others);
}

// A class Inner with scope lib::Outer is found as "lib::Outer::Inner", one without a scope by its
// bare name. The first match wins, and the result must outlive the pointer.
const ClassInfo* find_class(const ParseResult& result, const std::string& qualified_name) {
    for (const auto& info : result.classes) {
        const std::string name = info.scope.empty() ? info.name : info.scope + "::" + info.name;
        if (name == qualified_name) return &info;
    }
    return nullptr;
}

// Overloads share a name, so the whole text that function_signature builds is compared, and the
// argument must match it exactly, spaces included.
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
