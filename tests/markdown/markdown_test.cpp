/*
 * Compares rendered Markdown with exact HTML to pin down what is added to MD4C's output: ids on
 * second-level headings, tab stops on code blocks, and "#" in place of addresses a browser would
 * run. The same text can be rendered to HTML or to a table of contents, and both number repeated
 * ids by the same scheme. The helpers for anchors, slugs and tag removal are also called directly,
 * with input that is awkward to produce through Markdown. Numbering starts again with each call,
 * so the tests don't depend on their order.
 */
#include "markdown/markdown.h"

#include <gtest/gtest.h>

using namespace Quillmark;

TEST(Markdown, SecondLevelHeadingsGetUniqueIdsPerCall) {
    // The first heading keeps the plain slug and the repeats count from 2, so links to the first
    // one still work when a second is added.
    const std::string text = "## Usage\n\ntext\n\n## Usage\n\n## Usage\n";
    EXPECT_EQ(
        markdown_to_html(text),
        "<h2 id=\"usage\">Usage</h2>\n<p>text</p>\n<h2 id=\"usage-2\">Usage</h2>\n<h2 id=\"usage-3\">Usage</h2>\n");
    // Ids start afresh in every call.
    EXPECT_EQ(markdown_to_html("## Usage\n"), "<h2 id=\"usage\">Usage</h2>\n");
}

TEST(Markdown, SlugsAndLabels) {
    struct Case {
        const char* markdown;
        const char* id;
        const char* label;
    };
    // Letters are lowered, and each run of other characters becomes one hyphen, with none at the
    // ends: "C++ API" gives "c-api". Non-ASCII letters count as other characters, hence "n-code".
    // If nothing is left, the slug is "section". The label keeps the readable text, with code tags
    // removed and entities decoded. The accented literal is split because C++ would read the c of
    // "code" as one more hex digit of \xaf.
    const Case cases[] = {
        {"## C++ API", "c-api", "C++ API"},
        {"## The `run` command", "the-run-command", "The run command"},
        {"## A & B", "a-b", "A & B"},
        {"## ***", "section", "***"},
        {"## !!!", "section", "!!!"},
        {"## \xc3\x9c"
         "n\xc3\xaf"
         "code",
         "n-code",
         "\xc3\x9c"
         "n\xc3\xaf"
         "code"},
        {"## \"quoted\"", "quoted", "\"quoted\""},
    };
    for (const Case& c : cases) {
        auto toc = markdown_to_html_with_toc(c.markdown);
        // Has to stop the test if there is no entry, since toc[0] is read next.
        ASSERT_EQ(toc.size(), 1u) << c.markdown;
        EXPECT_EQ(toc[0].id, c.id) << c.markdown;
        EXPECT_EQ(toc[0].label, c.label) << c.markdown;
    }
}

TEST(Markdown, TableOfContentsListsOnlySecondLevelHeadingsInOrder) {
    // The two headings without letters share the fallback slug and are numbered like any other
    // repeat, giving "section" and "section-2". The first and third levels are not listed.
    auto toc = markdown_to_html_with_toc("# Title\n\n## One\n\n### Sub\n\n## !!\n\n## ??\n\n## One\n");
    ASSERT_EQ(toc.size(), 4u);
    EXPECT_EQ(toc[0].id, "one");
    EXPECT_EQ(toc[1].id, "section");
    EXPECT_EQ(toc[2].id, "section-2");
    EXPECT_EQ(toc[3].id, "one-2");
    // Headings of other levels also stay without an id in the HTML.
    std::string html = markdown_to_html("# Title\n\n### Sub\n");
    EXPECT_EQ(html, "<h1>Title</h1>\n<h3>Sub</h3>\n");
}

