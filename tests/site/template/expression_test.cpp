// Expressions: operators, truth, missing variables and the built-in and registered functions.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "site/template/environment.h"
#include "template_test_util.h"

namespace {

using nlohmann::json;
using Quillmark::Templates::Arguments;
using Quillmark::Templates::Environment;
using templatetest::Case;
using templatetest::error_of;
using templatetest::render;

// "nothing" and "o.z" hold null, while names such as site.logo are absent. The tests depend on
// that difference: a null value can be read and printed, but an absent name is an error unless
// exists or default handles it.
const json DATA = json::parse(R"({
  "n": 3, "f": 0.0, "t": true, "nothing": null, "empty": "", "s": "Hello World",
  "xs": ["a", "b", "c"], "none": [], "o": {"k": 1, "z": null}, "eo": {},
  "site": {"title": "T", "projects": [{"slug": "p"}]}
})");

// Zero counts as false in both integer and float form, as do null and an empty text, array or
// object. The text "0" is true because it isn't empty, and o is true although one of its members
// is null.
TEST(TemplateExpressions, TruthOfEveryKind) {
    const std::vector<Case> cases = {
        {"false", "no"}, {"nothing", "no"}, {"0", "no"}, {"f", "no"}, {"empty", "no"}, {"none", "no"}, {"eo", "no"},
        {"true", "yes"}, {"n", "yes"}, {"-1", "yes"}, {"0.5", "yes"}, {"\"0\"", "yes"}, {"xs", "yes"}, {"o", "yes"},
        {"o.z", "no"},
    };
    for (const Case& c : cases) {
        // Each expression becomes an if condition rather than being printed, so the table checks
        // the conversion to truth. The else branch makes a false result visible as "no" instead of
        // empty output.
        EXPECT_EQ(render("{% if " + c.text + " %}yes{% else %}no{% endif %}", DATA), c.expected) << c.text;
    }
}

// Precedence shows in the results: "not n == 4" is true because it means not (3 == 4), whereas
// (not 3) == 4 would be false. Integers and floats compare by value, so 3 equals 3.0. Sums that
// leave the signed 64-bit range don't wrap: one past the maximum still prints exactly, and one
// below the minimum becomes a float.
TEST(TemplateExpressions, Operators) {
    const std::vector<Case> cases = {
        {"n == 3", "true"}, {"n != 3", "false"}, {"n == 3.0", "true"}, {"\"a\" == \"a\"", "true"},
        {"n < 4", "true"}, {"n > 4", "false"}, {"n <= 3", "true"}, {"n >= 3.5", "false"},
        {"\"abc\" < \"abd\"", "true"}, {"\"b\" >= \"a\"", "true"},
        {"t and n", "true"}, {"t and empty", "false"}, {"nothing or n", "true"}, {"nothing or empty", "false"},
        {"not t", "false"}, {"not nothing", "true"}, {"not n == 4", "true"},
        {"\"b\" in xs", "true"}, {"\"q\" in xs", "false"}, {"\"k\" in o", "true"}, {"\"World\" in s", "true"},
        {"1 + 2 == 3", "true"},
        {"t or undefined_name", "true"},  // the right side is not looked at
        {"nothing and undefined_name", "false"},
        {"(t or false) and not (n < 1)", "true"},
        {"9223372036854775807 + 1", "9223372036854775808"},
        {"-9223372036854775808 + -1", "-9.223372036854776e+18"},
    };
    for (const Case& c : cases) EXPECT_EQ(render("{{ " + c.text + " }}", DATA), c.expected) << c.text;
}

