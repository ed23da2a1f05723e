// CSS animations of style elements: keyframes, the animation shorthand, selectors, own transforms and
// motion along an offset path.
#include <gtest/gtest.h>

#include "lumora/desktop/svg/svg_animation.h"
#include "lumora/desktop/svg/svg_css_animation.h"
#include "lumora/desktop/svg/svg_path.h"

using namespace Lumora;

namespace {

using Lists = std::vector<std::vector<double>>;

// Elements are numbered in document order from 0: svg is 0, style is 1 and the body starts at 2.
// The element and removed() numbers expected below depend on this wrapper, so another element
// placed before the body would shift them all.
SvgAnimation parse_css(const std::string& css, const std::string& body = R"(<rect class="s" id="logo"/>)") {
    return parse_svg_animation("<svg><style>" + css + "</style>" + body + "</svg>");
}

// Holds keyframes without a rule that uses them, so each test appends its own animation
// declaration.
const char* MOVE = "@keyframes move { from { transform: translate(0,0) } to { transform: translate(10,0) } }";

}  // namespace

TEST(SvgCss, KeyframeTransformTrack) {
    const SvgAnimation a = parse_css(std::string(MOVE) + " .s { animation: move 2s infinite }");
    ASSERT_EQ(a.tracks().size(), 1u);
    const AnimationTrack& t = a.tracks()[0];
    EXPECT_EQ(t.kind, TrackKind::Matrix);
    EXPECT_EQ(t.element, 2);
    EXPECT_EQ(t.times, (std::vector<double>{0, 1}));
    // Each list is a matrix in the order a, b, c, d, e, f, so translate(10,0) differs from the
    // identity only in its fifth number.
    EXPECT_EQ(t.values, (Lists{{1, 0, 0, 1, 0, 0}, {1, 0, 0, 1, 10, 0}}));
    EXPECT_EQ(t.duration_ms, 2000);
    EXPECT_TRUE(t.repeat);
    // An empty timing list and a first entry that is not a bezier both mean linear, so either is
    // accepted.
    EXPECT_TRUE(t.timings.empty() || !t.timings[0].is_bezier);
    EXPECT_EQ(a.removed(), (std::vector<int>{1}));
    EXPECT_TRUE(a.is_animated());
}

TEST(SvgCss, AnimationSettings) {
    // Without a duration the track lasts 1000 ms, and seconds and milliseconds both end up in
    // milliseconds (.5s is 500). Only infinite sets repeat: a count of 3 leaves it false. A
    // longhand written after the shorthand overrides its duration, as with 3s over 2s.
    struct Case {
        const char* rule;
        double duration_ms;
        bool repeat;
    } cases[] = {
        {".s { animation: move 2s 1s infinite }", 2000, true},  // the second time is a delay
        {".s { animation: move 2s; animation-duration: 3s }", 3000, false},
        {".s { animation: move }", 1000, false},
        {".s { animation: 250ms linear move }", 250, false},
        {".s { -webkit-animation: move .5s infinite }", 500, true},
        {".s { animation-name: move; animation-duration: 4s; animation-iteration-count: infinite }", 4000, true},
        {".s { animation-name: move; animation-iteration-count: 3 }", 1000, false},
        {".s { animation-name: nothing; animation: move 2s }", 2000, false},  // a keyframes name in the shorthand wins
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rule);
        const SvgAnimation a = parse_css(std::string(MOVE) + c.rule);
        ASSERT_EQ(a.tracks().size(), 1u);
        EXPECT_EQ(a.tracks()[0].duration_ms, c.duration_ms);
        EXPECT_EQ(a.tracks()[0].repeat, c.repeat);
    }
}

