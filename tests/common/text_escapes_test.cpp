#include "common/text_escapes.h"

#include <gtest/gtest.h>

#include <utility>

namespace {

using Quillmark::escape_html;
using Quillmark::HtmlQuotes;
using Quillmark::json_quote;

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

}  // namespace
