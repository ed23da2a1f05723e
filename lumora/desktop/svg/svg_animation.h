// The animation model of one SVG text: its element table (entries point into the text by byte offset) and
// the tracks of its SMIL and CSS animations. Built once when an SVG is loaded; frames are written from it
// (svg_frame.h) without reading the text again. Pure computation: no files, clock or logging.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "lumora/desktop/svg/svg_matrix.h"

namespace Lumora {

struct SvgAttribute {
    std::string name;
    std::string value;            // between the quotes, entities not decoded
    std::size_t value_start = 0;  // first byte inside the quotes; 0 with value_end when there are none
    std::size_t value_end = 0;    // the closing quote

    bool quoted() const { return value_end != 0; }
};

struct SvgElement {
    std::string name;  // as written, prefix included
    std::vector<SvgAttribute> attributes;
    int parent = -1;
    std::size_t name_end = 0;   // new attributes are inserted here
    std::size_t tag_start = 0;  // the "<"
    std::size_t end = 0;        // just after the element; 0 while no end was seen
    std::string text;           // character data and CDATA directly inside, raw
};

enum class TrackKind { Rotate = 0, Translate = 1, Scale = 2, Matrix = 3, Motion = 4, Opacity = 5, Attribute = 6 };

// A cubic Bezier from (0,0) to (1,1) through (x1,y1) and (x2,y2); linear unless is_bezier.
struct TimingFunction {
    double x1 = 0, y1 = 0, x2 = 1, y2 = 1;
    bool is_bezier = false;
};

struct PathPoint {
    double x = 0, y = 0;
};

// One animated property of one element.
struct AnimationTrack {
    int element = -1;
    TrackKind kind = TrackKind::Rotate;
    std::vector<double> times;                // key times, fractions of the duration
    std::vector<std::vector<double>> values;  // one value list per key time
    std::vector<TimingFunction> timings;      // entry i shapes the segment from key i to key i+1
    double duration_ms = 1000;
    bool repeat = true;
    bool additive = false;  // the frame's transform is base x the animated one
    AffineMatrix base;
    std::string attribute;  // of an Attribute track
    bool animated = true;   // false: a fixed value, read at progress 0
    std::vector<PathPoint> path;       // of a Motion track
    std::vector<double> path_lengths;  // length of the polyline up to each point
};

// What parsing found; read-only once built.
struct SvgModel {
    std::string source;
    std::vector<SvgElement> elements;   // one per start tag, in document order
    std::vector<AnimationTrack> tracks;  // SMIL tracks, then CSS tracks; a later track wins
    std::vector<int> removed;           // elements no frame carries: style elements, understood SMIL elements
    bool animated = false;
};

// A cheap-to-move handle on a parsed model.
class SvgAnimation {
public:
    SvgAnimation();
    explicit SvgAnimation(SvgModel model);

    bool is_animated() const { return model().animated; }
    const SvgModel& model() const;
    const std::string& source() const { return model().source; }
    const std::vector<SvgElement>& elements() const { return model().elements; }
    const std::vector<AnimationTrack>& tracks() const { return model().tracks; }
    const std::vector<int>& removed() const { return model().removed; }

private:
    std::unique_ptr<const SvgModel> model_;
};

// Never fails: text it cannot understand gives fewer elements or tracks.
SvgAnimation parse_svg_animation(std::string svg);

// The steps of parse_svg_animation, in their order.
void scan_svg_elements(SvgModel& model);
void parse_svg_smil_animations(SvgModel& model);
void parse_svg_css_animations(SvgModel& model);  // svg_css_animation.cpp

// The first attribute of exactly that name, or null.
const SvgAttribute* find_attribute(const SvgElement& element, std::string_view name);
// Its value, or an empty text.
std::string attribute_value(const SvgElement& element, std::string_view name);
// The numeric attributes a SMIL animate element may animate.
bool is_animatable_attribute(std::string_view name);

}  // namespace Lumora