TEST(SvgCss, KeyframesOrderAndNames) {
    const SvgAnimation out_of_order = parse_css(
        "@keyframes f { to { opacity: 1 } 50% { opacity: 0.2 } from { opacity: 0 } } .s { animation: f 1s }");
    ASSERT_EQ(out_of_order.tracks().size(), 1u);
    EXPECT_EQ(out_of_order.tracks()[0].kind, TrackKind::Opacity);
    // Written as to, 50%, from, the keyframes must come out sorted by time, each value moving
    // along with its time.
    EXPECT_EQ(out_of_order.tracks()[0].times, (std::vector<double>{0, 0.5, 1}));
    EXPECT_EQ(out_of_order.tracks()[0].values, (Lists{{0}, {0.2}, {1}}));

    // A keyframes name that starts with a digit gives no track, and neither does a rule naming
    // unknown keyframes. A selector list such as "from, 50%" puts the same value at two times but
    // still makes a single track, and the -webkit- prefix reads like the plain form.
    struct Case {
        const char* css;
        std::size_t tracks;
    } cases[] = {
        {"@keyframes f { 50% { opacity: 0.2 } } .s { animation: f 1s }", 0},  // one keyframe is no track
        {"@keyframes 1f { from { opacity: 0 } to { opacity: 1 } } .s { animation: 1f 1s }", 0},
        {"@keyframes f { from, 50% { opacity: 0 } to { opacity: 1 } } .s { animation: f 1s }", 1},
        {"@-webkit-keyframes f { from { opacity: 0 } to { opacity: 1 } } .s { animation: f 1s }", 1},
        {".a { fill: red }", 0},
        {"@keyframes f { from { opacity: 0 } to { opacity: 1 } } .s { animation: g 1s }", 0},
        {"@keyframes f { from { opacity: 0 } to { opacity: 1 ", 0},  // unbalanced braces
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.css);
        const SvgAnimation a = parse_css(c.css);
        EXPECT_EQ(a.tracks().size(), c.tracks);
        EXPECT_EQ(a.removed(), (std::vector<int>{1}));  // the style element is cut from frames in any case
    }

    // Of two blocks with one name the later one holds; an empty block replaces nothing.
    const SvgAnimation later = parse_css(
        "@keyframes f { from { opacity: 0 } to { opacity: 1 } } @keyframes f { from { opacity: 0.5 } to { opacity: 0.7 } }"
        "@keyframes f { } .s { animation: f }");
    ASSERT_EQ(later.tracks().size(), 1u);
    EXPECT_EQ(later.tracks()[0].values, (Lists{{0.5}, {0.7}}));
}

TEST(SvgCss, Selectors) {
    // After svg 0 and style 1, the group is 2, the rect 3 and the circles 4 and 5. The rect's
    // class attribute holds two names, so .a has to match one word of it rather than the whole
    // text.
    const std::string body = R"(<g id="logo"><rect class="b a"/><circle class="a"/><circle/></g>)";
    // A lone id, class or element name selects. Combinators, comma lists, pseudo-classes, compound
    // selectors, the star and an empty selector match nothing here.
    struct Case {
        const char* selector;
        std::vector<int> elements;
    } cases[] = {
        {"#logo", {2}},   {".a", {3, 4}}, {"circle", {4, 5}}, {"svg .a", {}}, {"g > .a", {}},
        {".a, .b", {}},   {".a:hover", {}}, {"rect.a", {}},   {"*", {}},      {"", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.selector);
        // A plain transform gives one track for each selected element, so the track list shows the
        // selection without any keyframes.
        const SvgAnimation a = parse_css(std::string(c.selector) + " { transform: scale(2) }", body);
        std::vector<int> selected;
        for (const AnimationTrack& t : a.tracks()) selected.push_back(t.element);
        EXPECT_EQ(selected, c.elements);
    }
}

TEST(SvgCss, OwnTransformIsAFixedTrack) {
    const SvgAnimation a = parse_css(".s { transform: rotate(90deg); transform-origin: 10px 20px }");
    ASSERT_EQ(a.tracks().size(), 1u);
    const AnimationTrack& t = a.tracks()[0];
    EXPECT_EQ(t.kind, TrackKind::Matrix);
    EXPECT_FALSE(t.animated);
    EXPECT_FALSE(a.is_animated());
    // A quarter turn about (10, 20) carries the point (0, 0) to (30, 10), so the last two numbers
    // would reveal an ignored transform-origin. The comparison allows 1e-12 because the cosine of
    // 90 degrees does not come out as an exact zero.
    const AffineMatrix r = rotation_matrix(90, 10, 20);
    // A fixed transform still fills two value lists, as a track with two keyframes would.
    ASSERT_EQ(t.values.size(), 2u);
    const std::vector<double> expected{r.a, r.b, r.c, r.d, r.e, r.f};
    for (int k = 0; k < 6; ++k) EXPECT_NEAR(t.values[1][k], expected[k], 1e-12) << k;

    // The keyword center is expected to give the same shift as an origin of 0 0.
    const SvgAnimation center = parse_css(".s { transform: rotate(90deg); transform-origin: center }");
    const AffineMatrix o = rotation_matrix(90, 0, 0);
    EXPECT_NEAR(center.tracks()[0].values[0][4], o.e, 1e-12);
    EXPECT_NEAR(center.tracks()[0].values[0][5], o.f, 1e-12);
}

