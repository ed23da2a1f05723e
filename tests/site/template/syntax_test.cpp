// Delimiters, text, printing, line statements, parse errors, and the pages the documentation
// engine writes.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "docengine/pages/html_writer.h"
#include "site/template/environment.h"
#include "template_test_util.h"
#include "tests/support/test_support.h"

namespace {

using nlohmann::json;
using Quillmark::Templates::Environment;
using templatetest::Case;
using templatetest::error_of;
using templatetest::render;

// big is the largest unsigned 64-bit value; read as a signed number or a double it wouldn't print
// exactly.
const json DATA = json::parse(R"({
  "build": {"stamp": "20240101"}, "n": 3, "neg": -4, "big": 18446744073709551615, "f": 2.5,
  "t": true, "nothing": null, "s": "<b>&amp;</b>", "xs": ["a", "b"], "o": {"k": [1, "x"]}
})");

// A text prints bare on its own but in quotes inside an array or object, which print as compact
// JSON. Null prints nothing, and a whole float keeps its decimal point, so 1e2 gives 100.0.
// Closing delimiters inside a quoted text don't end the tag, and a tag may run over several lines.
TEST(TemplatePrinting, ValuesPrintByKind) {
    const std::vector<Case> cases = {
        {"{{ \"text\" }}", "text"},
        {"{{ s }}", "<b>&amp;</b>"},  // no escaping
        {"{{ n }}|{{ neg }}|{{ big }}|{{ 42 }}|{{ -7 }}", "3|-4|18446744073709551615|42|-7"},
        {"{{ f }}|{{ 1.5 }}|{{ 1e2 }}", "2.5|1.5|100.0"},
        {"[{{ nothing }}][{{ null }}]", "[][]"},
        {"{{ t }} {{ false }}", "true false"},
        {"{{ xs }}|{{ o }}", "[\"a\",\"b\"]|{\"k\":[1,\"x\"]}"},
        {"{{ build.stamp }}/{{ xs.1 }}/{{ o.k.0 }}", "20240101/b/1"},
        {"{{ \"}}\" }}{{\"%}\"}}", "}}%}"},
        {"{{ \"a\\\"b\\n\" }}", "a\"b\n"},
        {"{{ \"a\" + s }}|{{ n + 2 }}|{{ n + f }}|{{ neg + 4 }}", "a<b>&amp;</b>|5|5.5|0"},
        {"{{ n\n  + 1 }}", "4"},
    };
    for (const Case& c : cases) EXPECT_EQ(render(c.text, DATA), c.expected) << c.text;
}

// "##" starts a statement only as the first characters of a line, so the indented ones are plain
// text. The string with raw bytes is given a length because it contains a zero byte, where a plain
// C string would end; 15 also takes in the literal's closing zero.
TEST(TemplateText, CopiedByteForByte) {
    const std::vector<std::string> texts = {
        "",
        "plain",
        "a { b } c }} d %} e #} f",
        "{",
        "x{",
        "#",
        "a ## b\n ## indented\n\t## tab",
        "line\r\nend\r\n",
        std::string("bytes \xff\xfe\0 kept", 15),
        "{ {x} } { %} {x#}",
    };
    for (const std::string& text : texts) EXPECT_EQ(render(text), text) << text;
}

// A comment is skipped unparsed, so the incomplete if inside one is harmless. A line statement
// removes its whole line including the line break, also when that is \r\n, which is why "a" and
// "b" end up on adjacent lines. Tags in braces leave the line breaks around them in place.
TEST(TemplateText, CommentsAndLineStatements) {
    const std::vector<Case> cases = {
        {"a{# note #}b", "ab"},
        {"a{# {{ x }} {% if %}\n #}b", "ab"},
        {"## if t\nyes\n## else\nno\n## endif\nafter", "yes\nafter"},
        {"## for x in xs\n{{ x }}\n## endfor", "a\nb\n"},
        {"## set v = \"w\"\r\n{{ v }}", "w"},
        {"a\n## if false\nhidden\n##endif\nb", "a\nb"},
        {"{% if t %}\n  x\n{% endif %}\n", "\n  x\n\n"},  // no trimming around tags
    };
    for (const Case& c : cases) EXPECT_EQ(render(c.text, DATA), c.expected) << c.text;
}

