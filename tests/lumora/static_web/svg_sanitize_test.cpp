// Taking script out of SVG files before they are inlined into a page.
#include <gtest/gtest.h>

#include "lumora/static_web/static_web_emitter.h"
#include "lumora/static_web/svg_sanitize.h"
#include "static_web_test_util.h"
#include "tests/support/test_support.h"

namespace {

using namespace Lumora;

std::string lower(std::string text) {
    // Only ASCII letters change, so the result does not depend on the locale and the bytes of
    // other characters stay whole.
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

// Nothing that can run: no script element, no event attribute, no javascript: URL.
void expect_inert(const std::string& svg) {
    const std::string text = lower(svg);
    // This is a plain substring search over the lowered text, so the words may not appear even as
    // ordinary text. The call to alert is the payload of the inputs, and finding it would mean
    // that part of a removed element or attribute was left behind.
    for (const char* word : {"<script", "script>", "foreignobject", "onload", "onerror", "onbegin", "onclick",
                             "javascript", "alert"})
        EXPECT_EQ(text.find(word), std::string::npos) << word << " in " << svg;
}

// Both namespaces are declared because the inputs use xlink:href, and xmllint complains about a
// prefix that is not bound.
const char* const ns = R"(xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink")";

TEST(SvgSanitize, WellFormedFilesStayWellFormed) {
    struct Case {
        std::string svg;
        std::string result;
    };
    const std::string root = std::string("<svg ") + ns + ">";
    // Names are matched without regard to case. A script or foreignObject goes with all its
    // content: the "</x>" inside CDATA does not end the script, and the inner foreignObject does
    // not end the outer one. A script that closes itself takes nothing after it along. For a
    // script URL only the attribute goes, and the element and its other attributes stay.
    // References are resolved before the check: "&#106;&#97;vascript&#58;" reads as the scheme,
    // even with a tab or line break inside.
    for (const Case& c : {
             Case{std::string("<svg onload=\"alert(1)\" ") + ns + R"( ONCLICK='alert(2)'><path d="M0"/></svg>)",
                  std::string("<svg ") + ns + R"(><path d="M0"/></svg>)"},
             Case{root + R"(<script>alert(1)</script><SCRIPT type="a"><![CDATA[ alert("</x>") ]]></SCRIPT><g/></svg>)",
                  root + "<g/></svg>"},
             Case{root + R"(<script href="x"/><rect/></svg>)", root + "<rect/></svg>"},
             Case{root + R"(<foreignObject><foreignObject><p/></foreignObject><p>alert</p></foreignObject><rect/></svg>)",
                  root + "<rect/></svg>"},
             Case{root + R"~(<a href="javascript:alert(1)"><path d="M0"/></a>)~"
                         R"~(<a xlink:href=" JaVa&#x09;Script&#58;alert(1)" id="k"/></svg>)~",
                  root + R"(<a><path d="M0"/></a><a id="k"/></svg>)"},
             Case{root + R"~(<a href="java&#10;script:alert(1)"/><a href="&#106;&#97;vascript&#58;alert(1)"/></svg>)~",
                  root + "<a/><a/></svg>"},
             Case{root + R"~(<animate attributeName="href" values="#a;javascript:alert(1)"/><set onbegin="alert(1)"/></svg>)~",
                  root + R"(<animate attributeName="href"/><set/></svg>)"},
         }) {
        std::string result = sanitize_svg(c.svg);
        EXPECT_EQ(result, c.result) << c.svg;
        expect_inert(result);
        // The input is checked as well, so a malformed result can only come from sanitize_svg and
        // not from a mistake in the test data.
        lumoratest::expect_well_formed(c.svg);
        lumoratest::expect_well_formed(result);
    }
}

TEST(SvgSanitize, SafeFilesComeBackUnchanged) {
    // The text is full of near misses that must survive byte for byte: "on=1" inside a URL, "on"
    // as plain text, attribute names that merely contain "on", a ">" inside CDATA, and ordinary
    // links. The exclude comment has to stay as well.
    const std::string svg = std::string("<?xml version=\"1.0\"?>\n<!-- exclude=\"bg\" -->\n<svg ") + ns +
                            R"( viewBox="0 0 2 1"><style><![CDATA[ .a > .b { fill: red } ]]></style>)"
                            R"(<a href="#top" xlink:href="https://example.org/a?x=1&amp;on=1"><path id="bg" )"
                            R"~(d="M0 0h2v1z" fill="url(#g)" data-note="one"/></a><text font-family="x">on &gt; off</text>)~"
                            R"(<linearGradient id="g" offset="0"><stop/></linearGradient></svg>)";
    EXPECT_EQ(sanitize_svg(svg), svg);
}

TEST(SvgSanitize, TagsTheBrowserSeesCannotHide) {
    // Markup that an XML reader takes for a comment, a CDATA section or an attribute value, where a
    // browser's HTML parser finds a live element.
    for (const std::string& svg : {
             // HTML ends a comment at "--!>" and treats "<!-->" as a complete one. After the
             // closing svg tag, CDATA is read as a comment that stops at the first ">". A p
             // element leaves the SVG, so the style after it ends at its first closing tag. A
             // slash can separate attributes, and names such as &Tab; and &colon; are known to
             // HTML but not to plain XML. Most of these inputs are not well-formed, so only the
             // absence of script is checked.
             std::string(R"(<svg><!-- --!><img src=x onerror=alert(1)> --></svg>)"),
             std::string(R"(<svg><!--><img src=x onerror=alert(1)>--></svg>)"),
             std::string(R"(</svg><![CDATA[ > <img src=x onerror=alert(1)> ]]>)"),
             std::string(R"(<svg><p></p><style><!--</style><img src=x onerror=alert(1)>--></style></svg>)"),
             std::string(R"(<svg><title><a title="</title><img src=x onerror=alert(1)>"></a></title></svg>)"),
             std::string(R"(<svg/onload=alert(1)><path/d="M0"/onclick=alert(1)></svg>)"),
             std::string(R"(<svg><script/x>alert(1)</script ><script>alert(1)</svg>)"),
             std::string(R"~(<svg><a href="java&Tab;script&colon;alert(1)"/><a href="java&NewLine;script:alert(1)"/></svg>)~"),
         })
        expect_inert(sanitize_svg(svg));
}

TEST(SvgSanitize, InlinedIconsAndImagesAreSanitised) {
    testsupport::TempDir dir;
    const std::string unsafe = std::string("<svg ") + ns +
                               R"~( width="8" height="8" onload="alert(1)"><script>alert(1)</script>)~"
                               R"~(<a xlink:href="javascript:alert(1)"><path fill="#000"/></a></svg>)~";
    // The same file goes into an icon folder and an asset root, because icons and images are
    // looked up separately and both ways must sanitise.
    testsupport::write_file(dir / "icons/bad.svg", unsafe);
    testsupport::write_file(dir / "out/images/bad.svg", unsafe);
    StaticWebConfig config;
    config.icon_dirs = {(dir / "icons").string()};
    config.asset_roots = {(dir / "out").string()};
    StaticWebEmitter emitter(config);
    // The whole page is emitted first, which covers the path from the nodes to the HTML. The loop
    // below then calls the two inlining methods directly.
    std::string html = emitter.emit_html(lumoratest::tree(
        R"({"name": "Row", "children": [{"kind": "Icon", "name": "Glyph", "props": {"source": "bad", "text_color": "#ff000000"}},
            {"kind": "Image", "name": "Logo", "props": {"media_source": "/images/bad.svg", "text_color": "#ff000000"}}]})"));
    expect_inert(html);
    for (const std::string& svg : {emitter.inline_icon_svg("bad", "#ff000000"),
                                   emitter.inline_image_svg("images/bad.svg", "#ff000000", "")}) {
        // The path inside the link must still be there and recoloured, which shows that only the
        // script was taken out and that recolouring still works on the sanitised text.
        EXPECT_NE(svg.find(R"(<path fill="#000" style="fill:#000000ff"/>)"), std::string::npos) << svg;
        expect_inert(svg);
        lumoratest::expect_well_formed(svg);
    }
}

}  // namespace
