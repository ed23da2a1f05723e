// The library of tests/fixtures/docengine/trust, one header per way a reference page could mislead its reader:
// deleted and ref-qualified members, members of anonymous unions, C++ text in comments, specialisation titles
// and the names in their members, links to specialisations and template bases, and anchor ids.
#include "docengine/engine/doc_engine.h"
#include "tests/support/recording_logger.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>

namespace fs = std::filesystem;

namespace Quillmark {
namespace {

using testsupport::RecordingLogger;

class TrustedPages : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        project = new testsupport::TempDir();
        const fs::path root = project->path() / "trust";
        fs::copy(fs::path(QUILLMARK_SOURCE_DIR) / "tests" / "fixtures" / "docengine" / "trust", root,
                 fs::copy_options::recursive);
        ProjectConfig config;
        config.config_path = (root / "trust.quillmark").string();
        config.includes = {"include"};
        config.output = (root / "out").string();
        config.name = "trust";
        config.version = "1.0";
        RecordingLogger recorder;
        DocEngine engine;
        recorder.listen_to(engine.logger());
        generated = engine.generate(config);
        errors = recorder.texts(Logger::Level::Error);
    }
    static void TearDownTestSuite() {
        delete project;
        project = nullptr;
    }

    static std::string page(const std::string& name) {
        return testsupport::read_file(project->path() / "trust" / "out" / name);
    }
    static void expect_lines(const std::string& name, const std::vector<std::string>& texts) {
        const std::string text = page(name);
        for (const std::string& expected : texts)
            EXPECT_NE(text.find(expected), std::string::npos) << name << " lacks " << expected;
    }
    static void expect_absent(const std::string& name, const std::vector<std::string>& texts) {
        const std::string text = page(name);
        for (const std::string& unexpected : texts)
            EXPECT_EQ(text.find(unexpected), std::string::npos) << name << " holds " << unexpected;
    }

    static testsupport::TempDir* project;
    static bool generated;
    static std::vector<std::string> errors;
};

testsupport::TempDir* TrustedPages::project = nullptr;
bool TrustedPages::generated = false;
std::vector<std::string> TrustedPages::errors;

TEST_F(TrustedPages, TheIndexListsEverySpecialisationUnderItsWrittenArguments) {
    ASSERT_TRUE(generated);
    EXPECT_TRUE(errors.empty());
    auto entry = [](const std::string& name, const std::string& href, const std::string& header) {
        return "  {\n    \"name\": \"" + name + "\",\n    \"kind\": \"struct\",\n    \"href\": \"" + href +
               "\",\n    \"header\": \"" + header + "\"\n  },\n";
    };
    auto klass = [&](const std::string& name, const std::string& href, const std::string& header) {
        std::string text = entry(name, href, header);
        return text.replace(text.find("\"struct\""), 8, "\"class\"");
    };
    auto header = [](const std::string& name, bool last) {
        return "  {\n    \"name\": \"" + name + "\",\n    \"kind\": \"header\",\n    \"href\": \"" + name +
               ".html\"\n  }" + (last ? "\n" : ",\n");
    };
    EXPECT_EQ(page("api.json"),
              "[\n" + entry("box", "box.html", "links.h.html") + entry("box<bool>", "box-bool.html", "links.h.html") +
                  klass("cell", "cell.html", "deleted.h.html") + entry("converter", "converter.html", "titles.h.html") +
                  entry("datum<T[N], I>", "datum-t-n-i.html", "arrays.h.html") +
                  entry("digest<shape<Holder, int, Holder<int>>>", "digest-shape-holder-int-holder-int.html",
                        "titles.h.html") +
                  // A macro that stands for the arguments is replaced by what it writes.
                  entry("digest<trust::shape<Holder, Value, Extra>>", "digest-trust-shape-holder-value-extra.html",
                        "titles.h.html") +
                  klass("handle", "handle.html", "deleted.h.html") +
                  klass("json_writer", "json_writer.html", "links.h.html") +
                  entry("store", "store.html", "comments.h.html") + entry("triple", "triple.html", "anonymous.h.html") +
                  entry("truth", "truth.html", "links.h.html") +
                  entry("vec<2, T, Q>", "vec-2-t-q.html", "links.h.html") +
                  entry("vec<3, T, Q>", "vec-3-t-q.html", "links.h.html") +
                  klass("writer_base", "writer_base.html", "links.h.html") + header("anonymous.h", false) +
                  header("arrays.h", false) + header("comments.h", false) + header("deleted.h", false) +
                  header("links.h", false) + header("titles.h", true) + "]\n");
    expect_lines("digest-trust-shape-holder-value-extra.html",
                 {"<title>digest&lt;trust::shape&lt;Holder, Value, Extra&gt;&gt; Struct Template - trust 1.0</title>"});
}