// The documentation engine escapes literal template syntax in its pages; rendering must undo it exactly.
TEST(TemplateText, EscapedSyntaxRendersToTheOriginal) {
    for (const std::string text : {"{{", "{%", "{#", "{{{", "## T", "x\n##", "a ## b", "{{x}}", "{% raw %}",
                                   "{{ \"{\" }}", "}}", "#}", "{#x#}\n## y\n{{{ z }}}"}) {
        // A round trip without data: texts like "{% raw %}" are parse errors when rendered as they
        // are, so they survive only if the escaping covers them.
        EXPECT_EQ(render(Quillmark::escape_template_syntax(text)), text) << text;
    }
    // Every text of up to five characters over the characters that matter.
    const std::string alphabet = "{}%#\n\" a";
    // Holds the texts of the previous length. It starts with the empty text, so the first round
    // produces the single characters.
    std::vector<std::string> layer = {""};
    for (int length = 1; length <= 5; ++length) {
        std::vector<std::string> next;
        for (const std::string& prefix : layer) {
            // Extends each text by each of the 8 characters, giving 8, 64, 512, 4096 and 32768
            // texts, 37448 in total.
            for (char c : alphabet) next.push_back(prefix + c);
        }
        for (const std::string& text : next) {
            std::string rendered = render(Quillmark::escape_template_syntax(text));
            // Stops at the first mismatch, as one flaw in the escaping could otherwise report
            // thousands of failures. The escaped form is printed because the text alone doesn't
            // show what was parsed.
            ASSERT_EQ(rendered, text) << "escaped: " << Quillmark::escape_template_syntax(text);
        }
        layer = std::move(next);
    }
}

// A licence page exactly as the documentation engine writes it (its golden file).
TEST(TemplateText, RendersAGeneratedPage) {
    namespace fs = std::filesystem;
    // Read from the source tree, so the build has to define QUILLMARK_SOURCE_DIR as a string.
    const fs::path page = fs::path(QUILLMARK_SOURCE_DIR) / "tests/docengine/pages/golden/license.html";
    Environment env;
    env.set_search_included_templates_in_files(false);
    // Answers each include with its own name in brackets, so the output shows which includes were
    // reached without their files being needed. File search is off so that a real file can't
    // answer first.
    env.set_include_callback([&env](const fs::path&, const std::string& name) {
        return env.parse("[" + name + "]");
    });
    env.add_callback("render_markdown", 1, [](Quillmark::Templates::Arguments& args) {
        // Reads the argument as a text without checking its kind, so license_md has to be a text
        // in the data below.
        return json("<p>" + args[0]->get<std::string>() + "</p>");
    });
    std::string out = env.render(env.parse_template(page),
                                 {{"build", {{"stamp", "S1"}}}, {"version", {{"license_md", "MIT text"}}}});
    EXPECT_NE(out.find("[includes/head_content.html]"), std::string::npos);
    EXPECT_NE(out.find("[__project__/docs/includes/doc_body_open.html]"), std::string::npos);
    EXPECT_NE(out.find("[__project__/docs/includes/doc_body_close.html]"), std::string::npos);
    // The braces around x are literal text that was escaped in the page, so they come back
    // unchanged although the data has no x.
    EXPECT_NE(out.find("<title>W&lt;i&gt;dgets {{x}} Licensing"), std::string::npos);
    EXPECT_NE(out.find("<b>MIT &lt;v2&gt; {% raw %}</b>"), std::string::npos);
    EXPECT_NE(out.find("href=\"/css/docs_S1.css\""), std::string::npos);
    EXPECT_NE(out.find("\n<p>MIT text</p>\n"), std::string::npos);
    // No tag written with a space after its braces is left over. The literal {{x}} in the title
    // has no such space and doesn't trip this check.
    EXPECT_EQ(out.find("{{ "), std::string::npos);
}

