// The API model: plain records of what one parsed source file declares, and of a whole parse run.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace Quillmark {

enum class Access : std::int32_t { Public = 0, Protected = 1, Private = 2, None = 3 };

struct ParamInfo {
    std::string name;
    std::string type;
    std::string default_value;
};

struct FunctionInfo {
    std::string name;
    std::string return_type;
    std::string comment;
    std::vector<ParamInfo> params;
    std::int32_t line = 0;
    bool is_constructor = false;
    bool is_destructor = false;
    Access access = Access::Public;
    bool is_static = false;
    bool is_virtual = false;
    bool is_template = false;
    // Declared `= delete`: named so that no page shows it as callable.
    bool is_deleted = false;
    std::string template_decl;
    // "&" or "&&" after the parameter list of a member function; "" for none.
    std::string ref_qualifier;
};

struct FieldInfo {
    std::string name;
    std::string type;
    std::string default_value;
    std::string comment;
    std::int32_t line = 0;
    Access access = Access::Public;
    bool is_static = false;
};

struct EnumValue {
    std::string name;
    std::string value;
    std::string comment;
};

struct EnumInfo {
    std::string name;
    std::string comment;
    std::int32_t line = 0;
    bool is_scoped = false;
    std::string underlying_type;
    std::vector<EnumValue> values;
};

struct AliasInfo {
    std::string name;
    std::string target;
    std::string comment;
    std::int32_t line = 0;
    std::string template_decl;
};

struct ClassInfo {
    // For a partial or explicit specialisation, with its template arguments as written: "vec<3, T>".
    std::string name;
    std::string comment;
    std::int32_t line = 0;
    bool is_struct = false;
    bool is_template = false;
    std::string template_decl;
    std::string scope;
    std::string header;
    std::vector<std::string> bases;
    // The whole name (namespaces, classes, title) of what each base names; "" when libclang names nothing.
    std::vector<std::string> base_targets;
    // Enclosing named namespaces, outermost first, joined by "::" (inline ones left out).
    std::string namespace_name;
    // For a specialisation: the whole name of the template it specialises.
    std::string specialises;
    std::vector<FunctionInfo> methods;
    std::vector<FieldInfo> fields;
    std::vector<EnumInfo> enums;
    std::vector<AliasInfo> aliases;
    std::set<std::string> method_signatures;
};

struct HeaderInfo {
    std::string file;
    std::vector<std::string> classes;
    std::vector<FunctionInfo> functions;
    std::vector<AliasInfo> aliases;
    std::vector<EnumInfo> enums;
    std::set<std::string> function_signatures;
};

struct ParseResult {
    std::string file;
    std::vector<ClassInfo> classes;
    HeaderInfo header;
    bool ok = false;
    std::string error;
};

// What a parse run yields: every class in merge order, one record per merged file, and the merged paths.
struct ApiModel {
    std::vector<ClassInfo> classes;
    std::vector<HeaderInfo> headers;
    std::vector<std::string> parsed_files;
};

// name(type1, type2), then " &" or " &&" of a ref-qualified member: what tells overloads apart; names,
// defaults, return types and constness take no part.
std::string function_signature(const FunctionInfo& function);

}  // namespace Quillmark
