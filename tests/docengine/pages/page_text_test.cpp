#include "docengine/pages/comment_html.h"
#include "docengine/pages/comment_text.h"
#include "docengine/pages/html_writer.h"
#include "docengine/pages/page_links.h"
#include "docengine/pages/page_writer.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace Quillmark;

namespace {

struct TextCase {
    std::string input;
    std::string expected;
};

}  // namespace

TEST(PageText, EscapeTemplateSyntax) {
    const TextCase cases[] = {
        {"{{x}}", "{{ \"{\" }}{x}}"},
        {"{%", "{{ \"{\" }}%"},
        {"{#", "{{ \"{\" }}#"},
        {"{{{", "{{ \"{\" }}{{ \"{\" }}{"},
        {"{a", "{a"},
        {"}} %} #}", "}} %} #}"},
        {"## T", "{{ \"#\" }}# T"},
        {"a ## b", "a ## b"},
        {"x\n##", "x\n{{ \"#\" }}#"},
        {"#", "#"},
        {"", ""},
    };
    for (const TextCase& c : cases) EXPECT_EQ(escape_template_syntax(c.input), c.expected) << c.input;
    EXPECT_EQ(escape_html("a<b & 'c'\">"), "a&lt;b &amp; &#39;c&#39;&quot;&gt;");
    // HTML first, so the quotes of the template expressions are not turned into entities.
    EXPECT_EQ(escape_plain_text("<{{x}}>"), "&lt;{{ \"{\" }}{x}}&gt;");
}

TEST(PageText, CleanComment) {
    const TextCase cases[] = {
        {"/** Foo */", "Foo"},
        {"/// Foo\n/// Bar", "Foo\nBar"},
        {"///< Trailing", "Trailing"},
        {"/*! x */", "x"},
        {"/**\n * Foo\n *\n * Bar\n */", "Foo\n\nBar"},
        {"/**\n *   code\n *   more\n */", "code\nmore"},
        {"   \n  ", ""},
        {"/** */", ""},
        {"///", ""},
        {"//! Bang", "Bang"},
        {"/*< x */", "x"},
        // Line comments keep every "/*" and "*/" of their text.
        {"/// Matches include/*.h", "Matches include/*.h"},
        {"/// Ends with */ here", "Ends with */ here"},
        {"/** Block with include/*.h */", "Block with include/*.h"},
        {"/**\n\tTabbed\n\tlines\n*/", "Tabbed\nlines"},
        {"/**\n * *bold*\n */", "*bold*"},
        // Adjacent comments that libclang hands over as one: each loses its own markers, a paragraph each.
        {"/// A box.\n/** It holds things.\n * More text.\n */", "A box.\n\nIt holds things.\nMore text."},
        {"/** First. */\n    /// Second /* not a block\n    /// third", "First.\n\nSecond /* not a block\nthird"},
        {"/// A.\n/** */", "A."},
    };
    for (const TextCase& c : cases) EXPECT_EQ(clean_comment(c.input), c.expected) << c.input;
}

TEST(PageText, CommentBriefAndInlineText) {
    const TextCase briefs[] = {
        {"/// First line\n/// continues\n///\n/// Second", "First line continues"},
        {"/// ```\n/// code\n/// ```", ""},
        {"/// # Title\n/// text", ""},
        {"/// > quote", ""},
        {"/// Uses `f()` see [Bar](bar.html)", "Uses <code>f()</code> see Bar"},
        {"/// a < b", "a &lt; b"},
        {"", ""},
    };
    for (const TextCase& c : briefs) EXPECT_EQ(comment_brief(c.input), c.expected) << c.input;
    const TextCase inline_cases[] = {
        {"a `b", "a <code>b</code>"},     {"[x] y", "[x] y"},
        {"[a](b) and [c](d)", "a and c"}, {"[", "["},
        {"[a\nb](c\n)", "a\nb"},          {"`<x>`", "<code>&lt;x&gt;</code>"},
    };
    for (const TextCase& c : inline_cases) EXPECT_EQ(inline_text_to_html(c.input), c.expected) << c.input;
}