// Numbers go on from the last one a slug got, past ids that other headings took first.
TEST(Markdown, RepeatedSlugsNumberPastTakenIds) {
    std::vector<TocEntry> toc;
    // The third heading gets a-2. The fourth would be a-3, but the second heading holds that, so
    // it becomes a-4. "A 2" has the slug a-2, which is taken, and becomes a-2-2; the last heading
    // then finds its own slug a-2-2 gone and gets a-2-2-2.
    add_heading_anchors("<h2>A</h2><h2>A-3</h2><h2>A</h2><h2>A</h2><h2>A 2</h2><h2>A</h2><h2>A-2-2</h2>", &toc);
    std::vector<std::string> ids;
    for (const TocEntry& entry : toc) ids.push_back(entry.id);
    EXPECT_EQ(ids, (std::vector<std::string>{"a", "a-3", "a-2", "a-4", "a-2-2", "a-5", "a-2-2-2"}));

    std::string many;
    // Many repeats show that numbering goes on from the last number used. Counting up from 2 again
    // for each heading would mean some 200 million lookups here.
    for (int i = 0; i < 20000; ++i) many += "## Same\n";
    toc = markdown_to_html_with_toc(many);
    ASSERT_EQ(toc.size(), 20000u);
    EXPECT_EQ(toc[1].id, "same-2");
    EXPECT_EQ(toc.back().id, "same-20000");
}

TEST(Markdown, OnlyTheExactOpeningTagIsAnchored) {
    // Only a bare <h2> is matched; a heading that already has attributes is left alone, whatever
    // they are.
    EXPECT_EQ(add_heading_anchors("<h2 class=\"x\">A</h2><h2>B</h2>"), "<h2 class=\"x\">A</h2><h2 id=\"b\">B</h2>");
    // A heading without its closing tag ends the anchoring; the rest is copied unchanged.
    // The search goes on inside a heading's content, so a heading nested in another gets its own id.
    EXPECT_EQ(add_heading_anchors("<h2>A</h2><h2>B<h2>C</h2>"),
              "<h2 id=\"a\">A</h2><h2 id=\"bc\">B<h2 id=\"c\">C</h2>");
    // With no closing tag there is no content to make a slug from, so the text comes back
    // unchanged.
    EXPECT_EQ(add_heading_anchors("x<h2>open"), "x<h2>open");
    // Raw HTML passes through (MD4C keeps an h2 line inside a paragraph).
    EXPECT_EQ(markdown_to_html("<h2 class=\"raw\">Raw</h2>\n"), "<p><h2 class=\"raw\">Raw</h2></p>\n");
    // Anchoring works on the finished HTML, where a bare raw heading looks just like a rendered
    // one, so it gets an id too.
    EXPECT_EQ(markdown_to_html("<h2>Raw</h2>\n"), "<p><h2 id=\"raw\">Raw</h2></p>\n");
}

TEST(Markdown, GithubDialectAndByteOrderMark) {
    // The three bytes of the UTF-8 byte order mark are dropped and don't end up in the paragraph.
    EXPECT_EQ(markdown_to_html("\xef\xbb\xbfhi"), "<p>hi</p>\n");
    EXPECT_EQ(markdown_to_html("~~x~~"), "<p><del>x</del></p>\n");
    // Looks for a part of the output only, so that the order of the checkbox's attributes isn't
    // fixed by this test.
    EXPECT_NE(markdown_to_html("- [x] done").find("checked"), std::string::npos);
    EXPECT_NE(markdown_to_html("| a |\n|---|\n| b |").find("<table>"), std::string::npos);
    EXPECT_EQ(markdown_to_html("see https://example.com now"),
              "<p>see <a href=\"https://example.com\">https://example.com</a> now</p>\n");
    EXPECT_NE(markdown_to_html("mail me@example.com").find("href=\"mailto:me@example.com\""), std::string::npos);
    EXPECT_EQ(markdown_to_html("    code\n"), "<pre tabindex=\"0\"><code>code\n</code></pre>\n");
    EXPECT_EQ(markdown_to_html(""), "");
    EXPECT_TRUE(markdown_to_html_with_toc("").empty());
}

TEST(Markdown, CodeBlocksAreTabStops) {
    struct Case {
        const char* markdown;
        const char* html;
    };
    // The tab stop lets keyboard users focus a code block and scroll it. It goes on fenced and
    // indented blocks alike. Inline code showing the same tags is escaped by then and doesn't
    // match, and a raw <pre> is not given one.
    const Case cases[] = {
        {"```cpp\nint x;\n```\n\n    y\n",
         "<pre tabindex=\"0\"><code class=\"language-cpp\">int x;\n</code></pre>\n"
         "<pre tabindex=\"0\"><code>y\n</code></pre>\n"},
        {"`<pre><code>` inline", "<p><code>&lt;pre&gt;&lt;code&gt;</code> inline</p>\n"},
        {"<pre>raw</pre>\n", "<pre>raw</pre>\n"},  // raw HTML stays the author's
    };
    for (const Case& c : cases) EXPECT_EQ(markdown_to_html(c.markdown), c.html) << c.markdown;
}

