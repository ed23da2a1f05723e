// HTML per node kind: elements, hooks for the site's script, escaping, inline SVG and safe URLs.
#include <gtest/gtest.h>

#include "lumora/static_web/html_text.h"
#include "lumora/static_web/static_web_emitter.h"
#include "render_json.h"
#include "static_web_test_util.h"
#include "tests/support/test_support.h"

namespace {

using namespace Lumora;
using lumoratest::tree;

// Builds a new emitter for every call, so class names taken by one tree cannot add a number to
// those of the next. Colour map, icon directories and asset roots keep their defaults; a test that
// needs them sets up its own emitter.
std::string emit(const std::string& json, std::set<std::string> hidden = {}) {
    StaticWebConfig config;
    config.hidden_paths = std::move(hidden);
    StaticWebEmitter emitter(config);
    return emitter.emit_html(tree(json));
}

struct Case {
    // Names the case in failure output through PrintTo and takes no part in the comparison.
    const char* label;
    std::string node;
    std::string html;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the same namespace as
// Case. Without it a failing parameter would be printed as raw bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.label; }

class HtmlPerKind : public testing::TestWithParam<Case> {};

// "Hidden" is passed for every case but matches whole paths, so it affects just the two cases
// whose root has that name. In the modal case the inner path is "Hidden/T": its own span stays
// unhidden, yet its backdrop carries ul-hidden, which shows that a backdrop starts hidden without
// being listed.
TEST_P(HtmlPerKind, Writes) { EXPECT_EQ(emit(GetParam().node, {"Hidden"}), GetParam().html); }

// The expected strings fix attribute order and line breaks as well as content. A node named
// "Hidden" gets ul-hidden-2 because ul-hidden is the class that hides things. Quotes are escaped
// in attributes and left alone in text, while a Host's text is written raw. Editor, QR and Combo
// Box leave a comment in their place, and ">" in the name is escaped there so that a name
// containing "-->" cannot end it early.
INSTANTIATE_TEST_SUITE_P(
    Kinds, HtmlPerKind,
    testing::Values(
        Case{
            "text with tag and anchor",
            R"({"kind": "Text", "name": "Title", "text": "a<b \"q\" &", "props": {"tag": "h2", "anchor": "top \"x\""}})",
            "<h2 class=\"ul-title\" id=\"top &quot;x&quot;\">a&lt;b \"q\" &amp;</h2>\n"},
        Case{
            "text tag refused, hidden, children left out, own classes reserved",
            R"({"kind": "Text", "name": "Hidden", "text": "T", "props": {"tag": "H1"}, "children": [{"name": "Kid"}]})",
            "<span class=\"ul-hidden-2 ul-hidden\">T</span>\n"},
        Case{"icon without a file", R"({"kind": "Icon", "name": "Glyph", "props": {"source": "none"}})",
             "<span class=\"ul-glyph\"></span>\n"},
        Case{"editor", R"({"kind": "Editor", "name": "Say \"hi\" -->", "children": [{"name": "Kid"}]})",
             "<!-- ul:skipped editor \"Say &quot;hi&quot; --&gt;\" -->\n"},
        Case{"qr", R"({"kind": "QR", "name": "Code"})", "<!-- ul:skipped qr \"Code\" -->\n"},
        Case{"combo box", R"({"kind": "Combo Box", "name": "Pick", "options": [["a", "A"]], "selected": "a"})",
             "<!-- ul:skipped combobox \"Pick\" -->\n"},
        Case{"image", R"({"kind": "Image", "name": "Photo", "props": {"media_source": "a\".png"}})",
             "<img class=\"ul-photo\" src=\"a&quot;.png\" alt=\"\">\n"},
        Case{"image data URI",
             R"({"kind": "Image", "name": "Photo", "props": {"media_source": "data:image/png;base64,AA"}})",
             "<img class=\"ul-photo\" src=\"data:image/png;base64,AA\" alt=\"\">\n"},
        Case{"image script URL",
             R"~({"kind": "Image", "name": "Photo", "props": {"media_source": "javascript:alert(1)"}})~",
             "<img class=\"ul-photo\" src=\"#\" alt=\"\">\n"},
        Case{"video with every flag",
             R"({"kind": "Video", "name": "Clip", "props": {"media_source": "a.mp4", "controls": true, "autoplay": true,
                                                            "loop": true, "muted": true}})",
             "<video class=\"ul-clip\" src=\"a.mp4\" controls autoplay loop muted playsinline></video>\n"},
        Case{"video without flags", R"({"kind": "Video", "name": "Clip", "props": {"media_source": "a.mp4"}})",
             "<video class=\"ul-clip\" src=\"a.mp4\" playsinline></video>\n"},
        Case{"markdown", R"({"kind": "Markdown", "name": "Notes", "text": "# T & \"q\""})",
             "<div class=\"lmd ul-notes\"><script type=\"text/markdown\"># T & \"q\"</script></div>\n"},
        Case{
            "host writes its fragment as it is",
            R"({"kind": "Host", "name": "Slot", "text": "<p class=\"x\">raw & ok</p>", "props": {"tag": "section", "anchor": "s"}})",
            "<section class=\"ul-slot\" id=\"s\">\n<p class=\"x\">raw & ok</p>\n</section>\n"},
        Case{"host with a refused tag", R"({"kind": "Host", "name": "Slot", "props": {"tag": "my-tag"}})",
             "<div class=\"ul-slot\">\n\n</div>\n"},
        Case{"link ignores its tag",
             R"({"kind": "Link", "name": "Home", "props": {"href": "/index.html", "tag": "nav"}})",
             "<a class=\"ul-home\" href=\"/index.html\">\n</a>\n"},
        Case{"box with tag, anchor and children",
             R"({"name": "Menu", "props": {"tag": "nav", "anchor": "n"},
                 "children": [{"kind": "Text", "name": "Item", "text": "A"}, {"kind": "Scanner", "name": "Scan"}]})",
             "<nav class=\"ul-menu\" id=\"n\">\n<span class=\"ul-item\">A</span>\n<div "
             "class=\"ul-scan\">\n</div>\n</nav>\n"},
        Case{"button with a label",
             R"({"kind": "Button", "name": "Close Button", "path": "Site Dialog/Close Button", "text": "Close",
                 "props": {"intent": "dialog:close"}})",
             "<div class=\"ul-close-button\" data-ul=\"Site Dialog/Close Button\" data-ul-close=\"\">\n"
             "<span class=\"ul-close-button-label\">Close</span>\n</div>\n"},
        Case{"button label escaped, path escaped",
             R"({"kind": "Button", "name": "Go", "path": "P/\"Go\"", "text": "a<b \"c\""})",
             "<div class=\"ul-go\" data-ul=\"P/&quot;Go&quot;\">\n<span class=\"ul-go-label\">a&lt;b "
             "\"c\"</span>\n</div>\n"},
        Case{
            "modal wrapper, hidden inside it",
            R"({"name": "Hidden", "props": {"overlay": "Modal"}, "children": [{"kind": "Text", "name": "T", "text": "x",
                 "props": {"overlay": "Modal"}}]})",
            "<div class=\"ul-backdrop ul-hidden\" data-ul-dialog=\"Hidden\">\n<div class=\"ul-hidden-2 ul-hidden\">\n"
            "<div class=\"ul-backdrop ul-hidden\" data-ul-dialog=\"Hidden/T\">\n<span class=\"ul-t\">x</span>\n</div>\n"
            "</div>\n</div>\n"},
        Case{"overlay words are exact", R"({"name": "Box", "props": {"overlay": "modal"}})",
             "<div class=\"ul-box\">\n</div>\n"}));