// An operator error points at the operator: in "{{ n < "4" }}" the tag and its space take columns
// 1 to 3, n is column 4 and < is column 6. A loop error points at the expression after "in"
// instead, which is column 13 for "{% for x in n %}".
TEST(TemplateExpressions, TypeErrorsAreRenderErrors) {
    const std::vector<Case> cases = {
        {"{{ n < \"4\" }}", "(text):1:6: cannot compare a number and a text"},
        {"{{ xs > 1 }}", "(text):1:7: cannot compare an array and a number"},
        {"{{ n + \"x\" }}", "(text):1:6: cannot add a number and a text"},
        {"{{ 1 in n }}", "(text):1:6: cannot look for a number and a number"},
        {"{% for x in n %}{% endfor %}", "(text):1:13: 'for x in' needs an array, not a number"},
        {"{% for x in o %}{% endfor %}",
         "(text):1:13: 'for x in' needs an array, not an object (use 'for key, value in' for an object)"},
        {"{% for k, v in xs %}{% endfor %}", "(text):1:16: 'for k, v in' needs an object, not an array"},
    };
    for (const Case& c : cases) EXPECT_EQ(error_of(c.text, DATA), c.expected) << c.text;
}

// The message quotes the path as the template spells it, so inside the loop it says p.name and not
// the path through site.projects. The column is where the path starts, even inside a call:
// length(missing) reports column 11. xs.3 is missing because the indexes of three elements end at
// 2.
TEST(TemplateExpressions, MissingVariableIsNamed) {
    const std::vector<Case> cases = {
        {"{{ site.titl }}", "(text):1:4: variable 'site.titl' not found"},
        {"x\n{% if nope %}{% endif %}", "(text):2:7: variable 'nope' not found"},
        {"{{ xs.3 }}", "(text):1:4: variable 'xs.3' not found"},
        {"{{ n.k }}", "(text):1:4: variable 'n.k' not found"},
        {"{% for p in site.projects %}{{ p.name }}{% endfor %}", "(text):1:32: variable 'p.name' not found"},
        {"{{ length(missing) }}", "(text):1:11: variable 'missing' not found"},
    };
    for (const Case& c : cases) EXPECT_EQ(error_of(c.text, DATA), c.expected) << c.text;
}

TEST(TemplateFunctions, BuiltIns) {
    // exists takes a name as text, so an absent variable is tested without being read, and a null
    // one still exists. default also replaces null, giving 7 for o.z, but keeps an empty text.
    // existsIn on an array answers false rather than failing. upper changes "a" but leaves the
    // two-byte letter before it alone. That literal is split in two because C++ would read the
    // following "a" as another hex digit of the escape.
    const std::vector<Case> cases = {
        {"{{ exists(\"site.title\") }}|{{ exists(\"site.logo\") }}|{{ exists(\"xs.2\") }}|{{ exists(\"o.z\") }}",
         "true|false|true|true"},
        {"{% for p in site.projects %}{{ exists(\"p.slug\") }}{{ exists(\"p.name\") }}{{ exists(\"loop.index\") }}{% endfor %}",
         "truefalsetrue"},
        {"{{ existsIn(site, \"title\") }}|{{ existsIn(site, \"x\") }}|{{ existsIn(xs, \"a\") }}", "true|false|false"},
        {"{{ default(site.logo, \"none\") }}|{{ default(site.title, \"none\") }}|{{ default(o.z, 7) }}|"
         "{{ default(nothing.deeper, 1) }}|{{ default(empty, \"d\") }}",
         "none|T|7|1|"},
        {"{{ length(s) }}|{{ length(xs) }}|{{ length(o) }}|{{ length(none) }}", "11|3|2|0"},
        {"{{ first(xs) }}{{ last(xs) }}[{{ first(none) }}]", "ac[]"},
        {"{{ lower(s) }}|{{ upper(s) }}|{{ upper(\"\xc3\xa9" "a\") }}", "hello world|HELLO WORLD|\xc3\xa9" "A"},
        {"{{ join(xs, \", \") }}|{{ join(none, \"-\") }}", "a, b, c|"},
        {"{{ replace(s, \"o\", \"0\") }}|{{ replace(s, \"\", \"x\") }}", "Hell0 W0rld|Hello World"},
        // Printed as {{ }} prints it, then safe in element text and in either kind of quoted attribute.
        {"{{ escape(\"<a href='x'>&\\\"</a>\") }}|{{ escape(xs) }}|{{ escape(nothing) }}|{{ escape(2) }}|{{ escape(s) }}",
         "&lt;a href=&#39;x&#39;&gt;&amp;&quot;&lt;/a&gt;|[&quot;a&quot;,&quot;b&quot;,&quot;c&quot;]||2|Hello World"},
    };
    for (const Case& c : cases) EXPECT_EQ(render(c.text, DATA), c.expected) << c.text;
}

