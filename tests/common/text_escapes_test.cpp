#include "common/text_escapes.h"

#include <gtest/gtest.h>

#include <utility>

namespace {

using Quillmark::escape_html;
using Quillmark::HtmlQuotes;
using Quillmark::json_quote;
using Quillmark::safe_url;

TEST(EscapeHtml, MarkupAlwaysAndTheQuotesAskedFor) {
    const std::string text = "a&b<c>d\"e'f\xc3\xa9";
    EXPECT_EQ(escape_html(text), "a&amp;b&lt;c&gt;d&quot;e&#39;f\xc3\xa9");
    EXPECT_EQ(escape_html(text, HtmlQuotes::Both), escape_html(text));
    EXPECT_EQ(escape_html(text, HtmlQuotes::Double), "a&amp;b&lt;c&gt;d&quot;e'f\xc3\xa9");
    EXPECT_EQ(escape_html(text, HtmlQuotes::None), "a&amp;b&lt;c&gt;d\"e'f\xc3\xa9");
    // An entity already written is escaped again: the text is never taken for markup.
    EXPECT_EQ(escape_html("&amp;", HtmlQuotes::None), "&amp;amp;");
    EXPECT_EQ(escape_html(""), "");
}

// What the JSON library writes for a string value: quotes, backslashes and control characters escaped, UTF-8
// kept, and a byte that is no UTF-8 replaced so that the literal still parses.
TEST(JsonQuote, StringLiteralsAsTheLibraryWritesThem) {
    const std::pair<const char*, const char*> cases[] = {
        {"", "\"\""},
        {"plain", "\"plain\""},
        {"My \"Site\"", "\"My \\\"Site\\\"\""},
        {"a\\b/c", "\"a\\\\b/c\""},
        {"line\nnext\ttab\x01", "\"line\\nnext\\ttab\\u0001\""},
        {"caf\xc3\xa9 \xe2\x80\x94", "\"caf\xc3\xa9 \xe2\x80\x94\""},
        {"bad \xff byte", "\"bad \xef\xbf\xbd byte\""},
        {"<b>&</b>", "\"<b>&</b>\""},
    };
    for (const auto& [text, literal] : cases) EXPECT_EQ(json_quote(text), literal) << text;
}

TEST(SafeUrl, LinksAndImagesOnlyFollowSafeAddresses) {
    struct UrlCase {
        std::string url;
        std::string link;   // safe_url for a link
        std::string image;  // for an image
    };
    for (const UrlCase& c : {
             UrlCase{"javascript:alert(1)", "#", "#"},
             UrlCase{" JAVASCRIPT:x", "#", "#"},
             UrlCase{"java\tscript:x", "#", "#"},
             UrlCase{"\x01javascript:x", "#", "#"},
             UrlCase{"vbscript:x", "#", "#"},
             UrlCase{"data:text/html,x", "#", "data:text/html,x"},
             UrlCase{"a:b", "#", "#"},
             UrlCase{"mailto:a@b.c", "mailto:a@b.c", "mailto:a@b.c"},
             UrlCase{"HTTP://x", "HTTP://x", "HTTP://x"},
             UrlCase{"https://x/?a=1&b=2", "https://x/?a=1&b=2", "https://x/?a=1&b=2"},
             UrlCase{"#top", "#top", "#top"},
             UrlCase{"docs/a.html", "docs/a.html", "docs/a.html"},
             UrlCase{"/a:b", "/a:b", "/a:b"},
             UrlCase{"./a:b", "./a:b", "./a:b"},
             UrlCase{"?q=a:b", "?q=a:b", "?q=a:b"},
             UrlCase{"//cdn.x/y", "//cdn.x/y", "//cdn.x/y"},
             UrlCase{"", "", ""},
         }) {
        EXPECT_EQ(safe_url(c.url, false), c.link) << c.url;
        EXPECT_EQ(safe_url(c.url, true), c.image) << c.url;
    }
}

}  // namespace
