// Broken and hostile SVG: parsing and frames end, whatever the text, at a cost near linear in its size. The
// inputs here are a megabyte or so: a pass that is quadratic in them would not finish.
#include <gtest/gtest.h>

#include <cmath>

#include "lumora/desktop/svg/svg_animation.h"
#include "lumora/desktop/svg/svg_frame.h"
#include "lumora/desktop/svg/svg_recolor.h"
#include "lumora/desktop/svg/svg_values.h"

using namespace Lumora;

namespace {

// Appends whole pieces until the size is reached, so the result may run over by less than one
// piece, which the reserve allows for. The piece must not be empty, or the loop would not end.
std::string repeat(const std::string& piece, std::size_t bytes) {
    std::string out;
    out.reserve(bytes + piece.size());
    while (out.size() < bytes) out += piece;
    return out;
}

// Nothing is compared, because returning at all is the test. One parsed model serves all five
// times, among them one far past any duration, a negative one and NaN.
void parse_and_render(const std::string& svg) {
    const SvgAnimation a = parse_svg_animation(svg);
    for (double t : {0.0, 16.0, 1e9, -5.0, double(NAN)}) render_svg_frame(a, t);
}

}  // namespace

TEST(SvgHostile, LargeTextsEnd) {
    const std::size_t mb = 1 << 20;
    // Some texts leave tags or braces open, others close only part of a deep nest. The ones
    // pairing rules with elements aim at products: about 21,800 rect rules and 74,900 rects make
    // some 1.6 billion pairs, too many to work through one by one.
    const std::vector<std::string> texts = {
        repeat("<", mb),
        repeat("<g>", mb),
        repeat("<rect a=\"", mb),
        repeat("<rect opacity=1 x=", mb),
        "<svg><rect><animate attributeName=\"x\" values=\"" + repeat(" ", mb) + "\"/></rect></svg>",
        "<svg><rect><animate attributeName=\"x\" values=\"" + repeat("1;", mb) + "\" dur=\"1s\"/></rect></svg>",
        "<svg><rect transform=\"" + repeat("rotate(", mb) + "\"><animateTransform additive=\"sum\" from=\"0\" to=\"1\"/></rect></svg>",
        "<svg><style>" + repeat("a", mb) + "</style></svg>",
        "<svg><style>" + repeat("{", mb) + "</style></svg>",
        "<svg><style>" + repeat("}", mb) + "</style></svg>",
        "<svg><style>" + repeat("@keyframes a{", mb) + "</style></svg>",
        "<svg><style>" + repeat("@keyframes a{", mb / 2) + repeat("}", mb / 2) + "</style></svg>",
        "<svg><style>" + repeat("@keyframes a{from{opacity:0}to{opacity:1}", mb / 2) + repeat("}", mb / 8) + "</style></svg>",
        "<svg><style>" + repeat("x", mb / 2) + repeat("@keyframes a{}", mb / 2) + "</style></svg>",
        "<svg><style>" + repeat("@keyframes ", mb / 2) + repeat("@keyframes a{}", mb / 2) + "</style></svg>",
        "<svg><style>@keyframes a{" + repeat("0%,", mb / 2) + "100%{opacity:" + repeat("1", mb / 4) + "}}" +
            ".s{animation:a}</style><rect class=\"s\"/></svg>",
        "<svg><style>" + repeat("rect{transform:scale(2)}", mb / 2) + "</style>" + repeat("<rect/>", mb / 2) + "</svg>",
        "<svg><style>@keyframes k{from{opacity:0}to{opacity:1}}" + repeat("rect{animation:k}", mb / 2) + "</style>" +
            repeat("<rect/>", mb / 2) + "</svg>",
        "<svg><style>.s{offset-path:path('M0 0" + repeat(" C 1 1 2 2 3 3", mb / 2) + "')}</style></svg>",
        "<svg><style>" + repeat("<!--", mb) + "</style></svg>",
    };
    for (const std::string& svg : texts) {
        // A short prefix names the case, as the full text would flood a failure message.
        SCOPED_TRACE(svg.substr(0, 60));
        parse_and_render(svg);
    }
}

