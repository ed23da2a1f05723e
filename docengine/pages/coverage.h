// How much of the public API carries documentation comments, per kind of declaration.
#pragma once

#include "docengine/model/api_model.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Quillmark {

struct CoverageRow {
    std::string label;
    std::uint64_t documented = 0;
    std::vector<std::string> undocumented;
};

// Always seven rows: classes, structs, member functions, member variables, functions, type aliases, enums.
std::vector<CoverageRow> report_doc_coverage(const std::vector<ClassInfo>& classes,
                                             const std::vector<const HeaderInfo*>& header_pages);
void is_documented(CoverageRow& row, const std::string& raw_comment, const std::string& name);
// "Qualifier::name(type, type)"; no "::" for an empty qualifier.
std::string qualified_member_name(const std::string& qualifier, const FunctionInfo& function);
std::string format_coverage_line(const CoverageRow& row);

}  // namespace Quillmark