TEST(PageText, InitializerSuffixAndTypeLinks) {
    EXPECT_EQ(initializer_suffix("{}"), " {}");
    EXPECT_EQ(initializer_suffix("{1, 2}"), " {1, 2}");
    EXPECT_EQ(initializer_suffix("5"), " = 5");
    EXPECT_EQ(initializer_suffix("a<b"), " = a&lt;b");
    EXPECT_EQ(initializer_suffix(""), "");

    LinkMap links{{"ns::Widget", "ns-widget.html"}, {"Color", "widget.html#Color"}};
    EXPECT_EQ(link_type_names("const std::string&", links), "const std::string&amp;");
    EXPECT_EQ(link_type_names("ns::Widget*", links), "<a class=\"page_link\" href=\"ns-widget.html\">ns::Widget</a>*");
    EXPECT_EQ(link_type_names("Widget", links), "Widget");
    EXPECT_EQ(link_type_names("a::b::Color 16u", links),
              "<a class=\"page_link\" href=\"widget.html#Color\">a::b::Color</a> 16u");
    EXPECT_EQ(link_type_names("Color::", links), "<a class=\"page_link\" href=\"widget.html#Color\">Color</a>::");
    EXPECT_EQ(link_type_names("std::vector<Color>", links),
              "std::vector&lt;<a class=\"page_link\" href=\"widget.html#Color\">Color</a>&gt;");
    EXPECT_EQ(find_type_link("std::Color", links), "");
    EXPECT_EQ(find_type_link("x::y::ns::Widget", links), "ns-widget.html");
}