TEST(SvgCss, MotionAlongAnOffsetPath) {
    const std::string keyframes = "@keyframes m { 0% { offset-distance: 0% } 100% { offset-distance: 100% } }";
    const SvgAnimation a = parse_css(keyframes + ".s { offset-path: path('M 0 0 L 100 0'); animation: m 1s }");
    ASSERT_EQ(a.tracks().size(), 1u);
    const AnimationTrack& t = a.tracks()[0];
    EXPECT_EQ(t.kind, TrackKind::Motion);
    ASSERT_EQ(t.path.size(), 2u);
    EXPECT_EQ(t.path[1].x, 100);
    // Path lengths are running totals with one entry per point. The distances 0% and 100% become
    // the fractions 0 and 1 of the last total, not lengths in user units.
    EXPECT_EQ(t.path_lengths, (std::vector<double>{0, 100}));
    EXPECT_EQ(t.values, (Lists{{0}, {1}}));

    // None of these yields a path to follow. As the keyframes m animate nothing but
    // offset-distance, no track is left at all.
    for (const char* path : {"url(#p)", "none", "path()"}) {
        SCOPED_TRACE(path);
        EXPECT_TRUE(parse_css(keyframes + ".s { offset-path: " + path + "; animation: m 1s }").tracks().empty());
    }
}

TEST(SvgCss, LaterTracksOfOneRule) {
    // A rule's own transform, its motion and its keyframe transform, in that order: the last one shows.
    const SvgAnimation a = parse_css(
        "@keyframes k { from { transform: scale(1); offset-distance: 0; opacity: 0 } to { transform: scale(2); "
        "offset-distance: 100; opacity: 1 } } .s { transform: scale(3); offset-path: path(\"M0 0 H 5\"); animation: k }");
    std::vector<TrackKind> kinds;
    for (const AnimationTrack& t : a.tracks()) kinds.push_back(t.kind);
    // One keyframes block is split into a track per property, which is why opacity gets its own
    // entry. Both Matrix tracks target the same element: index 0 is the fixed scale(3) and index 2
    // the animated scale, so swapping them would let the fixed one show.
    EXPECT_EQ(kinds, (std::vector<TrackKind>{TrackKind::Matrix, TrackKind::Motion, TrackKind::Matrix, TrackKind::Opacity}));
    EXPECT_FALSE(a.tracks()[0].animated);
    EXPECT_TRUE(a.tracks()[2].animated);
}

TEST(SvgCss, KeyframeTimingFunctions) {
    const SvgAnimation a = parse_css(
        "@keyframes k { from { opacity: 0; animation-timing-function: cubic-bezier(0.42, 0, 0.58, 1) } 50% { opacity: "
        "0.5; animation-timing-function: ease } to { opacity: 1 } } .s { animation: k ease-in 1s }");
    ASSERT_EQ(a.tracks().size(), 1u);
    // Three keyframes make two segments, and each segment takes the timing function of the
    // keyframe it starts from.
    ASSERT_EQ(a.tracks()[0].timings.size(), 2u);
    EXPECT_TRUE(a.tracks()[0].timings[0].is_bezier);
    EXPECT_EQ(a.tracks()[0].timings[0].x2, 0.58);
    // The keyword ease is not turned into a bezier, so the second segment stays linear, and the
    // ease-in of the shorthand does not replace it either.
    EXPECT_FALSE(a.tracks()[0].timings[1].is_bezier);
}

