// Numbers, colours, gradients and background layers as CSS values.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "lumora/static_web/css_values.h"
#include "lumora/static_web/static_web_emitter.h"

namespace {

using namespace Lumora;

TEST(CssValues, Numbers) {
    struct Case {
        double value;
        std::string text;
    };
    // 2^63 is one more than the largest signed 64-bit integer, while -2^63 is the smallest one.
    // The pair marks the edge of the whole-number form: the positive value drops to "9.22337e+18"
    // and the negative one is written in full.
    const double two_to_63 = 9223372036854775808.0;
    for (const Case& c : {Case{2.0, "2"}, Case{-3.0, "-3"}, Case{0.5, "0.5"}, Case{1.0 / 3, "0.333333"},
                          Case{0.25, "0.25"}, Case{100, "100"}, Case{-0.0, "0"}, Case{123456.7, "123457"},
                          Case{0.1 + 0.2, "0.3"}, Case{1e-7, "1e-07"}, Case{1e20, "1e+20"},
                          Case{two_to_63, "9.22337e+18"}, Case{-two_to_63, "-9223372036854775808"},
                          Case{1e300, "1e+300"}, Case{9007199254740992.0, "9007199254740992"},
                          // CSS has no value for these; a zero keeps the declaration valid.
                          Case{std::numeric_limits<double>::quiet_NaN(), "0"},
                          Case{std::numeric_limits<double>::infinity(), "0"},
                          Case{-std::numeric_limits<double>::infinity(), "0"}})
        EXPECT_EQ(format_css_number(c.value), c.text) << c.value;
    EXPECT_EQ(format_css_length(4), "4px");
    EXPECT_EQ(format_css_length(-0.5), "-0.5px");
}

TEST(CssValues, Colours) {
    struct Case {
        std::string colour;
        std::string css;
        bool transparent;
    };
    // Nine characters starting with "#" are read as alpha first and rewritten with alpha last, so
    // "#80ff0000" becomes "#ff000080". Near misses pass through unchanged: "x00ffffff" has no "#"
    // and "#00fff" is too short. An empty colour does not count as transparent, although
    // "#00ffffff" does.
    for (const Case& c : {Case{"#80ff0000", "#ff000080", false}, Case{"#00ffffff", "#ffffff00", true},
                          Case{"#ff112233", "#112233ff", false}, Case{"#e3e3e3", "#e3e3e3", false},
                          Case{"red", "red", false}, Case{"var(--x)", "var(--x)", false},
                          Case{"x00ffffff", "x00ffffff", false}, Case{"#00fff", "#00fff", false},
                          Case{"", "", false}}) {
        EXPECT_EQ(resolve_colour(c.colour), c.css) << c.colour;
        EXPECT_EQ(is_transparent_colour(c.colour), c.transparent) << c.colour;
    }
}

TEST(CssValues, LinearGradients) {
    struct Case {
        std::string gradient;
        std::string css;
    };
    // A stop is a position, a colon and a colour, and the position times 100 gives the percentage.
    // In "abc:c,,x,:d" the unreadable and the missing position both become 0%, while the empty
    // part and "x", which have no colon, are dropped.
    for (const Case& c : {Case{"0:#ff000000,1:#ff0000ff", "linear-gradient(180deg, #000000ff 0%, #0000ffff 100%)"},
                          Case{"0.25:#000000,1:#ffffff", "linear-gradient(180deg, #000000 25%, #ffffff 100%)"},
                          Case{" 0.5 :c", "linear-gradient(180deg, c 50%)"},
                          Case{"abc:c,,x,:d", "linear-gradient(180deg, c 0%, d 0%)"},
                          Case{"", "linear-gradient(180deg)"}})
        EXPECT_EQ(linear_gradient_css(c.gradient, resolve_colour), c.css) << c.gradient;
}

TEST(CssValues, ColourMapComesFirst) {
    StaticWebConfig config;
    // The second key is a whole gradient string. The last case below is not a key, so its stops
    // are looked up one by one instead: the first becomes the variable, the second goes through
    // the normal alpha reordering.
    config.colour_map = {{"#040506", "var(--strata-theme-primary)"},
                         {"0:#0d0e0f,1:#101112", "var(--strata-theme-gradient)"}};
    StaticWebEmitter emitter(config);
    struct Case {
        std::string fill;
        bool gradient;
        std::string css;    // css_colour, or css_gradient for a gradient
        std::string layer;  // background_layer
    };
    for (const Case& c :
         {Case{"#040506", false, "var(--strata-theme-primary)",
               "linear-gradient(var(--strata-theme-primary), var(--strata-theme-primary))"},
          Case{"#00ffffff", false, "#ffffff00", "linear-gradient(#ffffff00, #ffffff00)"},
          Case{"", false, "", "linear-gradient(transparent, transparent)"},
          Case{"0:#0d0e0f,1:#101112", true, "var(--strata-theme-gradient)", "var(--strata-theme-gradient)"},
          Case{"0:#040506,1:#ff000000", true, "linear-gradient(180deg, var(--strata-theme-primary) 0%, #000000ff 100%)",
               "linear-gradient(180deg, var(--strata-theme-primary) 0%, #000000ff 100%)"}}) {
        EXPECT_EQ(c.gradient ? emitter.css_gradient(c.fill) : emitter.css_colour(c.fill), c.css) << c.fill;
        // A plain colour is wrapped in a gradient with two equal stops, because CSS accepts a bare
        // colour in the last background layer alone. A gradient is already an image and stays as
        // it is.
        EXPECT_EQ(emitter.background_layer(c.fill, c.gradient), c.layer) << c.fill;
    }
}

}  // namespace