// Whole names (namespaces included) are looked up as C++ does from the page's scopes, before the short names
// that two classes of different namespaces share; a page's own names answer unqualified names only.
TEST(PageText, TypeLinksFromThePagesScopes) {
    const LinkMap shared{{"error", "error.html"},
                         {whole_name_key("mini::detail::error"), "error.html"},
                         {whole_name_key("other::error"), "error-2.html"},
                         {"Box::error", "box.html#error"},
                         {whole_name_key("mini::Box::error"), "box.html#error"},
                         {"Mode", "mini.h.html#Mode"}};
    PageLinks box(&shared, {{"error", "#error"}});
    box.scopes = {"mini::Box", "mini"};
    box.page = "box.html";
    struct Case {
        std::string name;
        std::string expected;
    };
    const Case cases[] = {
        {"detail::error", "error.html"},   // mini::detail::error, not the alias Box::error
        {"other::error", "error-2.html"},  // from the global scope
        {"error", "#error"},               // the page's own alias
        {"mini::Box::error", "box.html#error"},
        {"Box::error", "box.html#error"},
        {"elsewhere::Mode", "mini.h.html#Mode"},  // no whole name: the shorter qualifications, as before
        {"std::error", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(find_type_link(c.name, box), c.expected) << c.name;
    // An alias's own anchor is never its target's link, on a class page or a header page.
    EXPECT_EQ(find_type_link("error", box.excluding("#error")), "error.html");
    PageLinks header(shared);
    header.page = "mini.h.html";
    EXPECT_EQ(find_type_link("x::Mode", header.excluding("#Mode")), "");
    EXPECT_EQ(find_whole_name_link("other::error", box), "error-2.html");
    EXPECT_EQ(find_whole_name_link("error", box), "");

    ClassInfo inner;
    inner.name = "hash<mini::Box>";
    inner.scope = "Outer";
    inner.namespace_name = "ns";
    EXPECT_EQ(whole_class_name(inner), "ns::Outer::hash<mini::Box>");
    EXPECT_EQ(class_scopes(inner), (std::vector<std::string>{"ns::Outer::hash<mini::Box>", "ns::Outer", "ns"}));
}

TEST(PageText, PageNamesAndAnchors) {
    ClassInfo outer;
    outer.name = "Outer";
    outer.scope = "ns::detail";
    EXPECT_EQ(qualified_class_name(outer), "ns::detail::Outer");
    EXPECT_EQ(page_file_name(outer), "ns-detail-outer.html");
    // Template arguments turn into the characters a file name and an address can hold.
    const std::pair<const char*, const char*> specialisations[] = {
        {"vec<3, T>", "vec-3-t.html"},
        {"convert<int>", "convert-int.html"},
        {"hash<mini::Box>", "hash-mini-box.html"},
        {"formatter<T*, const char[N]>", "formatter-t-const-char-n.html"},
        {"name_Ünï<A_B>", "name_Ünï-a_b.html"},
    };
    for (const auto& [name, page] : specialisations) {
        ClassInfo info;
        info.name = name;
        EXPECT_EQ(page_file_name(info), page) << name;
    }

    ClassInfo info;
    info.name = "Canvas";
    for (const char* name : {"draw", "draw", "hidden", "draw"}) {
        FunctionInfo f;
        f.name = name;
        if (std::string(name) == "hidden") f.access = Access::Private;
        info.methods.push_back(f);
    }
    FieldInfo field;
    field.name = "draw";
    info.fields.push_back(field);
    EnumInfo e;
    e.name = "hidden";
    info.enums.push_back(e);
    ClassAnchors anchors = class_anchors(info);
    EXPECT_EQ(anchors.methods, (std::vector<std::string>{"draw", "draw-2", "draw-3"}));
    EXPECT_EQ(anchors.fields, (std::vector<std::string>{"draw-4"}));
    EXPECT_EQ(anchors.enums, (std::vector<std::string>{"hidden"}));  // private members take no number

    HeaderInfo header;
    FunctionInfo make;
    make.name = "make";
    header.functions = {make, make};
    AliasInfo alias;
    alias.name = "make";
    header.aliases = {alias};
    HeaderAnchors header_ids = header_anchors(header);
    EXPECT_EQ(header_ids.functions, (std::vector<std::string>{"make", "make-2"}));
    EXPECT_EQ(header_ids.aliases, (std::vector<std::string>{"make-3"}));

    // An id holds no blank; the second "operator bool" is numbered like any other name.
    HeaderInfo conversions;
    for (const char* name : {"operator bool", "operator bool", "operator const char *"}) {
        FunctionInfo f;
        f.name = name;
        conversions.functions.push_back(f);
    }
    EXPECT_EQ(header_anchors(conversions).functions,
              (std::vector<std::string>{"operator-bool", "operator-bool-2", "operator-const-char-*"}));
}

// Markdown would link `<scheme:...>` and take `<name ...>` for raw HTML: only web and mail addresses without "::"
// stay links, only the tags a comment may write stay tags; any other "<" is written as an entity, which also
// holds inside a block of raw HTML.
TEST(PageText, CommentMarkdownKeepsCppAngleBracketsAsText) {
    const TextCase cases[] = {
        {"store<fmt::format_context>", "store&lt;fmt::format_context>"},
        {"<std::string> and <a::b::c>", "&lt;std::string> and &lt;a::b::c>"},
        {"<file:x> <urn:isbn:1> <C++:x>", "&lt;file:x> &lt;urn:isbn:1> &lt;C++:x>"},
        {"<http::x> <HTTPS://a.b/c::d>", "&lt;http::x> &lt;HTTPS://a.b/c::d>"},
        // Addresses, what cannot be markup, and what is already escaped stay as they are.
        {"<https://a.b> <HTTP://a.b> <ftp://a.b> <mailto:a@b.c> <a@b.c>",
         "<https://a.b> <HTTP://a.b> <ftp://a.b> <mailto:a@b.c> <a@b.c>"},
        {"a < b, a <= b, x<1>, f<_x>, \\<x::y>", "a < b, a <= b, x<1>, f<_x>, \\<x::y>"},
        // Words and template arguments in brackets; a known element in a malformed tag or with an attribute it
        // does not take, HTML comments and declarations.
        {"<T> <value> --flag=<value> *<message>*: <algorithm>",
         "&lt;T> &lt;value> --flag=&lt;value> *&lt;message>*: &lt;algorithm>"},
        {"vector<int>, Action<const T&>, Matcher<U>, Tuple<S, Q>",
         "vector&lt;int>, Action&lt;const T&>, Matcher&lt;U>, Tuple&lt;S, Q>"},
        {"<a b::c> <b <i x=> <B> </T> <br/x> </br>", "&lt;a b::c> &lt;b &lt;i x=> &lt;B> &lt;/T> &lt;br/x> &lt;/br>"},
        {"<!-- note --> <!DOCTYPE x> <?php x ?>", "&lt;!-- note --> &lt;!DOCTYPE x> &lt;?php x ?>"},
        {"<b onclick=\"f()\">x</b> <a href=\"javascript:f()\">y</a> <img src=\"&#106;s:x\">",
         "&lt;b onclick=\"f()\">x</b> &lt;a href=\"javascript:f()\">y</a> &lt;img src=\"&#106;s:x\">"},
        // The HTML a comment writes on purpose, with its attributes.
        {"line<br>, x<em>y</em>, <tt>t</tt> <code>c</code> <b>b</b> <br/>",
         "line<br>, x<em>y</em>, <tt>t</tt> <code>c</code> <b>b</b> <br/>"},
        {"<a href=\"https://a.b\" title='t > u'>x</a> <img src=\"pic.png\" alt=\"<p>\"> <td\n colspan=2>",
         "<a href=\"https://a.b\" title='t > u'>x</a> <img src=\"pic.png\" alt=\"<p>\"> <td\n colspan=2>"},
        // Code spans, fenced and indented code blocks are shown as written.
        {"`<a::b>` and ``x `<a::b>` y`` then <c::d>", "`<a::b>` and ``x `<a::b>` y`` then &lt;c::d>"},
        {"```\n<a::b>\n```\n<c::d>", "```\n<a::b>\n```\n&lt;c::d>"},
        {"~~~~\n```\n<a::b>\n~~~~\n<c::d>", "~~~~\n```\n<a::b>\n~~~~\n&lt;c::d>"},
        {"Text:\n\n    <a::b>\n\n    <c::d>\nafter <e::f>", "Text:\n\n    <a::b>\n\n    <c::d>\nafter &lt;e::f>"},
        {"line\n    <a::b> continues", "line\n    &lt;a::b> continues"},
        {"# Head <a::b>\n    <c::d>", "# Head &lt;a::b>\n    <c::d>"},
        {"a `span<x::y\\,\nz>` over lines <e::f>\n\nnext", "a `span<x::y\\,\nz>` over lines &lt;e::f>\n\nnext"},
        {"no brackets", "no brackets"},
    };
    for (const TextCase& c : cases) EXPECT_EQ(comment_markdown(c.input), c.expected) << c.input;
}

// A link is made from comment text only when it has a word for its text and somewhere to go, and its "["
// follows no name or bracket: `operator[](size_type)`, lambdas and subscripts stay as written.
TEST(PageText, CommentLinksNeedTextAndADestination) {
    const TextCase markdown[] = {
        {"\\ref operator[](size_type) and [the docs](a.html)",
         "\\ref operator&#91;](size_type) and [the docs](a.html)"},
        {"f([](int x) {}), [&](x), [=](), [ ](a.html), [x](), [x](<>)",
         "f([](int x) {}), &#91;&](x), &#91;=](), &#91; ](a.html), &#91;x](), &#91;x](<>)"},
        {"v[i](x), m[0][1](y), f()[2](z)", "v&#91;i](x), m[0]&#91;1](y), f()&#91;2](z)"},
        {"[operator()](#call), ([f](g(x))), [`operator[]`](#at), ![](pic.png), [x] y, `[](a)`",
         "[operator()](#call), ([f](g(x))), [`operator[]`](#at), ![](pic.png), [x] y, `[](a)`"},
        // An address is copied whole, brackets and all.
        {"<https://a.b/x[](y)>", "<https://a.b/x[](y)>"},
    };
    for (const TextCase& c : markdown) EXPECT_EQ(comment_markdown(c.input), c.expected) << c.input;
    const TextCase briefs[] = {
        {"see \\ref operator[](size_type))", "see \\ref operator[](size_type))"},
        {"[operator()](#call) and [f](g(x)) and [a [b] c](d \"t\")", "operator() and f and a [b] c"},
        {"`x[](y)` and `[a](b)` and [`c`](d)", "<code>x[](y)</code> and <code>[a](b)</code> and <code>c</code>"},
        {"v[0] and f(x) then [docs](y)", "v[0] and f(x) then docs"},
        {"[](x) [ ](x) [x]() [&](y) ![alt](p.png)", "[](x) [ ](x) [x]() [&amp;](y) !alt"},
    };
    for (const TextCase& c : briefs) EXPECT_EQ(inline_text_to_html(c.input), c.expected) << c.input;
}

// What reaches the page: words in brackets shown, deliberate HTML kept, and every element closed inside the
// comment, so a stray or missing end tag cannot reach the page around it.
TEST(PageText, CommentDescriptionHtmlIsWholeAndLosesNoWord) {
    const TextCase cases[] = {
        {"*<message>*: *<system-message>*", "<p><em>&lt;message&gt;</em>: <em>&lt;system-message&gt;</em></p>\n"},
        {"Because <algorithm> is huge", "<p>Because &lt;algorithm&gt; is huge</p>\n"},
        {"<testsuites>\nthe *element*", "<p>&lt;testsuites&gt;\nthe <em>element</em></p>\n"},
        {"A <b>bold</b> <tt>t</tt><br>x", "<p>A <b>bold</b> <tt>t</tt><br>x</p>\n"},
        // An unclosed element ends with its paragraph, and its late end tag goes.
        {"<b>bold\n\nmore</b> text", "<p><b>bold</b></p>\n<p>more text</p>\n"},
        {"stray </b> and </div>", "<p>stray &lt;/b&gt; and &lt;/div&gt;</p>\n"},
        {"<p>Opened", "<p>Opened\n</p>"},
        {"<ul>\n<li> one\n<li> two\n</ul>", "<ul>\n<li> one\n</li><li> two\n</li></ul>\n"},
        // A block inside a paragraph ends it.
        {"See <div>x</div> now", "<p>See </p><div>x</div> now\n"},
        {"<div>\n\ntext</div>", "<div>\n<p>text</p></div>\n"},
        {"x <b/> y", "<p>x <b></b> y</p>\n"},
        // In a block of raw HTML, where Markdown's escapes are shown, a word in backticks is no tag either.
        {"<div>\ncall operator[](size_type) on <x>\n</div>",
         "<div>\ncall operator&#91;](size_type) on &lt;x>\n</div>\n"},
        {"<table><tr><td>`vector<int>`</td></tr></table>", "<table><tr><td>`vector&lt;int>`</td></tr></table>\n"},
    };
    for (const TextCase& c : cases) EXPECT_EQ(comment_description_html(c.input), c.expected) << c.input;
    EXPECT_EQ(balance_comment_html("<p><i>a<b>b</i>c</b></p>"), "<p><i>a<b>b</b></i>c</p>");
    EXPECT_EQ(balance_comment_html("a</p>b<span>"), "a&lt;/p&gt;b<span></span>");
    EXPECT_EQ(balance_comment_html("<ul><li><p>a<li>b<ul><li>c</ul></ul>"),
              "<ul><li><p>a</p></li><li>b<ul><li>c</li></ul></li></ul>");
    EXPECT_EQ(balance_comment_html("<table><tr><td>a<td>b<tr><td>c</table>"),
              "<table><tr><td>a</td><td>b</td></tr><tr><td>c</td></tr></table>");
    // A table's parts outside a table and a link with nothing to read are shown as written.
    EXPECT_EQ(balance_comment_html("<p>x<td>y</td><ul></ul></p>"), "<p>x&lt;td&gt;y&lt;/td&gt;</p><ul></ul>");
    EXPECT_EQ(balance_comment_html(
                  "<a href=\"x\"> <b></b></a> <a href> <a name=\"n\"></a> <a href=\"y\"><img src=\"i\"></a>"),
              "&lt;a href=\"x\"&gt; <b></b>&lt;/a&gt; &lt;a href&gt; <a name=\"n\"></a> "
              "<a href=\"y\"><img src=\"i\"></a>");
}

TEST(PageText, HtmlWriterLines) {
    std::ostringstream text;
    HtmlWriter out(text);
    out.open_tag("div", "class=\"{{a}}\"");
    out.write_element("br", "x");
    out.write_element("td", "");
    out.write_element("p", "{{ b }}", "id=\"{%\"");
    out.write_raw_line("{{ build.stamp }}");
    out.write_include("includes/head_content.html");
    out.close_tag("div");
    EXPECT_EQ(text.str(),
              "<div class=\"{{ \"{\" }}{a}}\">\n"
              "  <br>\n"
              "  <td></td>\n"
              "  <p id=\"{{ \"{\" }}%\">{{ \"{\" }}{ b }}</p>\n"
              "  {{ build.stamp }}\n"
              "  {% include \"includes/head_content.html\" %}\n"
              "</div>\n");
    EXPECT_EQ(out.level, 0);
}

TEST(PageText, PageHeadStartsWithTheMarkerEvenWithoutTitle) {
    std::ostringstream text;
    HtmlWriter out(text);
    Logger logger;
    ApiPageWriter writer(logger);
    writer.write_page_head(out, "");
    writer.write_page_tail(out);
    EXPECT_EQ(text.str(),
              "<!-- Auto-generated by Quillmark -->\n"
              "<!DOCTYPE html>\n"
              "<html lang=\"en\">\n"
              "  <head>\n"
              "    {% include \"includes/head_content.html\" %}\n"
              "    <title></title>\n"
              "    <link href=\"/css/docs_{{ build.stamp }}.css\" rel=\"stylesheet\">\n"
              "    <link href=\"/css/sidebar_docs_{{ build.stamp }}.css\" rel=\"stylesheet\">\n"
              "  </head>\n"
              "  {% include \"__project__/docs/includes/doc_body_open.html\" %}\n"
              "  {% include \"__project__/docs/includes/doc_body_close.html\" %}\n"
              "</html>\n");
    EXPECT_EQ(out.level, 0);
}
