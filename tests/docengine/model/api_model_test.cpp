// The signature that tells overloads apart.
#include "docengine/model/api_model.h"

#include <gtest/gtest.h>

namespace Quillmark {
namespace {

// Parameter names and default values drop out: w and h, the latter with default 0, give
// "resize(int, int)". Type texts are copied as written, including the comma inside std::map<K, V>,
// and an empty parameter list still gets its parentheses.
TEST(ApiModel, FunctionSignatureHoldsOnlyTheNameAndParameterTypes) {
    struct Case {
        std::string name;
        std::vector<ParamInfo> params;
        std::string expected;
    };
    const Case cases[] = {
        {"get", {}, "get()"},
        {"resize", {{"w", "int", ""}, {"h", "int", "0"}}, "resize(int, int)"},
        {"operator()", {{"", "const std::map<K, V>&", "{}"}}, "operator()(const std::map<K, V>&)"},
        {"~Widget", {}, "~Widget()"},
    };
    for (const Case& c : cases) {
        FunctionInfo function;
        function.name = c.name;
        function.params = c.params;
        function.return_type = "void";  // never part of it
        EXPECT_EQ(function_signature(function), c.expected);
    }
}

}  // namespace
}  // namespace Quillmark
