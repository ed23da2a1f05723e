// Frames written from the animation model: byte-exact texts, progress, sampling, easing and motion.
#include <gtest/gtest.h>

#include "lumora/desktop/svg/svg_animation.h"
#include "lumora/desktop/svg/svg_frame.h"
#include "lumora/desktop/svg/svg_values.h"
#include "svg_test_cases.h"

using namespace Lumora;

TEST(SvgFrame, FramesByteForByte) {
    // Whole texts are compared, so even a change in spacing or number formatting shows up as a
    // failure here.
    for (const FrameCase& c : frame_cases()) {
        SCOPED_TRACE(c.svg);
        EXPECT_EQ(render_svg_frame(parse_svg_animation(c.svg), c.t_ms), c.expected) << "t = " << c.t_ms;
    }
}

TEST(SvgFrame, AFrameIsTheSameWhateverCameBefore) {
    const SvgAnimation a = parse_svg_animation(frame_cases()[0].svg);
    const std::string first = render_svg_frame(a, 500);
    // The result is dropped on purpose: this call would expose state carried over from one frame
    // to the next.
    render_svg_frame(a, 123);
    EXPECT_EQ(render_svg_frame(a, 500), first);
    EXPECT_EQ(a.source(), frame_cases()[0].svg);
}

TEST(SvgFrame, Progress) {
    AnimationTrack repeating;
    repeating.duration_ms = 1000;
    repeating.repeat = true;
    AnimationTrack once = repeating;
    once.repeat = false;
    AnimationTrack instant = once;
    instant.duration_ms = 0;
    // A repeating track wraps, so 1250 of 1000 ms is 0.25 and exactly 1000 is 0 again, while a
    // single run stops at 1.
    EXPECT_DOUBLE_EQ(animation_progress(repeating, 1250), animation_progress(repeating, 250));
    EXPECT_DOUBLE_EQ(animation_progress(repeating, 1000), 0);
    EXPECT_DOUBLE_EQ(animation_progress(once, 500), 0.5);
    EXPECT_DOUBLE_EQ(animation_progress(once, 5000), 1);
    // A duration of zero or less counts as already finished, which also avoids dividing by it.
    EXPECT_DOUBLE_EQ(animation_progress(instant, 0), 1);
    instant.duration_ms = -5;
    EXPECT_DOUBLE_EQ(animation_progress(instant, 0), 1);
}

TEST(SvgFrame, Sampling) {
    AnimationTrack t;
    t.times = {0.25, 1};
    t.values = {{0, 10}, {1}};
    EXPECT_EQ(sample_track(t, 0), (std::vector<double>{0, 10}));
    EXPECT_EQ(sample_track(t, 0.25), (std::vector<double>{0, 10}));
    // Progress 0.625 lies halfway from 0.25 to 1, since 0.375 / 0.75 = 0.5. The 10 has no partner
    // in the second list and drops out.
    EXPECT_EQ(sample_track(t, 0.625), (std::vector<double>{0.5}));  // only the components both lists have
    EXPECT_EQ(sample_track(t, 2), (std::vector<double>{1}));
    t.times = {0, 0, 1};
    t.values = {{0}, {5}, {9}};
    // Two keys share time 0. The segment of no length is passed over, so the blend runs from 5 to
    // 9.
    EXPECT_EQ(sample_track(t, 0.5), (std::vector<double>{7}));
    t.times = {0, 0.8, 0.2, 1};  // key times out of order are used as they are
    t.values = {{0}, {8}, {2}, {10}};
    // The first segment, 0 to 0.8, already contains 0.4, so half of 8 is the answer and the later
    // 0.2 is not reached.
    EXPECT_EQ(sample_track(t, 0.4), (std::vector<double>{4}));
    EXPECT_TRUE(sample_track(AnimationTrack{}, 0.5).empty());

    // Matrices blend number by number: halfway between rotate(0) and rotate(180) lies a matrix of zeros.
    AnimationTrack m;
    m.kind = TrackKind::Matrix;
    m.times = {0, 1};
    const AffineMatrix r0 = rotation_matrix(0, 0, 0), r180 = rotation_matrix(180, 0, 0);
    m.values = {{r0.a, r0.b, r0.c, r0.d, r0.e, r0.f}, {r180.a, r180.b, r180.c, r180.d, r180.e, r180.f}};
    // The diagonal goes from 1 to -1 and so passes through 0: the shape shrinks away at the
    // midpoint instead of turning.
    for (double v : sample_track(m, 0.5)) EXPECT_NEAR(v, 0, 1e-12);
}

TEST(SvgFrame, Easing) {
    const TimingFunction ease_in_out{0.42, 0, 0.58, 1, true};
    EXPECT_NEAR(cubic_bezier_ease(ease_in_out, 0.5), 0.5, 1e-9);
    // The input is the curve's x, so its parameter has to be solved for before y can be read. This
    // curve is symmetric, which is why 0.5 maps to itself above.
    EXPECT_NEAR(cubic_bezier_ease(ease_in_out, 0.25), 0.1292, 1e-4);
    // A default timing function is not a bezier and hands the progress back unchanged.
    EXPECT_EQ(cubic_bezier_ease(TimingFunction{}, 0.3), 0.3);
    // A spline shapes only its own segment.
    AnimationTrack t;
    t.times = {0, 0.5, 1};
    t.values = {{0}, {1}, {2}};
    t.timings = {ease_in_out};
    // Progress 0.125 is a quarter of the first segment, hence the 0.25. The second segment has no
    // timing entry and stays linear: 0.75 gives 1.5.
    EXPECT_NEAR(sample_track(t, 0.125)[0], cubic_bezier_ease(ease_in_out, 0.25), 1e-12);
    EXPECT_DOUBLE_EQ(sample_track(t, 0.75)[0], 1.5);
}

TEST(SvgFrame, PointAlongPath) {
    AnimationTrack t;
    EXPECT_EQ(point_along_path(t, 0.5).x, 0);
    t.path = {{3, 4}};
    EXPECT_EQ(point_along_path(t, 0.5).x, 3);
    t.path = {{0, 0}, {10, 0}, {10, 30}};
    t.path_lengths = {0, 10, 40};
    // The fraction is taken of the total length 40: 0.125 gives 5 along the first line, and 0.625
    // gives 25, which is 15 into the second.
    EXPECT_EQ(point_along_path(t, 0.125).x, 5);
    EXPECT_EQ(point_along_path(t, 0.625).y, 15);
    EXPECT_EQ(point_along_path(t, 7).y, 30);  // the fraction is clamped
    EXPECT_EQ(point_along_path(t, -1).x, 0);
}

TEST(SvgFrame, NumbersAreWrittenWithSixSignificantDigits) {
    // Seven integer digits switch to an exponent, while the six of 100000 stay plain. Trailing
    // zeros are dropped, and an overflowed product is written as inf.
    struct Case {
        double value;
        const char* text;
    } cases[] = {{1.0 / 3, "0.333333"}, {1234567, "1.23457e+06"}, {0.0000001, "1e-07"}, {0.5, "0.5"}, {-2, "-2"},
                 {100000, "100000"},   {1e300 * 1e10, "inf"},      {0, "0"}};
    for (const Case& c : cases) EXPECT_EQ(format_svg_number(c.value), c.text);
    EXPECT_EQ(format_matrix(AffineMatrix{1, 0, 0, 1, 5, 0.25}), "matrix(1,0,0,1,5,0.25)");
}