// Deleted members keep their rows and cards, each ending in "= delete": constructors, operators, templates,
// free functions and those a macro declares.
TEST_F(TrustedPages, DeletedFunctionsReadAsDeleted) {
    ASSERT_TRUE(generated);
    const std::string handle_type = "<a class=\"page_link\" href=\"handle.html\">trust::handle</a>";
    expect_lines("handle.html", {"<a class=\"page_link hl_member_name\" href=\"#handle\">handle</a>()\n",
                                 "<a class=\"page_link hl_member_name\" href=\"#handle-2\">handle</a>(const " +
                                     handle_type + " &amp;) = delete\n",
                                 "<a class=\"page_link hl_member_name\" href=\"#operator=\">operator=</a>(const " +
                                     handle_type + " &amp;) = delete\n",
                                 "<a class=\"page_link hl_member_name\" href=\"#handle-3\">handle</a>(" + handle_type +
                                     " &amp;&amp;) = delete\n",
                                 "<a class=\"page_link hl_member_name\" href=\"#take\">take</a>(T) = delete\n",
                                 "<a class=\"page_link hl_member_name\" href=\"#take-2\">take</a>(int value)\n",
                                 "<b class=\"hl_member_name\">handle</b>(const " + handle_type + " &amp;) = delete\n",
                                 handle_type + " &amp; <b class=\"hl_member_name\">operator=</b>(const " + handle_type +
                                     " &amp;) = delete\n",
                                 "template&lt;class T&gt;<br>void <b class=\"hl_member_name\">take</b>(T) = delete\n",
                                 "void <b class=\"hl_member_name\">take</b>(int value)\n"});
    expect_lines("deleted.h.html", {"<a class=\"page_link hl_member_name\" href=\"#open\">open</a>(double) = delete\n",
                                    "void <b class=\"hl_member_name\">open</b>(double) = delete\n",
                                    "void <b class=\"hl_member_name\">open</b>(int fd)\n"});
}

// Overloads that only their ref-qualifiers tell apart keep a row and a card each, with the qualifier and
// "= delete".
TEST_F(TrustedPages, RefQualifiedOverloadsKeepTheirRows) {
    ASSERT_TRUE(generated);
    expect_lines("cell.html",
                 {"<a class=\"page_link hl_member_name\" href=\"#get\">get</a>() &amp;\n",
                  "<a class=\"page_link hl_member_name\" href=\"#get-2\">get</a>() &amp;&amp; = delete\n",
                  "<a class=\"page_link hl_member_name\" href=\"#operator()\">operator()</a>() &amp;\n",
                  "<a class=\"page_link hl_member_name\" href=\"#operator()-2\">operator()</a>() &amp;&amp; = "
                  "delete\n",
                  "T <b class=\"hl_member_name\">get</b>() &amp;\n",
                  "T <b class=\"hl_member_name\">get</b>() &amp;&amp; = delete\n", "<p>Not from a temporary.</p>",
                  "void <b class=\"hl_member_name\">operator()</b>() &amp;&amp; = delete\n"});
}

// Fields of anonymous unions and structs are the class's own, with their comments; a private one stays out.
TEST_F(TrustedPages, MembersOfAnonymousUnionsAreFieldsOfTheClass) {
    ASSERT_TRUE(generated);
    const std::string text = page("triple.html");
    std::vector<std::string> cells;
    const std::regex cell(
        "<td>(?:<a class=\"page_link hl_member_name\" href=\"#\\w+\">|<b class=\"hl_member_name\">)(\\w+)<");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), cell); it != std::sregex_iterator(); ++it)
        cells.push_back((*it)[1]);
    EXPECT_EQ(cells, (std::vector<std::string>{"x", "r", "y", "z", "yz", "tag"}));
    expect_lines("triple.html", {"<div class=\"member_def\" id=\"x\">", "<p>The first component.</p>",
                                 "<div class=\"member_def\" id=\"r\">", "<p>As a colour.</p>"});
    expect_absent("triple.html", {"hidden"});
}

// Angle brackets around C++ stay text with what they hold; web and mail addresses stay links; code is untouched.
TEST_F(TrustedPages, CppTextInCommentsIsNoLink) {
    ASSERT_TRUE(generated);
    expect_lines("store.html",
                 {"<p>A store of arguments, like dynamic_format_arg_store&lt;fmt::format_context&gt; or "
                  "Action&lt;T&gt;.</p>",
                  "<p>See <a href=\"https://example.org/store\">https://example.org/store</a>, write to "
                  "<a href=\"mailto:team@example.org\">team@example.org</a>, not &lt;file:notes.txt&gt;\nnor "
                  "&lt;std::string&gt;. In code <code>keep&lt;a::b&gt;</code> stays as written.</p>",
                  "<pre tabindex=\"0\"><code>store&lt;fmt::format_context&gt; s;\n</code></pre>"});
    expect_absent("store.html", {"href=\"fmt::", "href=\"file:", "href=\"std::", "\\&lt;", "\\<"});
}