TEST(HtmlHooks, ButtonAndCheckBoxIntents) {
    struct IntentCase {
        std::string intent;
        std::string attributes;  // after data-ul
    };
    // The word after "dialog:" is compared as a whole: "close" gives the closing hook, while
    // "closed" is the name of a dialog to open. An empty name still writes data-ul-open, and a
    // different prefix or a capital D writes no hook at all.
    for (const IntentCase& c :
         {IntentCase{"dialog:close", " data-ul-close=\"\""}, IntentCase{"dialog:", " data-ul-open=\"\""},
          IntentCase{"dialog:closed", " data-ul-open=\"closed\""},
          IntentCase{"dialog:a\"b", " data-ul-open=\"a&quot;b\""}, IntentCase{"Dialog:x", ""},
          IntentCase{"list:open", ""}, IntentCase{"", ""}}) {
        for (const char* kind : {"Button", "Check Box"}) {
            // The node is built as a JSON object and dumped, not pasted together as text, so that
            // the quote in the intent dialog:a"b is escaped for JSON before the emitter escapes it
            // again for HTML.
            lumoratest::ordered_json node = {{"kind", kind}, {"name", "B"}, {"props", {{"intent", c.intent}}}};
            // The node has no "path", so its path is its name and data-ul is "B". That attribute
            // is expected even when the intent adds nothing after it.
            EXPECT_EQ(emit(node.dump()), "<div class=\"ul-b\" data-ul=\"B\"" + c.attributes + ">\n</div>\n")
                << kind << " " << c.intent;
        }
    }
    // A link with the same kind of intent gets neither data-ul nor data-ul-open; its href is all
    // that acts.
    EXPECT_EQ(emit(R"({"kind": "Link", "name": "L", "props": {"intent": "dialog:x", "href": "#a"}})"),
              "<a class=\"ul-l\" href=\"#a\">\n</a>\n");
}

TEST(HtmlHooks, ClassesByPath) {
    StaticWebEmitter emitter({});
    // Three children cover three outcomes: a button with a label, a kind that is skipped, and a
    // button without text.
    emitter.emit_html(tree(R"({"name": "Page", "children": [{"kind": "Button", "name": "Go", "text": "Go"},
                                                           {"kind": "Editor", "name": "Edit"},
                                                           {"kind": "Button", "name": "Quiet"}]})"));
    // The label has no node of its own, so it is stored under its button's path followed by the
    // character \x01, which keeps it apart from the button's own entry. The skipped Editor has no
    // entry, and Quiet has no label entry because its text is empty.
    EXPECT_EQ(emitter.class_by_path(), (std::map<std::string, std::string>{{"Page", "ul-page"},
                                                                           {"Page/Go", "ul-go"},
                                                                           {std::string("Page/Go\x01"), "ul-go-label"},
                                                                           {"Page/Quiet", "ul-quiet"}}));
    // Stops the test here if the count is wrong, since the next line indexes into the list. Four
    // rules match the four classes above.
    ASSERT_EQ(emitter.rules().size(), 4u);
    // Index 2 holds the label's rule, after those of Page and Go. Its size is 18px, unlike a plain
    // Text node, which defaults to 28px.
    EXPECT_EQ(emitter.rules()[2].body, "  white-space: pre-line;\n  font-size: 18px;\n");
}