// A transform in a rule yields a track as soon as its selector matches the default rect, so the
// track count tells whether a rule was read.
TEST(SvgCss, NestedRulesAndCutKeyframes) {
    // A rule inside @media reads as a top-level rule; keyframes blocks never read as rules.
    const SvgAnimation media = parse_css("@media (min-width: 1px) { .s { transform: scale(2) } }");
    EXPECT_EQ(media.tracks().size(), 1u);
    // Cutting the inner block joins "@keyframes " with "b {...}" into a block that is cut in turn.
    const SvgAnimation joined = parse_css("@keyframes @keyframes a {} b { rect { transform: scale(2) } }");
    // What remains after the first cut is "@keyframes  b { rect {...} }". If that were left
    // standing, the inner rect rule would match and produce a track.
    EXPECT_TRUE(joined.tracks().empty());
    const SvgAnimation comment = parse_css("/* logo */ .s { transform: scale(2) }");
    EXPECT_TRUE(comment.tracks().empty());  // a comment stays part of the selector
}

TEST(SvgCss, PathData) {
    // The letter z adds the start point again, so the first case ends at (10, 10). Further pairs
    // after m are relative lines: 1 1 then 2 2 gives (3, 3). A sign or a second dot may start a
    // new number, so "-1.5e1-.5" reads as -15 and -0.5.
    struct Case {
        const char* data;
        std::vector<std::pair<double, double>> points;
    } cases[] = {
        {"M 10 10 h 5 v 5 z", {{10, 10}, {15, 10}, {15, 15}, {10, 10}}},
        {"m1 1 2 2 l 1 0", {{1, 1}, {3, 3}, {4, 3}}},
        {"M0 0 L 1 1 S 5 5", {{0, 0}, {1, 1}, {5, 5}}},  // S is skipped: its numbers continue L
        {"M0 0 L 1", {{0, 0}}},                          // a short group stops the reading
        {"5 5 M 1 1", {}},                               // a number before any command
        {"M0 0 Z 3 3", {{0, 0}, {0, 0}}},                // a number after Z
        {"M-1.5e1-.5", {{-15, -0.5}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.data);
        std::vector<std::pair<double, double>> points;
        for (const PathPoint& p : parse_svg_path_data(c.data)) points.emplace_back(p.x, p.y);
        EXPECT_EQ(points, c.points);
    }
    const std::vector<PathPoint> curve = parse_svg_path_data("M0 0 C 0 10 10 10 10 0");
    // A curve becomes 16 equal steps of its parameter plus the start point. Index 8 is therefore
    // parameter 0.5: x is 0.375 * 10 + 0.125 * 10 = 5, and y is 0.375 * 10 + 0.375 * 10 = 7.5.
    ASSERT_EQ(curve.size(), 17u);
    EXPECT_DOUBLE_EQ(curve[8].x, 5);
    EXPECT_DOUBLE_EQ(curve[8].y, 7.5);
    EXPECT_DOUBLE_EQ(curve[16].x, 10);
    EXPECT_DOUBLE_EQ(curve[16].y, 0);
    // Relative to (1, 1), the control point is (2, 3) and the end (3, 1). Halfway, y is 0.25 * 1 +
    // 0.5 * 3 + 0.25 * 1 = 2.
    const std::vector<PathPoint> relative = parse_svg_path_data("M1 1 q 1 2 2 0");
    ASSERT_EQ(relative.size(), 17u);
    EXPECT_DOUBLE_EQ(relative[16].x, 3);
    EXPECT_DOUBLE_EQ(relative[8].y, 2);
}

TEST(SvgCss, DeclarationsAndKeyframeSelectors) {
    // Names and values are trimmed. An entry without a colon or without a name is dropped, and the
    // last value of a repeated name wins. The timing function stays in the map and is also copied
    // to its own field.
    const DeclarationBlock block = parse_declaration_block(" a : 1 ; b; c:2;a:3; animation-timing-function: ease;:x");
    EXPECT_EQ(block.properties, (std::map<std::string, std::string>{{"a", "3"}, {"c", "2"}, {"animation-timing-function", "ease"}}));
    EXPECT_EQ(block.timing_function, "ease");
    // Percentages are divided by 100 even where the sign is missing, so 25 gives 0.25. An
    // unreadable part counts as 0 instead of being skipped, and the written order is kept: sorting
    // happens when the track is built.
    EXPECT_EQ(parse_keyframe_selector("from, 50%, 25 ,to, x"), (std::vector<double>{0, 0.5, 0.25, 1, 0}));
}
