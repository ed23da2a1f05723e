/*
 * Feeds hand-built API models to report_doc_coverage and checks the rows by index, so their order
 * is part of what is tested: classes, structs, member functions, fields, free functions, type
 * aliases, enums. A row carries a count of documented entries and the names of the undocumented
 * ones, which format_coverage_line condenses into one line. Private and protected members stay out
 * of the counts.
 */
#include "docengine/pages/coverage.h"

#include <gtest/gtest.h>

using namespace Quillmark;

namespace {

// Parameters get a type only, which is all a signature shows. Access keeps its default, which the
// report counts as public.
FunctionInfo function(const std::string& name, std::vector<std::string> types = {}, std::string comment = "") {
    FunctionInfo f;
    f.name = name;
    f.comment = std::move(comment);
    for (auto& type : types) f.params.push_back({"", type, ""});
    return f;
}

}  // namespace

TEST(Coverage, CountsPublicApiPerKind) {
    ClassInfo c;
    c.name = "C";
    c.scope = "ns";
    FunctionInfo ctor = function("C");
    ctor.is_constructor = true;
    FunctionInfo dtor = function("~C");
    dtor.is_destructor = true;
    FunctionInfo hidden = function("hidden");
    hidden.access = Access::Private;
    // Of these five methods the destructor and the private one are left out. The constructor and
    // both overloads of f remain, and only f(double) has a comment, hence "1 of 3".
    c.methods = {ctor, dtor, hidden, function("f", {"int"}), function("f", {"double"}, "/// Doubles.")};
    FieldInfo field;
    field.name = "x";
    FieldInfo secret;
    secret.name = "secret";
    secret.access = Access::Protected;
    c.fields = {field, secret};
    EnumInfo nested_enum;
    nested_enum.name = "E1";
    c.enums = {nested_enum};

    ClassInfo s;
    s.name = "S";
    s.is_struct = true;
    s.comment = "/** */";  // empty once cleaned

    HeaderInfo header;
    header.functions = {function("make_widget")};
    EnumInfo header_enum;
    header_enum.name = "E2";
    AliasInfo alias;
    alias.name = "Size";
    alias.comment = "/// Sizes.";
    header.enums = {header_enum};
    header.aliases = {alias};

    auto rows = report_doc_coverage({c, s}, {&header});
    ASSERT_EQ(rows.size(), 7u);
    EXPECT_EQ(format_coverage_line(rows[0]), "classes: 0 of 1 documented (1 undocumented)");
    EXPECT_EQ(rows[0].undocumented, (std::vector<std::string>{"ns::C"}));
    EXPECT_EQ(format_coverage_line(rows[1]), "structs: 0 of 1 documented (1 undocumented)");
    EXPECT_EQ(format_coverage_line(rows[2]), "member functions: 1 of 3 documented (2 undocumented)");
    EXPECT_EQ(rows[2].undocumented, (std::vector<std::string>{"ns::C::C()", "ns::C::f(int)"}));
    EXPECT_EQ(rows[3].undocumented, (std::vector<std::string>{"ns::C::x"}));
    EXPECT_EQ(rows[4].undocumented, (std::vector<std::string>{"make_widget()"}));
    EXPECT_EQ(format_coverage_line(rows[5]), "type aliases: 1 of 1 documented");
    // Enums nested in classes come before those of headers, and only the nested one carries a
    // qualified name.
    EXPECT_EQ(rows[6].undocumented, (std::vector<std::string>{"ns::C::E1", "E2"}));
    EXPECT_EQ(rows[6].label, "enums");
}

TEST(Coverage, EmptyModelGivesSevenEmptyRows) {
    auto rows = report_doc_coverage({}, {});
    ASSERT_EQ(rows.size(), 7u);
    for (const auto& row : rows) EXPECT_EQ(row.documented + row.undocumented.size(), 0u);
    EXPECT_EQ(qualified_member_name("ns::Widget", function("resize", {"int", "int"})), "ns::Widget::resize(int, int)");
}