TEST(HtmlText, LinksAndImagesOnlyFollowSafeUrls) {
    // An accepted URL is still escaped for its attribute: "&" becomes "&amp;" and the quotes
    // become "&quot;".
    EXPECT_EQ(emit(R"({"kind": "Link", "name": "L", "props": {"href": "https://x/?a=1&b=\"2\""}})"),
              "<a class=\"ul-l\" href=\"https://x/?a=1&amp;b=&quot;2&quot;\">\n</a>\n");
    // A refused URL is replaced by "#", so the element keeps its href. The raw string needs the
    // "~" delimiter because the JSON contains a closing parenthesis followed by a quote, which
    // would end a plain R"( literal.
    EXPECT_EQ(emit(R"~({"kind": "Link", "name": "L", "props": {"href": "javascript:alert(1)"}})~"),
              "<a class=\"ul-l\" href=\"#\">\n</a>\n");
}

TEST(HtmlText, Tags) {
    // The second argument is the fallback for a tag that is not accepted. Matching is exact, so
    // "H2" falls back although "h2" is accepted, as do a hyphenated name, one with a space and an
    // empty one.
    for (const auto& [tag, result] : std::vector<std::pair<std::string, std::string>>{
             {"h2", "h2"}, {"p", "p"}, {"nav", "nav"}, {"H2", "div"}, {"my-tag", "div"}, {"a b", "div"}, {"", "div"}})
        EXPECT_EQ(choose_tag(tag, "div"), result) << tag;
}

// How the page script reads the block back.
std::string restore(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        out += text[i];
        // Drops one backslash after "<" when "/", "!" or another backslash follows it. A "<", two
        // backslashes and "/" therefore come back with one backslash left, while "<\b" stays as it
        // is. The check on i + 2 also keeps a "<\" at the very end of the text.
        if (text[i] == '<' && i + 2 < text.size() && text[i + 1] == '\\' &&
            (text[i + 2] == '/' || text[i + 2] == '!' || text[i + 2] == '\\'))
            ++i;
    }
    return out;
}