// A word in angle brackets is shown, the HTML a comment means stays HTML and is closed inside the comment; a
// bracket pair of C++ makes no link without text or to nowhere.
TEST_F(TrustedPages, CommentWordsAreShownAndTheirHtmlIsWhole) {
    ASSERT_TRUE(generated);
    expect_lines("store.html",
                 {"<p>Writes <em>&lt;message&gt;</em>: <em>&lt;system-message&gt;</em>; --flag=&lt;value&gt; is not "
                  "allowed.</p>",
                  "<p>Because &lt;algorithm&gt; is huge, the &lt;testsuites&gt; element is <b>bold</b>, "
                  "<tt>typed</tt><br>and\n<code>code</code>; a stray &lt;/b&gt; or an unclosed <i>italic stays "
                  "inside.</i></p>",
                  "<p>Faster than \\ref operator[](int), a lambda [&amp;](x) or []() { }, and "
                  "<a href=\"#format\">format</a>.</p>"});
    expect_absent("store.html", {"<message>", "<value>", "<algorithm>", "href=\"int\"", "href=\"x\"", "href=\"\""});
}

// A preprocessor line inside a template head is no part of the signature; the branch not taken is left out.
TEST_F(TrustedPages, PreprocessorLinesNeverShowInSignatures) {
    ASSERT_TRUE(generated);
    expect_lines("converter.html", {"template&lt;typename ValueType, typename = typename ValueType::value_type, "
                                    "typename = void&gt;<br><b class=\"hl_member_name\">operator ValueType</b>()\n"});
    expect_absent("converter.html", {"#if", "#endif", "never"});
}

// A type written with a template links to the specialisation whose arguments match, else to the primary's page
// when it has one, else to nothing.
TEST_F(TrustedPages, TypesLinkToTheSpecialisationTheyName) {
    ASSERT_TRUE(generated);
    const std::string vec3 = "<a class=\"page_link\" href=\"vec-3-t-q.html\">vec</a>";
    expect_lines(
        "links.h.html",
        {"using <b class=\"hl_member_name\">vec3</b> = " + vec3 + "&lt;3, float, defaultp&gt;\n",
         "using <b class=\"hl_member_name\">vec4</b> = vec&lt;4, float, defaultp&gt;\n",
         "<a class=\"page_link\" href=\"box.html\">box</a>&lt;int&gt; <b class=\"hl_member_name\">make_box</b>("
         "<a class=\"page_link\" href=\"box-bool.html\">box</a>&lt;bool&gt; flag, <a class=\"page_link\" "
         "href=\"vec-2-t-q.html\">vec</a>&lt;2, int, aligned&gt; where)\n"});
    expect_lines("vec-2-t-q.html", {vec3 + "&lt;3, T, Q&gt; <b class=\"hl_member_name\">widen</b>()\n"});
}

// A partial specialisation for arrays reads `T[N]` as written, whatever array type <type_traits> made first,
// and its own type links to its own page; a base that is a class template links to the template's page.
TEST_F(TrustedPages, SpecialisationsAndTemplateBasesReadAndLinkAsWritten) {
    ASSERT_TRUE(generated);
    const std::string self = "<a class=\"page_link\" href=\"datum-t-n-i.html\">datum</a>&lt;T[N], I&gt;";
    expect_lines("datum-t-n-i.html",
                 {"<b class=\"hl_member_name\">datum</b>(" + self + " &amp;&amp;)\n",
                  self + " &amp; <b class=\"hl_member_name\">operator=</b>(const " + self + " &amp;)\n",
                  "std::extent&lt;T[N]&gt;::value"});
    expect_absent("datum-t-n-i.html", {"_Size", "href=\"arrays.h.html#"});
    expect_lines("json_writer.html", {"<td>Inherits:</td>\n            <td>\n              <a class=\"page_link\" "
                                      "href=\"writer_base.html\">writer_base</a>\n"});
    expect_lines("writer_base.html", {"<td>Inherited By:</td>\n            <td>\n              <a class=\"page_link\" "
                                      "href=\"json_writer.html\">json_writer</a>\n"});
}

// Ids hold no blank: "operator bool" is anchored, and linked, as "operator-bool".
TEST_F(TrustedPages, AnchorIdsHoldNoBlank) {
    ASSERT_TRUE(generated);
    expect_lines("truth.html", {"<a class=\"page_link hl_member_name\" href=\"#operator-bool\">operator bool</a>()",
                                "<div class=\"member_def\" id=\"operator-bool\">",
                                "<a class=\"page_link hl_member_name\" href=\"#operator-int\">operator int</a>()",
                                "<div class=\"member_def\" id=\"operator-int\">"});
    const std::regex spaced_id("id=\"[^\"]* [^\"]*\"");
    for (const char* name : {"truth.html", "converter.html", "handle.html", "links.h.html"}) {
        const std::string text = page(name);
        EXPECT_FALSE(std::regex_search(text, spaced_id)) << name;
    }
}

}  // namespace
}  // namespace Quillmark
