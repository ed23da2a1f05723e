// Statements: if / else if / else, for over arrays and objects with the loop variables, and set.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "template_test_util.h"

namespace {

using nlohmann::json;
using templatetest::Case;
using templatetest::render;

// The keys of o are written b first on purpose: nlohmann::json keeps object keys sorted, so a loop
// over o visits a first.
const json DATA = json::parse(R"({
  "n": 2, "xs": ["a", "b", "c"], "one": ["x"], "none": [],
  "o": {"b": 2, "a": 1}, "rows": [{"cells": [1, 2]}, {"cells": [3]}]
})");

TEST(TemplateStatements, IfElseChains) {
    // With n at 2 the second and third conditions both hold. The first match wins, so "again" must
    // not appear.
    const std::string chain = "{% if n == 1 %}one{% else if n == 2 %}two{% else if n == 2 %}again{% else %}many{% endif %}";
    const std::vector<Case> cases = {
        {chain, "two"},
        {"{% if n > 5 %}big{% endif %}|", "|"},
        {"{% if n > 5 %}big{% else %}small{% endif %}", "small"},
        {"{% if n %}{% if none %}a{% else %}b{% endif %}{% endif %}", "b"},
        {"{% if n == 9 %}{{ undefined }}{% endif %}ok", "ok"},  // untaken branches are not evaluated
    };
    for (const Case& c : cases) EXPECT_EQ(render(c.text, DATA), c.expected) << c.text;
}

// loop.index counts from 0. An inner loop has its own loop variables and the outer ones return
// when it ends: the rows give 0:1 1:2 and then (0). An inner x likewise hides the outer x just for
// its own loop, and after the last endfor neither x nor loop exists.
TEST(TemplateStatements, LoopsAndLoopVariables) {
    const std::vector<Case> cases = {
        {"{% for x in xs %}{{ loop.index }}{{ x }}{% if loop.is_first %}F{% endif %}{% if loop.is_last %}L{% endif %},{% endfor %}",
         "0aF,1b,2cL,"},
        {"{% for x in one %}{{ loop.is_first }}{{ loop.is_last }}{% endfor %}", "truetrue"},
        {"[{% for x in none %}{{ x }}{% endfor %}]", "[]"},
        {"{% for k, v in o %}{{ k }}={{ v }}{% if not loop.is_last %}&{% endif %}{% endfor %}", "a=1&b=2"},
        {"{% for r in rows %}{% for c in r.cells %}{{ loop.index }}:{{ c }} {% endfor %}({{ loop.index }}) {% endfor %}",
         "0:1 1:2 (0) 0:3 (1) "},
        {"{% for x in xs %}{% for x in one %}{{ x }}{% endfor %}{{ x }}{% endfor %}", "xaxbxc"},
        {"{% for x in xs %}{% endfor %}{{ exists(\"x\") }}{{ exists(\"loop\") }}", "falsefalse"},
        {"{% for x in xs %}{{ loop.index + 1 }}{% endfor %}", "123"},
    };
    for (const Case& c : cases) EXPECT_EQ(render(c.text, DATA), c.expected) << c.text;
}

// A set inside a loop is still visible after endfor, and a set name hides a data entry of the same
// name. After three rounds l and i hold the last one, index 2 with is_last true, giving "2true2".
// In the last case r becomes 0 in the first round, yet the loop still visits 1 and 2 before r
// prints 0, giving "120".
TEST(TemplateStatements, SetLastsForTheRender) {
    const std::vector<Case> cases = {
        {"{% set x = n + 1 %}{{ x }}", "3"},
        {"{% set n = \"shadow\" %}{{ n }}", "shadow"},
        {"{% set x = 1 %}{% set x = x + 1 %}{{ x }}", "2"},
        {"{% for x in xs %}{% set last = x %}{% endfor %}{{ last }}", "c"},
        // Loop variables change every round; what set keeps of them must not.
        {"{% for x in xs %}{% set l = loop %}{% set i = loop.index %}{% endfor %}{{ l.index }}{{ l.is_last }}{{ i }}",
         "2true2"},
        {"{% for k, v in o %}{% set key = k %}{% endfor %}{{ key }}", "b"},
        // Replacing the variable a loop runs over leaves that loop alone.
        {"{% set r = first(rows) %}{% for c in r.cells %}{% set r = 0 %}{{ c }}{% endfor %}{{ r }}", "120"},
    };
    for (const Case& c : cases) EXPECT_EQ(render(c.text, DATA), c.expected) << c.text;
}

}  // namespace