// A tag or block that is never closed is reported at its opening, since the end of the text would
// say little; other errors point at the word or character that doesn't fit. The second else of one
// if starts its tag at column 21, after two tags of 10 characters, so the word is at column 24. A
// wrong closing word also names where the open block began.
TEST(TemplateErrors, ParseErrorsNameLineAndColumn) {
    const std::vector<Case> cases = {
        {"ab {{ x", "(text):1:4: '{{' is never closed with '}}'"},
        {"{% if x", "(text):1:1: '{%' is never closed with '%}'"},
        {"x\n  {# note", "(text):2:3: '{#' is never closed with '#}'"},
        {"{{ }}", "(text):1:4: expected an expression"},
        {"{{ 'x' }}", "(text):1:4: texts are written in double quotes"},
        {"{{ a b }}", "(text):1:6: unexpected 'b' where the tag should end"},
        {"{{- a }}", "(text):1:3: unexpected character '-'"},
        {"{{ a & b }}", "(text):1:6: unexpected character '&'"},
        {"{{ \"open }}", "(text):1:4: text literal is never closed with '\"'"},
        {"{{ (a }}", "(text):1:7: expected ')'"},
        {"{{ a and }}", "(text):1:10: expected an expression"},
        {"{% raw %}", "(text):1:4: unknown statement 'raw'"},
        {"{% %}", "(text):1:4: expected a statement (if, else, endif, for, endfor, set, include)"},
        {"{% endif %}", "(text):1:4: 'endif' without an open 'if'"},
        {"{% else %}", "(text):1:4: 'else' without an open 'if'"},
        {"{% if a %}{% else %}{% else %}", "(text):1:24: 'else' after the 'else' of this 'if'"},
        {"{% if a %}\n{% endfor %}", "(text):2:4: 'endfor' where the 'if' opened at 1:1 needs 'endif'"},
        {"x\n{% for a in b %}", "(text):2:1: 'for' is never closed with 'endfor'"},
        {"{% for a b %}{% endfor %}", "(text):1:10: expected 'in'"},
        {"{% for a.b in c %}", "(text):1:8: expected a loop variable name"},
        {"{% set x 1 %}", "(text):1:10: expected '='"},
        {"{% include name %}", "(text):1:12: include needs a template name in double quotes"},
        {"{{ 01 }}", "(text):1:4: invalid number 01"},
        {"a\n## bogus\n", "(text):2:4: unknown statement 'bogus'"},
    };
    for (const Case& c : cases) EXPECT_EQ(error_of(c.text), c.expected) << c.text;
}

TEST(TemplateErrors, DeepNestingIsAnErrorNotACrash) {
    // Builds the nested inputs by repeating one piece.
    auto repeat = [](const std::string& piece, int count) {
        std::string out;
        for (int i = 0; i < count; ++i) out += piece;
        return out;
    };
    EXPECT_EQ(render(repeat("{% if true %}", 64) + "x" + repeat("{% endif %}", 64)), "x");
    // The tag is 13 characters long, so 64 of them fill 832 columns and the 65th starts at 833.
    // The depth error comes before the one about missing endifs.
    EXPECT_EQ(error_of(repeat("{% if true %}", 65)), "(text):1:833: statements nested deeper than 64 levels");
    // With 100000 open loops the parser has to give up at the limit; recursing once per level
    // could exhaust the stack.
    EXPECT_NE(error_of(repeat("{% for x in y %}", 100000)).find("statements nested deeper than 64 levels"),
              std::string::npos);
    // Brackets, not and function calls nest visibly, but long chains of + and == have to be
    // bounded too, although they contain no brackets.
    for (const std::string& text : {"{{ " + repeat("(", 100000) + "1 }}", "{{ " + repeat("not ", 100000) + "1 }}",
                                    "{{ 1" + repeat(" + 1", 100000) + " }}", "{{ 1" + repeat(" == 1", 100000) + " }}",
                                    "{{ " + repeat("length(", 100000) + " }}"}) {
        // Only the start of the input is printed on failure, as the whole text is hundreds of
        // thousands of characters long.
        EXPECT_NE(error_of(text).find("expression nested too deeply"), std::string::npos) << text.substr(0, 20);
    }
}

}  // namespace
