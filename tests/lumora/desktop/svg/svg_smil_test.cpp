// SMIL animate and animateTransform elements read into tracks.
#include <gtest/gtest.h>

#include "lumora/desktop/svg/svg_animation.h"

using namespace Lumora;

namespace {

using Lists = std::vector<std::vector<double>>;

// Places an animation element inside a fixed small document, parses it and looks at the tracks
// that come out. The wrapper fixes the element numbers the tests rely on: svg is 0, rect is 1 and
// the animation is 2. A track names the element it changes, while removed() lists the animation
// elements to cut from the output, so the two hold different numbers. The tests go from timing and
// value lists to elements without a track, additive transforms and key splines. The last one
// checks the transform parser by itself, by moving a point.
SvgAnimation parse(const std::string& animation, const std::string& parent_attributes = "") {
    return parse_svg_animation("<svg><rect" + parent_attributes + ">" + animation + "</rect></svg>");
}

}  // namespace

TEST(SvgSmil, AnimateOpacityTrack) {
    const SvgAnimation a = parse(R"(<animate attributeName="opacity" values="0;1" dur="1s"/>)");
    ASSERT_EQ(a.tracks().size(), 1u);
    const AnimationTrack& t = a.tracks()[0];
    EXPECT_EQ(t.kind, TrackKind::Opacity);
    // The track belongs to the parent rect, number 1, not to the animate element, which is number
    // 2 and appears in removed() below.
    EXPECT_EQ(t.element, 1);
    EXPECT_EQ(t.times, (std::vector<double>{0, 1}));
    EXPECT_EQ(t.values, (Lists{{0}, {1}}));
    EXPECT_EQ(t.duration_ms, 1000);
    EXPECT_FALSE(t.repeat);
    EXPECT_TRUE(a.is_animated());
    EXPECT_EQ(a.removed(), (std::vector<int>{2}));
}

TEST(SvgSmil, TimingAttributes) {
    struct Case {
        const char* animation;
        double duration_ms;
        bool repeat;
        std::vector<double> times;
    } cases[] = {
        {R"(<animate attributeName="x" values="0;1" dur="250ms" repeatCount="indefinite"/>)", 250, true, {0, 1}},
        {R"(<animate attributeName="x" values="0;1" dur="2s" repeatCount="3"/>)", 2000, false, {0, 1}},
        {R"(<animate attributeName="x" values="0;1"/>)", 0, false, {0, 1}},  // no dur: always the last value
        {R"(<animate attributeName="x" values="0;1" dur="1.5"/>)", 1.5, false, {0, 1}},
        {R"(<animate attributeName="x" values="0;1" dur="indefinite"/>)", 0, false, {0, 1}},
        {R"(<animate attributeName="x" values="0;1;2" keyTimes="0;0.2;1"/>)", 0, false, {0, 0.2, 1}},
        {R"(<animate attributeName="x" values="0;1" keyTimes="0;0.2;1"/>)", 0, false, {0, 1}},
        {R"(<animate attributeName="x" values="0;1;2" keyTimes="0; x ;1"/>)", 0, false, {0, 0, 1}},
        {R"(<animate attributeName="x" values="0;1;2;4"/>)", 0, false, {0, 1.0 / 3, 2.0 / 3, 1}},
    };
    // Key times count only when there is one for each value: three of them with two values fall
    // back to even spacing, {0, 1}. An entry that is no number keeps its place as 0. A duration
    // without a unit is in milliseconds, so "1.5" is 1.5 and not 1500. A finite repeatCount such
    // as 3 leaves repeat false.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.animation);
        const SvgAnimation a = parse(c.animation);
        // Stops the test here when no track was made, since the lines below index the first one.
        ASSERT_EQ(a.tracks().size(), 1u);
        EXPECT_EQ(a.tracks()[0].duration_ms, c.duration_ms);
        EXPECT_EQ(a.tracks()[0].repeat, c.repeat);
        // Compared without tolerance, so even spacing of four values must give the same doubles as
        // 1.0 / 3 and 2.0 / 3.
        EXPECT_EQ(a.tracks()[0].times, c.times);
    }
}

TEST(SvgSmil, KindsAndValueLists) {
    struct Case {
        const char* animation;
        TrackKind kind;
        // One inner list for each key value; the lists may differ in length or be empty.
        Lists values;
        // Filled for the Attribute kind; the transform kinds leave it empty.
        std::string attribute;
    } cases[] = {
        {R"(<animateTransform type="rotate" values="0 50 50;360 50 50"/>)", TrackKind::Rotate, {{0, 50, 50}, {360, 50, 50}}, ""},
        {R"(<animateTransform type="skewX" from="0" to="30"/>)", TrackKind::Rotate, {{0}, {30}}, ""},
        {R"(<animateTransform attributeName="opacity" type="translate" from="0 0" to="5 1"/>)", TrackKind::Translate,
         {{0, 0}, {5, 1}}, ""},
        {R"(<animate attributeName="transform" type="scale" from="1" to="2"/>)", TrackKind::Scale, {{1}, {2}}, ""},
        {R"(<animate attributeName="r" from="0" by="5"/>)", TrackKind::Attribute, {{0}, {5}}, "r"},
        {R"(<animate attributeName="stroke-width" from="1 2" by="5"/>)", TrackKind::Attribute, {{1, 2}, {6, 2}}, "stroke-width"},
        {R"(<animate attributeName="cx" values="1px; ;2px;"/>)", TrackKind::Attribute, {{1}, {2}}, "cx"},
        {R"(<animate attributeName="cx" values="a;2"/>)", TrackKind::Attribute, {{}, {2}}, "cx"},
    };
    // "by" is added to "from" number by number, and a number it lacks counts as 0: {1, 2} by 5
    // gives {6, 2}. Blank entries between semicolons are dropped, but "a" stays as an empty list,
    // so the values after it keep their position. For animateTransform the type decides the kind,
    // whatever attributeName says, and skewX is read as Rotate.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.animation);
        const SvgAnimation a = parse(c.animation);
        ASSERT_EQ(a.tracks().size(), 1u);
        EXPECT_EQ(a.tracks()[0].kind, c.kind);
        EXPECT_EQ(a.tracks()[0].values, c.values);
        EXPECT_EQ(a.tracks()[0].attribute, c.attribute);
    }
}