// These messages point at the function name, even when one of its arguments is at fault. A wrong
// count can be seen from the template text alone, but upper(xs) or exists(n) can be judged only
// once the data gives the argument a kind.
TEST(TemplateFunctions, UnknownFunctionsAndWrongCountsAreParseErrors) {
    const std::vector<Case> cases = {
        {"{{ nope(1) }}", "(text):1:4: unknown function 'nope'"},
        {"{{ length(xs, 1) }}", "(text):1:4: function 'length' takes 1 argument, not 2"},
        {"{{ replace(s) }}", "(text):1:4: function 'replace' takes 3 arguments, not 1"},
        {"{{ length(1) }}", "(text):1:4: length needs a text, an array or an object, not a number"},
        {"{{ upper(xs) }}", "(text):1:4: upper needs a text, not an array"},
        {"{{ exists(n) }}", "(text):1:4: exists needs a variable name as text, not a number"},
        {"{{ join(xs, 1) }}", "(text):1:4: join needs a text as separator, not a number"},
    };
    for (const Case& c : cases) EXPECT_EQ(error_of(c.text, DATA), c.expected) << c.text;
    // Errors of a template that is never rendered still show at parse time.
    Environment env;
    EXPECT_THROW(env.parse("{% if false %}{{ nope() }}{% endif %}"), Quillmark::Templates::Error);
}

TEST(TemplateFunctions, RegisteredCallback) {
    Environment env;
    int calls = 0;
    // The counter is captured by reference, so it has to outlive the callback's last call; here
    // both it and the environment are locals of the test.
    env.add_callback("render_markdown", 1, [&calls](Arguments& args) {
        ++calls;
        // Both branches build a json value so that the conditional has one type. A number or null
        // gives an empty text, which prints as nothing.
        return args[0]->is_string() ? json("<p>" + args[0]->get<std::string>() + "</p>") : json("");
    });
    json data = {{"markdown", "hi"}, {"n", 3}};
    // The text gives "<p>hi</p>", while 3 and null give empty texts, leaving just the two
    // separators at the end.
    EXPECT_EQ(env.render("{{ render_markdown(markdown) }}|{{ render_markdown(n) }}|{{ render_markdown(null) }}", data),
              "<p>hi</p>||");
    // One render with three call sites runs the callback three times, including the two calls
    // whose argument isn't a text.
    EXPECT_EQ(calls, 3);
    // Only parses, so an error it returns comes from parsing and not from rendering. The "no
    // error" result lets a missing exception fail as a readable text mismatch.
    auto parse_error = [&env](const std::string& text) {
        try {
            env.parse(text);
        } catch (const Quillmark::Templates::Error& e) {
            return std::string(e.what());
        }
        return std::string("no error");
    };
    EXPECT_EQ(parse_error("{{ render_markdown() }}"), "(text):1:4: function 'render_markdown' takes 1 argument, not 0");
    // Neither a nor b exists, but the count is checked before anything looks them up.
    EXPECT_EQ(parse_error("{{ render_markdown(a, b) }}"), "(text):1:4: function 'render_markdown' takes 1 argument, not 2");

    // A callback that throws becomes a render error at the call.
    env.add_callback("boom", 0, [](Arguments&) -> json { throw std::runtime_error("bad input"); });
    try {
        env.render("\n  {{ boom() }}", data);
        // Without this, a render that throws nothing would skip the checks in the handler and the
        // test would pass.
        FAIL() << "no error";
    } catch (const Quillmark::Templates::Error& e) {
        EXPECT_STREQ(e.what(), "(text):2:6: function 'boom' failed: bad input");
        // The callback threw a std::runtime_error; it arrives as the library's own error type,
        // marked as a render error, with the original text at the end.
        EXPECT_EQ(e.kind(), Quillmark::Templates::Error::Kind::Render);
    }
}

}  // namespace
