// SMIL animate and animateTransform elements as tracks of their parent element. Only what frames play is
// read: values, from/to/by, keyTimes, keySplines, dur, repeatCount="indefinite" and additive="sum"; every
// track starts at time 0 and holds its final value when it does not repeat.
#include "lumora/desktop/svg/svg_animation.h"
#include "lumora/desktop/svg/svg_values.h"

namespace Lumora {
namespace {

// The kind of track E makes, or false when E animates nothing we play.
bool track_kind(const SvgElement& e, AnimationTrack& track) {
    const std::string attribute_name = attribute_value(e, "attributeName");
    // An animateTransform element counts as a transform whatever its attributeName says.
    if (e.name == "animateTransform" || attribute_name == "transform") {
        const std::string type = attribute_value(e, "type");
        track.kind = type == "translate" ? TrackKind::Translate : type == "scale" ? TrackKind::Scale : TrackKind::Rotate;
        return true;
    }
    // Tested before is_animatable_attribute, so opacity gets its own kind whatever that function
    // says of it.
    if (attribute_name == "opacity") {
        track.kind = TrackKind::Opacity;
        return true;
    }
    if (is_animatable_attribute(attribute_name)) {
        track.kind = TrackKind::Attribute;
        track.attribute = attribute_name;
        return true;
    }
    return false;
}

// A values list wins over from, to and by, and to wins over by. Without values, from is required:
// to or by alone gives an empty result, and the caller then makes no track.
std::vector<std::vector<double>> value_lists(const SvgElement& e) {
    std::vector<std::vector<double>> lists;
    const std::string values = attribute_value(e, "values");
    if (!values.empty()) {
        for (std::string_view piece : split_trimmed(values, ';')) lists.push_back(parse_number_list(piece));
        return lists;
    }
    const SvgAttribute* from = find_attribute(e, "from");
    const SvgAttribute* to = find_attribute(e, "to");
    const SvgAttribute* by = find_attribute(e, "by");
    if (from && to) {
        lists.push_back(parse_number_list(from->value));
        lists.push_back(parse_number_list(to->value));
    } else if (from && by) {
        std::vector<double> start = parse_number_list(from->value);
        std::vector<double> end = start;
        const std::vector<double> step = parse_number_list(by->value);
        // The step is added number by number, and numbers without a partner keep their start: from
        // "10 20" by "5" ends at 15 20.
        for (std::size_t k = 0; k < end.size() && k < step.size(); ++k) end[k] += step[k];
        lists.push_back(std::move(start));
        lists.push_back(std::move(end));
    }
    return lists;
}

std::vector<double> key_times(const SvgElement& e, std::size_t count) {
    std::vector<double> times;
    const std::string text = attribute_value(e, "keyTimes");
    for (std::string_view piece : split_trimmed(text, ';')) times.push_back(read_c_number(piece));
    // Key times count only when there is one for each value. Otherwise the values are spread
    // evenly, three of them at 0, 0.5 and 1. The division needs a count of at least 2, which the
    // caller checks first.
    if (times.size() == count) return times;
    times.clear();
    for (std::size_t i = 0; i < count; ++i) times.push_back(static_cast<double>(i) / static_cast<double>(count - 1));
    return times;
}

std::vector<TimingFunction> key_splines(const SvgElement& e) {
    std::vector<TimingFunction> timings;
    const SvgAttribute* splines = find_attribute(e, "keySplines");
    if (attribute_value(e, "calcMode") != "spline" || !splines) return timings;
    for (std::string_view piece : split_trimmed(splines->value, ';')) {
        const std::vector<double> n = parse_number_list(piece);
        TimingFunction timing;
        // A piece without exactly four numbers still adds a default timing, so that the later ones
        // keep their positions in the list.
        if (n.size() == 4) timing = TimingFunction{n[0], n[1], n[2], n[3], true};
        timings.push_back(timing);
    }
    return timings;
}

}  // namespace

// Needs the element table of scan_svg_elements, because it finds the animations and their parents
// there. It adds to tracks and removed but leaves elements alone, so the reference e stays valid
// throughout an iteration.
void parse_svg_smil_animations(SvgModel& model) {
    for (std::size_t index = 0; index < model.elements.size(); ++index) {
        const SvgElement& e = model.elements[index];
        if ((e.name != "animate" && e.name != "animateTransform") || e.parent < 0) continue;
        AnimationTrack track;
        // Leaving here keeps an animation of another kind out of the removed list as well.
        if (!track_kind(e, track)) continue;
        track.element = e.parent;
        track.duration_ms = parse_duration_ms(attribute_value(e, "dur"));
        track.repeat = attribute_value(e, "repeatCount") == "indefinite";
        track.additive = attribute_value(e, "additive") == "sum";
        // Only an additive track needs the parent's own transform, so other tracks keep the
        // default base.
        if (track.additive) track.base = parse_svg_transform_list(attribute_value(model.elements[e.parent], "transform"));
        track.values = value_lists(e);
        // Recorded before the values are counted: an element of a played kind with fewer than two
        // values is listed as removed yet gives no track.
        model.removed.push_back(static_cast<int>(index));
        if (track.values.size() < 2) continue;
        track.times = key_times(e, track.values.size());
        track.timings = key_splines(e);
        model.tracks.push_back(std::move(track));
    }
}

}  // namespace Lumora
