#include "common/html_escape.h"

#include <gtest/gtest.h>

namespace {

using Quillmark::escape_html;
using Quillmark::HtmlQuotes;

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

}  // namespace
