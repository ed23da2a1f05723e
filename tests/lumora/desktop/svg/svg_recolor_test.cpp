// Recolouring of single-colour artwork: shape fills, exclusions and the gradients shapes fill with.
#include <gtest/gtest.h>

#include "lumora/desktop/svg/svg_recolor.h"

using namespace Lumora;

namespace {

std::string recolor(const std::string& svg, const std::string& color = "#123456") {
    return recolor_svg(QString::fromStdString(svg), color).toStdString();
}

}  // namespace

TEST(SvgRecolor, ShapesExclusionsAndGradients) {
    const std::string svg =
        R"~(<svg><!-- exclude="keep" --><path fill="#000000" d="M0 0"/><path fill="none"/><rect id="keep" fill="#ff0000"/>)~"
        R"~(<circle fill="url(#g)"/><linearGradient id="g"><stop stop-color="#fff" offset="0"/>)~"
        R"~(<stop style="stop-color:#000;stop-opacity:0" offset="1"/></linearGradient></svg>)~";
    EXPECT_EQ(recolor(svg),
              R"~(<svg><!-- exclude="keep" --><path fill="#123456" d="M0 0"/><path fill="none"/><rect id="keep" fill="#ff0000"/>)~"
              R"~(<circle fill="url(#g)"/><linearGradient id="g"><stop stop-color="#123456" offset="0"/>)~"
              R"~(<stop style="stop-color:#123456;stop-opacity:0" offset="1"/></linearGradient></svg>)~");
    EXPECT_EQ(recolor(svg, ""), svg);
}

TEST(SvgRecolor, Cases) {
    struct Case {
        const char* svg;
        const char* expected;
    } cases[] = {
        {R"~(<path d="M0 0"/>)~", R"~(<path d="M0 0"/>)~"},  // no fill: the renderer's default stays
        {R"~(<path style="fill:#000"/>)~", R"~(<path style="fill:#000"/>)~"},
        {R"~(<ellipse fill = "red" fill="blue"/>)~", R"~(<ellipse fill="#123456" fill="blue"/>)~"},
        {R"~(<polygon fill="#000"/><line fill="#000"/><text fill="#000">a</text><g fill="#000"/>)~",
         R"~(<polygon fill="#000"/><line fill="#000"/><text fill="#000">a</text><g fill="#000"/>)~"},
        {R"~(<pathway fill="#000"/><rect fill="#000">)~", R"~(<pathway fill="#000"/><rect fill="#123456">)~"},
        // Exclusions add up, wherever their comments stand; an empty id is never excluded.
        {R"~(<rect id="a" fill="#1"/><circle id="b" fill="#2"/><rect id="" fill="#3"/><!--exclude="a"--><!-- exclude = "b c" -->)~",
         R"~(<rect id="a" fill="#1"/><circle id="b" fill="#2"/><rect id="" fill="#123456"/><!--exclude="a"--><!-- exclude = "b c" -->)~"},
        // A CSS fill with a gradient repaints the gradient; radial gradients too.
        {R"~(<rect style="fill: url( #r)"/><radialGradient id="r" cx="1"><stop style="stop-color: #abc"/></radialGradient>)~",
         R"~(<rect style="fill: url( #r)"/><radialGradient id="r" cx="1"><stop style="stop-color: #123456"/></radialGradient>)~"},
        // Gradients no shape fills with are left alone, also one that only borrows another's stops.
        {R"~(<rect fill="url(#b)"/><linearGradient id="a"><stop stop-color="#1"/></linearGradient><linearGradient id="b" href="#a"/>)~",
         R"~(<rect fill="url(#b)"/><linearGradient id="a"><stop stop-color="#1"/></linearGradient><linearGradient id="b" href="#a"/>)~"},
        // Text after the last ">" passes through.
        {R"~(<rect fill="#000"/><path fill="#000")~", R"~(<rect fill="#123456"/><path fill="#000")~"},
    };
    for (const Case& c : cases) EXPECT_EQ(recolor(c.svg), c.expected) << c.svg;
}

TEST(SvgRecolor, Utf8RoundTrip) {
    const std::string svg = "<svg><title>Zürich → ∞</title><path fill=\"#000\"/></svg>";
    EXPECT_EQ(recolor(svg, "white"), "<svg><title>Zürich → ∞</title><path fill=\"white\"/></svg>");
}