TEST(Markdown, StripTagsAndSlug) {
    // Tags are removed before entities are decoded; the other way round, the <b> that comes from
    // &lt;b&gt; would be lost as a tag. Numeric entities such as &#39; are left as they are, and
    // blanks at both ends are trimmed.
    EXPECT_EQ(strip_tags("  <b>a</b> &amp; &lt;b&gt; &quot;q&quot; &#39;s  "), "a & <b> \"q\" &#39;s");
    EXPECT_EQ(strip_tags(" \t\n "), "");
    EXPECT_EQ(heading_slug("--Hello,  World--"), "hello-world");
    EXPECT_EQ(heading_slug(""), "section");
}

// Link and image addresses are held to the check the chrome's links pass: whatever a browser would run
// becomes "#", in every form Markdown can write it; safe addresses and raw HTML stay as they are.
TEST(Markdown, OnlySafeLinkAndImageAddressesAreWritten) {
    struct Case {
        const char* markdown;
        const char* html;
    };
    // The address is judged as a browser would read it: letter case is ignored, entities are
    // decoded first (&#106; is j), and control characters and tabs don't hide the scheme. The
    // data: scheme depends on its type, so an image stays and text/html is replaced. In "./a:b"
    // the colon comes after a slash and starts no scheme. Only the address changes; text, title
    // and alt are kept.
    const Case cases[] = {
        {"[a](javascript:alert(1))", "<p><a href=\"#\">a</a></p>\n"},
        {"[a](JaVaScRiPt:alert(1))", "<p><a href=\"#\">a</a></p>\n"},
        {"[a](&#106;avascript:alert(1))", "<p><a href=\"#\">a</a></p>\n"},
        {"<javascript:alert(1)>", "<p><a href=\"#\">javascript:alert(1)</a></p>\n"},
        {"[a][r]\n\n[r]: javascript:alert(1)", "<p><a href=\"#\">a</a></p>\n"},
        {"[a](vbscript:msgbox(1))", "<p><a href=\"#\">a</a></p>\n"},
        {"[a](data:text/html;base64,PHNjcmlwdD4=)", "<p><a href=\"#\">a</a></p>\n"},
        {"![i](javascript:alert(1) \"t\")", "<p><img src=\"#\" alt=\"i\" title=\"t\"></p>\n"},
        {"[a](<\x01javascript:alert(1)>) [b](&#9;javascript:x) [c](<java\tscript:x>)",
         "<p><a href=\"#\">a</a> <a href=\"#\">b</a> <a href=\"#\">c</a></p>\n"},
        {"[a](javascript:alert(1) \"t\")", "<p><a href=\"#\" title=\"t\">a</a></p>\n"},
        {"[![i](javascript:x)](javascript:y)", "<p><a href=\"#\"><img src=\"#\" alt=\"i\"></a></p>\n"},
        // Safe addresses stay, data images included.
        {"[a](https://x.org/?a=1&b=2) [b](docs/page.html#part) [c](#top) [d](./a:b) [e](mailto:me@x.org)",
         "<p><a href=\"https://x.org/?a=1&amp;b=2\">a</a> <a href=\"docs/page.html#part\">b</a> <a href=\"#top\">c</a> "
         "<a href=\"./a:b\">d</a> <a href=\"mailto:me@x.org\">e</a></p>\n"},
        {"![i](data:image/png;base64,AAAA) <https://x.org> www.x.org",
         "<p><img src=\"data:image/png;base64,AAAA\" alt=\"i\"> <a href=\"https://x.org\">https://x.org</a> "
         "<a href=\"http://www.x.org\">www.x.org</a></p>\n"},
        // Raw HTML is written as it stands, also where it opens like the renderer's own links.
        {"<a href=\"javascript:alert(1)\">x</a>", "<p><a href=\"javascript:alert(1)\">x</a></p>\n"},
        {"<div>\n<a href=\"\njavascript:alert(1)\">x</a>\n</div>\n",
         "<div>\n<a href=\"\njavascript:alert(1)\">x</a>\n</div>\n"},
    };
    for (const Case& c : cases) EXPECT_EQ(markdown_to_html(c.markdown), c.html) << c.markdown;
}