TEST(SvgHostile, OddNumbers) {
    // Covers overflow both ways, underflow, not-a-number with and without a payload, hexadecimal,
    // an exponent without digits and no number at all.
    for (const char* value : {"1e999", "-1e999", "nan", "inf", "1e-400", "0x1p3", "nan(123)", "+.5e+", ""}) {
        SCOPED_TRACE(value);
        const std::string v = value;
        // The same odd text serves as value, key time, duration and spline point, so that
        // sampling, progress and easing all meet it.
        parse_and_render("<svg><rect opacity=\"1\"><animate attributeName=\"opacity\" values=\"" + v + ";" + v +
                         "\" keyTimes=\"" + v + ";" + v + "\" dur=\"" + v + "\" repeatCount=\"indefinite\" calcMode=\"spline\" keySplines=\"" +
                         v + " " + v + " " + v + " " + v + "\"/></rect></svg>");
        // The CSS route puts it into keyframe percentages, transform arguments, path data, the
        // duration and the origin.
        parse_and_render("<svg><style>@keyframes a { " + v + "% { transform: rotate(" + v + "); offset-distance: " + v +
                         "% } 5% { transform: scale(" + v + ") } " + v + "% { opacity: 1 } } .s { offset-path: path('M " + v +
                         " 0 L 1 1'); animation: a " + v + "s infinite; transform-origin: " + v + " " + v +
                         " }</style><g class=\"s\"/></svg>");
    }
    // Overflow is kept as infinity instead of being dropped, so code that uses these lists has to
    // cope with it.
    EXPECT_TRUE(std::isinf(parse_number_list("1e999")[0]));
    // The hexadecimal 0x1p3 is 1 * 2^3 = 8. The payload belongs to nan(1), and the stray x after
    // it is skipped. An exponent without digits is ignored, so "1e" still counts as 1.
    const std::vector<double> odd = parse_number_list("0x1p3 nan(1)x +2 1e");
    ASSERT_EQ(odd.size(), 4u);
    EXPECT_EQ(odd[0], 8);
    EXPECT_TRUE(std::isnan(odd[1]));
    EXPECT_EQ(odd[2], 2);
    EXPECT_EQ(odd[3], 1);
    // Whether the sign of a NaN is printed differs between platforms, so the test looks for "nan"
    // anywhere in the text.
    EXPECT_NE(format_svg_number(-NAN).find("nan"), std::string::npos);
}

TEST(SvgHostile, RecolouringLargeTextsEnds) {
    const int mb = 1 << 20;
    // The third text sets about 23,800 references to one id against 22,800 unclosed gradients that
    // carry it, so searching anew for each reference would cost hundreds of millions of steps. The
    // others repeat unfinished tags, attributes or comments, where each search for an end could
    // run to the end of the text.
    const std::vector<std::string> texts = {
        repeat("<path", mb),
        repeat("<path fill=\"", mb) + ">",
        repeat("<rect fill=\"url(#a)\"/>", mb / 2) + repeat("<linearGradient id=\"a\">", mb / 2),
        "<rect fill=\"url(#a)\"/>" + repeat("<linearGradient id=\" id=\"", mb) + "</linearGradient>",
        "<rect fill=\"url(#a)\"/>" + repeat("<linearGradient id=\"a\"><stop stop-color=\"", mb) + "</linearGradient>",
        repeat("<!-- exclude=\"", mb),
    };
    for (const std::string& svg : texts) {
        SCOPED_TRACE(svg.substr(0, 60));
        // The recoloured text is ignored: the test asks only that the call comes back.
        recolor_svg(QString::fromStdString(svg), "#123456");
    }
}
