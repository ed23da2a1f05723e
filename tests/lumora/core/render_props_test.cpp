// Node kinds, the attribute table, fills, Mobile scaling and number texts.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <limits>

#include "lumora/core/number_text.h"
#include "lumora/core/render_node.h"
#include "lumora/core/vapp.h"
#include "lumora_test_util.h"
#include "tests/support/test_support.h"

namespace {

using namespace Lumora;

// Plain reaches Button through Fancier and Fancy. A layer's own name counts before its parents, so
// Holder/Box is a Box although it inherits from Button. Names are case sensitive: "button" is no
// widget, and a chain without one, like Lone, falls back to Box.
TEST(RenderProps, NodeKindFollowsTheFirstWidgetNameOfTheChain) {
    VApp app;
    lumoratest::compile_layouts(app, {"Fancy << Button\nFancier << Fancy\nPlain << Fancier:\n  Fill: #fff\n"
                                      "Shell << Box\nOdd << Shell\nGlyph << Icon\nAgree << Check Box\n"
                                      "Pick << Combo Box\nLone\nbutton << Lone\nHolder:\n  Box << Button\n"});
    struct Case {
        const char* path;
        NodeKind kind;
    };
    for (const Case& c : {Case{"Plain", NodeKind::Button}, Case{"Odd", NodeKind::Box}, Case{"Glyph", NodeKind::Icon},
                          Case{"Text", NodeKind::Text}, Case{"Agree", NodeKind::CheckBox},
                          Case{"Pick", NodeKind::ComboBox}, Case{"Lone", NodeKind::Box}, Case{"button", NodeKind::Box},
                          Case{"Holder/Box", NodeKind::Box}}) {
        // A null layer also gives Box, so without this check a mistyped path would pass in the
        // rows that expect Box.
        ASSERT_NE(app.find_layer(c.path), nullptr) << c.path;
        EXPECT_EQ(node_kind_of(app.find_layer(c.path)), c.kind) << c.path;
    }
    EXPECT_EQ(node_kind_of(nullptr), NodeKind::Box);
    EXPECT_STREQ(node_kind_name(NodeKind::CheckBox), "Check Box");
    EXPECT_STREQ(node_kind_name(NodeKind::ComboBox), "Combo Box");
}

// Each line of the layout must be indented by at least two spaces to belong to Node. The result is
// returned by value and outlives the model it was read from.
RenderProps props_of(const std::string& layout, const StateNames& states = {}) {
    VApp app;
    lumoratest::compile_layouts(app, {"Node:\n" + layout});
    return read_render_props(app.find_layer("Node"), states);
}

TEST(RenderProps, Defaults) {
    RenderProps props = read_render_props(nullptr, {});
    EXPECT_EQ(props, RenderProps{});
    EXPECT_EQ(props.shrink, -1);
    EXPECT_EQ(props.opacity, 1);
    EXPECT_TRUE(props.visible);
    EXPECT_TRUE(props.wrap);
    // A property outside the table changes nothing, the same as having no layer.
    EXPECT_EQ(props_of("  Unknown: 1\n"), RenderProps{});
}

TEST(RenderProps, Fills) {
    struct Case {
        std::string layout;
        std::string fill;
        bool gradient;
    };
    // A gradient is written as "offset:colour" stops joined by a comma and needs two readable
    // colours. An offset that is not given is 0, so the first row has both stops at 0. With only a
    // start colour the plain Fill is used, and with a number as end colour there is no fill at
    // all. A quoted text passes through unchanged, while a bare number gives an empty fill.
    for (const Case& c : {
             Case{"  Fill.Start Color: #111111\n  Fill.End Color: #222222\n", "0:#ff111111,0:#ff222222", true},
             Case{"  Fill.Start Color: #111111\n  Fill.End Color: #222222\n  Fill.End: 1\n  Fill.Start: 0.25\n",
                  "0.25:#ff111111,1:#ff222222", true},
             Case{"  Fill.Start Color: #111111\n  Fill: #333333\n", "#ff333333", false},
             Case{"  Fill.Start Color: #111111\n  Fill.End Color: 5\n", "", false},
             Case{"  Fill: \"linear\"\n", "linear", false},
             Case{"  Fill: 3\n", "", false},
         }) {
        RenderProps props = props_of(c.layout);
        EXPECT_EQ(props.fill, c.fill) << c.layout;
        EXPECT_EQ(props.fill_is_gradient, c.gradient) << c.layout;
    }
    // Both outputs start with values that differ from the defaults, so a reset would show as
    // clearly as a wrong read.
    std::string fill = "kept";
    bool gradient = true;
    read_fill(nullptr, {}, fill, gradient);
    EXPECT_EQ(fill, "kept");
    EXPECT_TRUE(gradient);
}

TEST(RenderProps, Border) {
    // The node has its own Thickness and Fill to prove that the border reads from its child layer:
    // the thickness is 2, not 9, and the two fills stay apart.
    RenderProps props = props_of("  Thickness: 9\n  Fill: #101010\n  Border:\n    Thickness: 2\n"
                                 "    Fill.Start Color: #111\n    Fill.End Color: #222\n    Fill.End: 1\n");
    EXPECT_EQ(props.border_fill, "0:#ff111111,1:#ff222222");
    EXPECT_TRUE(props.border_is_gradient);
    EXPECT_EQ(props.border_thickness, 2);
    EXPECT_EQ(props.fill, "#ff101010");
}

TEST(RenderProps, ReadingRules) {
    struct Case {
        std::string layout;
        bool visible;
        double opacity;
        double shrink;
        bool wrap;
    };
    // Visible is switched off by 0 but not by 2 or by a text. For numbers, a property that is
    // given but unreadable becomes 0, while one that is absent keeps its default, so Opacity
    // "half" gives 0 and not 1.
    for (const Case& c : {
             Case{"  Visible: 0\n", false, 1, -1, true},
             Case{"  Visible: true\n  Wrap: false\n", true, 1, -1, true},
             Case{"  Visible: \"no\"\n  Wrap: 0\n", true, 1, -1, false},
             Case{"  Visible: 2\n", true, 1, -1, true},
             Case{"  Opacity: \"half\"\n  Layout.Shrink: \"x\"\n", true, 0, 0, true},
             Case{"  Opacity: 0.5\n  Layout.Shrink: 2\n", true, 0.5, 2, true},
             // Given only for a state that is off: the defaults stay (a button is not hidden until disabled).
             Case{"  @Disabled:\n    Opacity: 0.45\n    Layout.Shrink: 3\n", true, 1, -1, true},
         }) {
        RenderProps props = props_of(c.layout);
        EXPECT_EQ(props.visible, c.visible) << c.layout;
        EXPECT_EQ(props.opacity, c.opacity) << c.layout;
        EXPECT_EQ(props.shrink, c.shrink) << c.layout;
        EXPECT_EQ(props.wrap, c.wrap) << c.layout;
    }
    // The same two rules on other fields: values of the wrong type give an empty text or 0. Source
    // fills two fields at once. An unquoted #abc is a colour even under Text, so it is read back
    // with doubled digits and full alpha as #ffaabbcc.
    RenderProps props = props_of("  Text Color: 4\n  Font.Size: \"big\"\n  Source: \"a.svg\"\n  Text: #abc\n"
                                 "  Corner Radii.Top Left: 3\n  Layout.Direction: \"row\"\n  Size.Height Viewport: 0.5\n");
    EXPECT_EQ(props.text_color, "");
    EXPECT_EQ(props.font_size, 0);
    EXPECT_EQ(props.source, "a.svg");
    EXPECT_EQ(props.media_source, "a.svg");
    EXPECT_EQ(props.text, "#ffaabbcc");
    EXPECT_EQ(props.radius_top_left, 3);
    EXPECT_EQ(props.layout_direction, "row");
    EXPECT_EQ(props.height_viewport, 0.5);
}

TEST(RenderProps, StateOverridesAreRead) {
    const std::string layout = "  Fill: #111 @Hover: #222 @Hover & Pressed: #333\n";
    EXPECT_EQ(props_of(layout).fill, "#ff111111");
    EXPECT_EQ(props_of(layout, {"Hover"}).fill, "#ff222222");
    // The order of the active states does not matter and unknown ones are ignored. Both overrides
    // match here, and the one that asks for two states wins.
    EXPECT_EQ(props_of(layout, {"Pressed", "Other", "Hover"}).fill, "#ff333333");
}

TEST(RenderProps, MobileScaling) {
    struct Case {
        const char* label;
        std::string layout;
        bool icon;
        // A pointer to member lets each row name the field it checks.
        double RenderProps::*member;
        double expected;
    };
    const StateNames mobile{"Desktop", "Mobile"};
    // A font of 16 times 1.25 gives 20, and a width of 24 gives 36 as an icon (1.5) but 30 as a
    // box (1.25). A value set for Mobile, like 18, is kept as final. One that repeats the base
    // value cannot be told from no override and is scaled. A negative margin stays at -4 instead
    // of becoming -5.
    for (const Case& c : {
             Case{"font", "  Font.Size: 16\n", false, &RenderProps::font_size, 20},
             Case{"font with own Mobile size", "  Font.Size: 16 @Mobile: 18\n", false, &RenderProps::font_size, 18},
             Case{"font whose Mobile size is the same", "  Font.Size: 16 @Mobile: 16\n", false, &RenderProps::font_size, 20},
             Case{"icon width", "  Size.Width: 24\n", true, &RenderProps::width, 36},
             Case{"box width", "  Size.Width: 24\n", false, &RenderProps::width, 30},
             Case{"negative margin", "  Margins.Left: -4\n", false, &RenderProps::margin_left, -4},
             Case{"radius", "  Corner Radii.Bottom Right: 8\n", false, &RenderProps::radius_bottom_right, 10},
             Case{"border thickness", "  Border:\n    Thickness: 4\n", false, &RenderProps::border_thickness, 5},
             Case{"not applied to other numbers", "  Font.Weight: 400\n", false, &RenderProps::font_weight, 400},
         }) {
        VApp app;
        lumoratest::compile_layouts(app, {"Node:\n" + c.layout});
        const Strata::SLayer* layer = app.find_layer("Node");
        RenderProps props = read_render_props(layer, mobile);
        // The layer and the states are passed again because the numbers alone do not tell whether
        // a value was set for Mobile.
        props.apply_mobile_scale(layer, mobile, c.icon, 1.5, 1.25, 1.25);
        EXPECT_EQ(props.*c.member, c.expected) << c.label;

        RenderProps desktop = read_render_props(layer, {"Desktop"});
        RenderProps before = desktop;
        desktop.apply_mobile_scale(layer, {"Desktop"}, c.icon, 1.5, 1.25, 1.25);
        // Comparing the whole struct shows that without Mobile no field is touched, not just the
        // one in the row.
        EXPECT_EQ(desktop, before) << c.label << " without Mobile";
    }

    // A property filled from elsewhere (no attribute to compare) is scaled as it is.
    RenderProps props;
    props.height = 100;
    props.padding_top = 0;
    VApp app;
    lumoratest::compile_layouts(app, {"Node:\n  Fill: #fff\n"});
    // The last factor is the one for sizes: 100 times 2 is 200, while the icon factor is unused
    // for a node that is no icon.
    props.apply_mobile_scale(app.find_layer("Node"), mobile, false, 1.5, 1, 2);
    EXPECT_EQ(props.height, 200);
    EXPECT_EQ(props.padding_top, 0);
    // Without a layer nothing is scaled; otherwise the height would now be 400.
    props.apply_mobile_scale(nullptr, mobile, false, 1.5, 1, 2);
    EXPECT_EQ(props.height, 200);
}

TEST(NumberText, FormatNumber) {
    struct Case {
        double value;
        const char* text;
    };
    // At most six decimals are kept, rounded and without trailing zeros, so 0.1234567 gives
    // 0.123457 and 0.0000001 gives 0. Large values are written in full, never with an exponent.
    for (const Case& c : {Case{1.5, "1.5"}, Case{2, "2"}, Case{0.125, "0.125"}, Case{-0.5, "-0.5"},
                          Case{0.0000001, "0"}, Case{1234567.25, "1234567.25"}, Case{0.1234567, "0.123457"},
                          Case{1e20, "100000000000000000000"},
                          Case{std::numeric_limits<double>::infinity(), "inf"},
                          Case{std::numeric_limits<double>::quiet_NaN(), "nan"}})
        EXPECT_EQ(format_number(c.value), c.text) << c.text;
}

TEST(NumberText, ReadLeadingNumber) {
    struct Case {
        const char* text;
        bool read;
        double value;
    };
    // Leading blanks, a sign and an exponent are accepted, and reading stops at the first
    // character that does not fit: "  -3.5e1x" gives -35. At least one digit is required, and
    // "inf" and the overflowing 1e999 are refused.
    for (const Case& c : {Case{"12px", true, 12}, Case{"  -3.5e1x", true, -35}, Case{"+.5", true, 0.5},
                          Case{"0.25:a", true, 0.25}, Case{"wide", false, 0}, Case{"", false, 0},
                          Case{"inf", false, 0}, Case{"-", false, 0}, Case{".", false, 0}, Case{"1e999", false, 0}}) {
        // The 7 is a marker: a failed read must leave the caller's value as it was.
        double value = 7;
        EXPECT_EQ(read_leading_number(c.text, value), c.read) << c.text;
        EXPECT_EQ(value, c.read ? c.value : 7) << c.text;
    }
}

// Generates a German locale (decimal comma) when the machine can, else skips.
bool use_comma_locale(testsupport::TempDir& dir) {
    if (std::setlocale(LC_ALL, "de_DE.UTF-8")) return true;
    // localedef answers 1 for mere warnings, so only the locale it leaves behind counts.
    testsupport::run_program({"localedef", "-c", "-i", "de_DE", "-f", "UTF-8", (dir / "de_DE.UTF-8").string()});
    // The C library looks for locales in this folder from now on, so it must be set before the
    // second attempt. Both this variable and the locale belong to the whole process, and the
    // caller has to put them back.
    setenv("LOCPATH", dir.path().c_str(), 1);
    return std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
}

TEST(NumberText, IndependentOfTheProcessLocale) {
    testsupport::TempDir dir;
    if (!use_comma_locale(dir)) GTEST_SKIP() << "no de_DE locale can be made on this machine";
    // If the decimal point were still a dot, the checks below would pass without proving anything.
    ASSERT_EQ(std::localeconv()->decimal_point, std::string(","));
    std::string formatted = format_number(1.5);
    double value = 0;
    bool read = read_leading_number("2.75", value);
    // The results were stored first, so the locale is restored before the expectations run and a
    // failing one cannot leave it behind for later tests.
    std::setlocale(LC_ALL, "C");
    unsetenv("LOCPATH");
    EXPECT_EQ(formatted, "1.5");
    EXPECT_TRUE(read);
    EXPECT_EQ(value, 2.75);
}

}  // namespace