TEST(HtmlText, MarkdownCannotCloseItsScriptBlock) {
    // Mixes sequences that must be escaped with text that already looks escaped, such as "<\/". If
    // the emitter left the latter alone, reading it back would remove a backslash that belongs to
    // the author's text.
    const std::string markdown =
        "An HTML block:\n```html\n<script>alert(1)</script>\n</SCRIPT >\n<!-- <script> -->\n"
        "```\nand the texts <\\/, <\\! and <\\\\ as they are, a < b, <br/>";
    lumoratest::ordered_json node = {{"kind", "Markdown"}, {"name", "Notes"}, {"text", markdown}};
    const std::string html = emit(node.dump());
    const std::string open = "<div class=\"lmd ul-notes\"><script type=\"text/markdown\">";
    const std::string close = "</script></div>\n";
    // Both ends are asserted, not merely expected, because the block is cut out below by the
    // lengths of these two strings.
    ASSERT_EQ(html.substr(0, open.size()), open);
    ASSERT_EQ(html.substr(html.size() - close.size()), close);
    const std::string block = html.substr(open.size(), html.size() - open.size() - close.size());
    // "</" could close the script element. "<!" matters too: after "<!--" and "<script", an HTML
    // parser no longer takes the next "</script>" as the end of the block.
    for (const char* closing : {"</", "<!"}) EXPECT_EQ(block.find(closing), std::string::npos) << block;
    // Checks that escaping loses nothing, so an emitter that simply removed the dangerous
    // sequences would fail here.
    EXPECT_EQ(restore(block), markdown);
}