TEST(SvgSmil, ElementsThatMakeNoTrack) {
    struct Case {
        const char* svg;
        std::vector<int> removed;  // understood elements are cut from frames even without a track
    } cases[] = {
        {R"(<svg><path><animate attributeName="d" values="M0 0;M1 1"/></path></svg>)", {}},
        {R"(<svg><rect><animate attributeName="x" to="5"/></rect></svg>)", {2}},
        {R"(<svg><rect><animate attributeName="x" by="5"/></rect></svg>)", {2}},
        {R"(<svg><rect><animate attributeName="x" values="5"/></rect></svg>)", {2}},
        {R"(<animate attributeName="x" values="0;1"/>)", {}},  // no parent
        {R"(<svg><rect><set attributeName="x" to="5"/></rect></svg>)", {}},
    };
    // A track needs two key values, so a lone "to", a lone "by" or a single entry in "values"
    // makes none, yet the element is still listed for removal. Animating "d" and the set element
    // are not understood and stay in the output.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.svg);
        const SvgAnimation a = parse_svg_animation(c.svg);
        EXPECT_TRUE(a.tracks().empty());
        EXPECT_FALSE(a.is_animated());
        EXPECT_EQ(a.removed(), c.removed);
    }
}

TEST(SvgSmil, AdditiveTakesTheParentTransformAsBase) {
    const SvgAnimation a = parse(R"(<animateTransform type="rotate" from="0" to="90" additive="sum"/>)",
                                 R"~( transform="translate(10,0)")~");
    ASSERT_EQ(a.tracks().size(), 1u);
    EXPECT_TRUE(a.tracks()[0].additive);
    // The six numbers are a, b, c, d, e, f, with the shift in the last two, so translate(10,0)
    // puts 10 in e.
    EXPECT_EQ(a.tracks()[0].base, (AffineMatrix{1, 0, 0, 1, 10, 0}));
    const SvgAnimation plain = parse(R"(<animateTransform type="rotate" from="0" to="90"/>)", R"~( transform="scale(2)")~");
    // Without additive="sum" the animation replaces the parent's transform, so scale(2) must not
    // reach the base.
    EXPECT_EQ(plain.tracks()[0].base, identity_matrix());
}

TEST(SvgSmil, KeySplinesOnlyInSplineMode) {
    const SvgAnimation a = parse(R"(<animate attributeName="x" values="0;1;2" calcMode="spline" keySplines="0.4 0 0.2 1;1 2"/>)");
    // One timing for each step between neighbouring values: three values make two steps.
    ASSERT_EQ(a.tracks()[0].timings.size(), 2u);
    const TimingFunction& first = a.tracks()[0].timings[0];
    EXPECT_TRUE(first.is_bezier);
    EXPECT_EQ((std::vector<double>{first.x1, first.y1, first.x2, first.y2}), (std::vector<double>{0.4, 0, 0.2, 1}));
    // "1 2" has two numbers where a curve takes four. It still fills its slot, so that later
    // splines would stay matched to their steps.
    EXPECT_FALSE(a.tracks()[0].timings[1].is_bezier);
    const SvgAnimation linear = parse(R"(<animate attributeName="x" values="0;1" calcMode="linear" keySplines="0 0 1 1"/>)");
    EXPECT_TRUE(linear.tracks()[0].timings.empty());
}

TEST(SvgSmil, TransformLists) {
    // Maps a point as x' = a*x + c*y + e and y' = b*x + d*y + f, the column layout that SVG's
    // matrix() uses.
    auto apply = [](const AffineMatrix& m, double x, double y) {
        return std::vector<double>{m.a * x + m.c * y + m.e, m.b * x + m.d * y + m.f};
    };
    struct Case {
        const char* text;
        double x, y;  // where (1, 1) lands
    } cases[] = {
        {"rotate(90, 10)", -1, 1},        // a second number alone is ignored: about the origin
        {"rotate(90 10 10)", 19, 1},      // about (10, 10)
        {"translate(5)", 6, 1},
        {"scale(2)", 2, 2},
        {"skewX(30) scale(2)", 2, 2},     // other functions are passed over
        {"translate(10,20) scale(2)", 12, 22},
        {"translate(10px, 20px)", 11, 21},
        {"matrix(1 0 0 1 3)", 1, 1},      // too few numbers: identity
        {"rotate(90deg)", -1, 1},
        {"", 1, 1},
        {"rotate(90", 1, 1},
    };
    // In a list the rightmost function acts on the point first: translate(10,20) scale(2) takes
    // (1, 1) to (2, 2) and then to (12, 22). For rotate(90 10 10) the point lies (-9, -9) from the
    // centre, turns to (9, -9) and lands on (19, 1). A missing closing bracket gives the identity.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::vector<double> p = apply(parse_svg_transform_list(c.text), 1, 1);
        // A tolerance is needed because the cosine of 90 degrees does not come out as exactly 0 in
        // doubles.
        EXPECT_NEAR(p[0], c.x, 1e-9);
        EXPECT_NEAR(p[1], c.y, 1e-9);
    }
}
