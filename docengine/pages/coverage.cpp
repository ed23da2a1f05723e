/*
 * Tallies, per kind of declaration, how much of the API has a comment and names what has none. A
 * pass over the classes and one over the header pages feed the same rows, and each counted
 * declaration goes through is_documented, which updates the row it is handed. A finished row can
 * then be turned into one line of text on its own.
 */
#include "docengine/pages/coverage.h"

#include "docengine/pages/comment_text.h"
#include "docengine/pages/page_links.h"

namespace Quillmark {

namespace {

// The enumerators index both the rows and their labels, and RowCount sizes the two, so it stays
// last and a new kind needs a label at the same position.
enum Row { Classes, Structs, MemberFunctions, MemberVariables, Functions, TypeAliases, Enums, RowCount };

}  // namespace

void is_documented(CoverageRow& row, const std::string& raw_comment, const std::string& name) {
    if (!clean_comment(raw_comment).empty())
        ++row.documented;
    else
        row.undocumented.push_back(name);
}

// The parameter types keep overloads apart in the undocumented list: `A::f(int, char)` beside
// `A::f()`.
std::string qualified_member_name(const std::string& qualifier, const FunctionInfo& function) {
    std::string name = qualifier.empty() ? function.name : qualifier + "::" + function.name;
    name += "(";
    for (std::size_t i = 0; i < function.params.size(); ++i) {
        if (i > 0) name += ", ";
        name += function.params[i].type;
    }
    return name + ")";
}

std::vector<CoverageRow> report_doc_coverage(const std::vector<ClassInfo>& classes,
                                             const std::vector<const HeaderInfo*>& header_pages) {
    std::vector<CoverageRow> rows(RowCount);
    const char* labels[RowCount] = {"classes",   "structs",      "member functions", "member variables",
                                    "functions", "type aliases", "enums"};
    for (int i = 0; i < RowCount; ++i) rows[i].label = labels[i];

    for (const ClassInfo& info : classes) {
        const std::string qualified = qualified_class_name(info);
        is_documented(rows[info.is_struct ? Structs : Classes], info.comment, qualified);
        for (const FunctionInfo& method : info.methods) {
            // Skipped methods enter neither count, so they don't lower the documented share.
            if (method.access != Access::Public || method.is_destructor) continue;
            is_documented(rows[MemberFunctions], method.comment, qualified_member_name(qualified, method));
        }
        for (const FieldInfo& field : info.fields) {
            if (field.access != Access::Public) continue;
            is_documented(rows[MemberVariables], field.comment, qualified + "::" + field.name);
        }
        for (const EnumInfo& item : info.enums) is_documented(rows[Enums], item.comment, qualified + "::" + item.name);
        for (const AliasInfo& item : info.aliases)
            is_documented(rows[TypeAliases], item.comment, qualified + "::" + item.name);
    }
    for (const HeaderInfo* header : header_pages) {
        for (const FunctionInfo& function : header->functions)
            is_documented(rows[Functions], function.comment, qualified_member_name("", function));
        for (const AliasInfo& item : header->aliases) is_documented(rows[TypeAliases], item.comment, item.name);
        for (const EnumInfo& item : header->enums) is_documented(rows[Enums], item.comment, item.name);
    }
    return rows;
}

std::string format_coverage_line(const CoverageRow& row) {
    // The total is derived, not stored: 3 documented and 1 listed name give "functions: 3 of 4
    // documented (1 undocumented)".
    std::uint64_t total = row.documented + row.undocumented.size();
    std::string line = row.label + ": " + std::to_string(row.documented) + " of " + std::to_string(total) + " documented";
    if (!row.undocumented.empty()) line += " (" + std::to_string(row.undocumented.size()) + " undocumented)";
    return line;
}

}  // namespace Quillmark