TEST(HtmlText, InlineSvg) {
    testsupport::TempDir dir;
    testsupport::write_file(dir / "icons/star.svg", R"(<svg viewBox="0 0 1 1"><path fill="#000"/></svg>)");
    testsupport::write_file(dir / "site/logo.svg", R"(<svg viewBox="0 0 2 1"><rect fill="#000"/></svg>)");
    StaticWebConfig config;
    // An icon's source is a bare name: "star" is found as star.svg in one of these directories.
    config.icon_dirs = {(dir / "icons").string()};
    // An image's source is a site path: "/logo.svg" is looked up below these roots to read the
    // file, while the src attribute of an <img> keeps the path as written.
    config.asset_roots = {(dir / "site").string()};
    // Hidden paths are full paths from the root, so the child is listed as "Row/Glyph".
    config.hidden_paths = {"Row/Glyph"};
    StaticWebEmitter emitter(config);
    // Glyph and Logo have a text colour and a readable file, so their SVG is written inline. The
    // colour goes into a style, which wins over the fill attribute that remains beside it. Plain
    // has no text colour and Gone has no file, so both stay <img> elements. Logo also gets
    // preserveAspectRatio, which the icon does not.
    EXPECT_EQ(
        emitter.emit_html(tree(R"({"name": "Row", "children": [
                  {"kind": "Icon", "name": "Glyph", "props": {"source": "star", "text_color": "#ff102030"}},
                  {"kind": "Image", "name": "Logo", "props": {"media_source": "/logo.svg", "text_color": "#ff102030"}},
                  {"kind": "Image", "name": "Plain", "props": {"media_source": "/logo.svg"}},
                  {"kind": "Image", "name": "Gone", "props": {"media_source": "/gone.svg", "text_color": "#ff102030"}}]})")),
        "<div class=\"ul-row\">\n"
        "<span class=\"ul-glyph ul-hidden\"><svg viewBox=\"0 0 1 1\" style=\"width:100%;height:100%;display:block\">"
        "<path fill=\"#000\" style=\"fill:#102030ff\"/></svg></span>\n"
        "<span class=\"ul-logo\"><svg viewBox=\"0 0 2 1\" style=\"width:100%;height:100%;display:block\" "
        "preserveAspectRatio=\"xMidYMid meet\"><rect fill=\"#000\" style=\"fill:#102030ff\"/></svg></span>\n"
        "<img class=\"ul-plain\" src=\"/logo.svg\" alt=\"\">\n"
        "<img class=\"ul-gone\" src=\"/gone.svg\" alt=\"\">\n"
        "</div>\n");
}

TEST(HtmlText, SizedOneColourIconsAreDrawnByTheStylesheet) {
    testsupport::TempDir dir;
    // The line break between the elements is deliberate input: it has to come out as %0A in the
    // data URL below.
    testsupport::write_file(dir / "icons/star.svg",
                            "<svg viewBox=\"0 0 1 1\">\n<path fill=\"#000\" d=\"M0 0h1\"/></svg>");
    // The stroke is what sets this file apart from star.svg and keeps it inline, even though the
    // node has both sizes and a colour.
    testsupport::write_file(dir / "icons/ring.svg",
                            R"(<svg viewBox="0 0 1 1"><circle stroke="#000" fill="none"/></svg>)");
    StaticWebConfig config;
    config.icon_dirs = {(dir / "icons").string()};
    // The key has the alpha-first form used in the nodes, so the map is matched before any
    // conversion and the stylesheet ends up with var(--fg).
    config.colour_map = {{"#ff102030", "var(--fg)"}};
    StaticWebEmitter emitter(config);
    const std::string html = emitter.emit_html(tree(R"({"name": "Row", "children": [
        {"kind": "Icon", "name": "Star", "props": {"source": "star", "text_color": "#ff102030", "width": 14, "height": 14}},
        {"kind": "Icon", "name": "Star Again", "props": {"source": "star", "text_color": "#ff102030", "width": 14, "height": 14}},
        {"kind": "Icon", "name": "Ring", "props": {"source": "ring", "text_color": "#ff102030", "width": 14, "height": 14}},
        {"kind": "Icon", "name": "Unsized", "props": {"source": "star", "text_color": "#ff102030"}},
        {"kind": "Icon", "name": "Own Colours", "props": {"source": "star", "width": 14, "height": 14}}]})"));
    // One-colour, sized icons are empty spans; a stroke, no size or no colour keeps the inline SVG.
    EXPECT_NE(html.find("<span class=\"ul-star\"></span>\n<span class=\"ul-star-again\"></span>\n"), std::string::npos);
    for (const char* inline_svg :
         {"<span class=\"ul-ring\"><svg", "<span class=\"ul-unsized\"><svg", "<span class=\"ul-own-colours\"><svg"})
        EXPECT_NE(html.find(inline_svg), std::string::npos) << inline_svg;
    // The file is the mask over the icon's colour, once in the stylesheet for both icons of its look.
    // (with the namespace that an SVG read as an image needs)
    const std::string mask =
        "url(\"data:image/svg+xml,%3Csvg xmlns=%22http://www.w3.org/2000/svg%22 viewBox=%220 0 1 1%22%3E"
        "%0A%3Cpath fill=%22%23000%22 d=%22M0 0h1%22/%3E%3C/svg%3E\")";
    // Read after emit_html, because the rules are collected while the tree is written.
    const std::string css = emitter.base_stylesheet();
    // Both stars have equal declarations, so their selectors are joined on one rule and the data
    // URL is not repeated for each icon.
    EXPECT_NE(css.find(".ul-star, .ul-star-again {\n"), std::string::npos) << css;
    // The colour is the background and the file cuts its shape. Quotes, "#" and angle brackets are
    // percent-encoded in the URL: a bare quote would end url("...") and a bare "#" would start a
    // fragment. The search stops at the start of the unprefixed mask, which follows the -webkit-
    // one.
    EXPECT_NE(
        css.find("  background-color: var(--fg);\n  -webkit-mask: " + mask + " center / contain no-repeat;\n  mask: "),
        std::string::npos)
        << css;
}

TEST(HtmlHooks, ListItemsShareTheirListsClass) {
    StaticWebEmitter emitter(StaticWebConfig{});
    // The "List:" binding on the parent changes how its children are named. Their classes come
    // from the list's name instead of their own, and the child whose name ends in ":sep" gets the
    // separator class. Links a.html and b.html therefore share ul-types-item, and their labels
    // share ul-types-item-label, without numbers being added.
    const std::string html =
        emitter.emit_html(tree(R"({"name": "Types", "path": "Types", "props": {"bind": "List:apiTypes"},
        "children": [
          {"kind": "Link", "name": "a.html", "path": "Types/a.html", "text": "A", "props": {"href": "a.html"}},
          {"name": "a.html:sep", "path": "Types/a.html:sep"},
          {"kind": "Link", "name": "b.html", "path": "Types/b.html", "text": "B", "props": {"href": "b.html"}}]})"));
    EXPECT_EQ(html,
              "<div class=\"ul-types\">\n"
              "<a class=\"ul-types-item\" href=\"a.html\">\n<span class=\"ul-types-item-label\">A</span>\n</a>\n"
              "<div class=\"ul-types-separator\">\n</div>\n"
              "<a class=\"ul-types-item\" href=\"b.html\">\n<span class=\"ul-types-item-label\">B</span>\n</a>\n"
              "</div>\n");
    // The second item still has its own entry by path, though the class it points to is shared.
    // Code that looks up a class by path must not expect it to be unique.
    EXPECT_EQ(emitter.class_by_path().at("Types/b.html"), "ul-types-item");
}

}  // namespace
