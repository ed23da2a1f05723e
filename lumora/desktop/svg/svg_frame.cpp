// Frames of an animation model, written in one pass over sorted edits of the source text.
#include "lumora/desktop/svg/svg_frame.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "lumora/desktop/svg/svg_values.h"

namespace Lumora {
namespace {

// Samples each track at one time, gathers the results per element and splices them into the source
// text as byte-range edits. Time becomes a progress fraction, the fraction an interpolated value
// list, and the list an entry in FrameValues, where a later track overwrites an earlier one for
// the same property. Cut elements and changed attributes then become TextEdits, which are sorted
// by start so that a single forward copy of the source can apply them. The model is only read, so
// one model can serve many frames.
struct TextEdit {
    std::size_t start = 0;
    std::size_t length = 0;  // bytes of the source replaced
    std::string replacement;
};

// What the tracks set at one time, per element index.
struct FrameValues {
    // Matrix, motion, rotate, translate and scale tracks all write here, so two of them on one
    // element do not combine: the later one replaces the earlier.
    std::map<int, AffineMatrix> transforms;
    std::map<int, double> opacities;
    std::map<int, std::map<std::string, double>> numbers;
};

double number_at(const std::vector<double>& v, std::size_t i, double fallback) { return i < v.size() ? v[i] : fallback; }

void apply_track(const AnimationTrack& track, const std::vector<double>& v, FrameValues& frame) {
    const int e = track.element;
    switch (track.kind) {
        case TrackKind::Matrix:
            if (v.size() >= 6) frame.transforms[e] = AffineMatrix{v[0], v[1], v[2], v[3], v[4], v[5]};
            return;
        case TrackKind::Motion: {
            // The sampled number is a fraction of the path's length; the element is only moved to
            // that point, not turned along the path.
            const PathPoint p = point_along_path(track, number_at(v, 0, 0));
            frame.transforms[e] = AffineMatrix{1, 0, 0, 1, p.x, p.y};
            return;
        }
        case TrackKind::Opacity:
            if (!v.empty()) frame.opacities[e] = v[0];
            return;
        case TrackKind::Attribute:
            if (!v.empty()) frame.numbers[e][track.attribute] = v[0];
            return;
        case TrackKind::Rotate:
        case TrackKind::Translate:
        case TrackKind::Scale: {
            AffineMatrix m;
            if (track.kind == TrackKind::Rotate) {
                const double angle = number_at(v, 0, 0);
                // A centre needs both coordinates; with fewer than three numbers the rotation is
                // about the origin.
                m = v.size() >= 3 ? rotation_matrix(angle, v[1], v[2]) : rotation_matrix(angle, 0, 0);
            } else if (track.kind == TrackKind::Translate) {
                m = AffineMatrix{1, 0, 0, 1, number_at(v, 0, 0), number_at(v, 1, 0)};
            } else {
                const double sx = number_at(v, 0, 1);
                // A single number scales both axes: {2} gives 2 and 2, {2, 3} gives 2 and 3, and
                // an empty list gives the identity.
                m = AffineMatrix{sx, 0, 0, number_at(v, 1, v.empty() ? 1 : sx), 0, 0};
            }
            frame.transforms[e] = track.additive ? multiply_affine(track.base, m) : m;
            return;
        }
    }
}

// The changes of one element in their written order: transform, opacity, then numbers by name.
std::vector<std::pair<std::string, std::string>> element_changes(const FrameValues& frame, int e) {
    std::vector<std::pair<std::string, std::string>> changes;
    if (auto t = frame.transforms.find(e); t != frame.transforms.end()) changes.emplace_back("transform", format_matrix(t->second));
    if (auto o = frame.opacities.find(e); o != frame.opacities.end()) changes.emplace_back("opacity", format_svg_number(o->second));
    if (auto n = frame.numbers.find(e); n != frame.numbers.end())
        for (const auto& [name, value] : n->second) changes.emplace_back(name, format_svg_number(value));
    return changes;
}

void attribute_edits(const SvgElement& element, const std::vector<std::pair<std::string, std::string>>& changes,
                     std::vector<TextEdit>& edits) {
    std::string inserted;
    for (const auto& [name, value] : changes) {
        const SvgAttribute* existing = find_attribute(element, name);
        // An attribute without quotes has no value range; the new value goes in front of it, inside the tag.
        if (existing && existing->quoted()) {
            // Only the bytes between the quotes are replaced, so the quotes themselves stay in the
            // source.
            edits.push_back(TextEdit{existing->value_start, existing->value_end - existing->value_start, value});
        } else {
            inserted += ' ' + name + "=\"" + value + '"';
        }
    }
    // New attributes of one element share a single insertion right after the tag name, in the
    // order of changes.
    if (!inserted.empty()) edits.push_back(TextEdit{element.name_end, 0, std::move(inserted)});
}

}  // namespace

std::string render_svg_frame(const SvgAnimation& animation, double t_ms) {
    const SvgModel& model = animation.model();
    const std::vector<SvgElement>& elements = model.elements;
    auto valid = [&](int e) { return e >= 0 && static_cast<std::size_t>(e) < elements.size(); };

    FrameValues frame;
    for (const AnimationTrack& track : model.tracks) {
        if (!valid(track.element)) continue;
        const double progress = track.animated ? animation_progress(track, t_ms) : 0;
        apply_track(track, sample_track(track, progress), frame);
    }

    std::vector<TextEdit> edits;
    // An element whose end was never seen has end 0, fails this test and stays in the output.
    for (int e : model.removed)
        if (valid(e) && elements[e].end > elements[e].tag_start)
            edits.push_back(TextEdit{elements[e].tag_start, elements[e].end - elements[e].tag_start, {}});
    std::vector<int> changed;
    for (const auto& entry : frame.transforms) changed.push_back(entry.first);
    for (const auto& entry : frame.opacities) changed.push_back(entry.first);
    for (const auto& entry : frame.numbers) changed.push_back(entry.first);
    std::sort(changed.begin(), changed.end());
    // An element with both a transform and an opacity is listed twice; without this its inserted
    // attributes would be written twice.
    changed.erase(std::unique(changed.begin(), changed.end()), changed.end());
    for (int e : changed) attribute_edits(elements[e], element_changes(frame, e), edits);

    // The copy below only moves forward, so edits must come in ascending order.
    std::stable_sort(edits.begin(), edits.end(), [](const TextEdit& l, const TextEdit& r) { return l.start < r.start; });
    const std::string& source = model.source;
    std::string out;
    out.reserve(source.size() + 64);
    std::size_t cursor = 0;
    for (const TextEdit& edit : edits) {
        // After a cut of bytes 10 to 50 the cursor is 50, so an attribute edit at 20 is dropped
        // along with its element.
        if (edit.start < cursor || edit.start > source.size()) continue;  // inside a cut element
        out.append(source, cursor, edit.start - cursor);
        out += edit.replacement;
        // Kept within the source because append throws when its start position lies past the end.
        cursor = std::min(source.size(), edit.start + edit.length);
    }
    out.append(source, cursor, std::string::npos);
    return out;
}

double animation_progress(const AnimationTrack& track, double t_ms) {
    const double d = track.duration_ms;
    // A zero, negative or NaN duration shows the end state and avoids the division.
    if (!(d > 0)) return 1;
    // With a duration of 1000, time 2500 gives 0.5; time 1000 wraps to 0, not 1.
    if (track.repeat) return std::fmod(t_ms, d) / d;
    return std::min(t_ms / d, 1.0);
}

std::vector<double> sample_track(const AnimationTrack& track, double p) {
    const std::size_t n = std::min(track.times.size(), track.values.size());
    if (n == 0) return {};
    const std::vector<double>& t = track.times;
    // Outside the key times the nearest end value holds, so keys need not start at 0 or end at 1.
    if (p <= t[0]) return track.values[0];
    if (p >= t[n - 1]) return track.values[n - 1];
    // Finds the segment holding p: with times 0, 0.5, 1 and p 0.75, i is 1 and the fraction 0.5.
    std::size_t i = 0;
    while (i + 1 < n && p > t[i + 1]) ++i;
    if (i + 1 >= n) return track.values[n - 1];
    const double span = t[i + 1] - t[i];
    double fraction = span > 0 ? (p - t[i]) / span : 0;
    if (i < track.timings.size()) fraction = cubic_bezier_ease(track.timings[i], fraction);
    const std::vector<double>& from = track.values[i];
    const std::vector<double>& to = track.values[i + 1];
    // Lists of different length blend only their common leading numbers, so no index runs past the
    // shorter one.
    std::vector<double> result(std::min(from.size(), to.size()));
    for (std::size_t k = 0; k < result.size(); ++k) result[k] = from[k] + (to[k] - from[k]) * fraction;
    return result;
}

// Solves the curve for the s whose x matches, by bisection, then returns y at that s. This relies
// on x rising with s, which holds when x1 and x2 lie in 0 to 1. The result may leave 0 to 1 when
// y1 or y2 does.
double cubic_bezier_ease(const TimingFunction& timing, double x) {
    if (!timing.is_bezier) return x;
    auto bezier = [](double s, double p1, double p2) {
        const double u = 1 - s;
        return 3 * u * u * s * p1 + 3 * u * s * s * p2 + s * s * s;
    };
    double lo = 0, hi = 1, s = 0.5;
    for (int step = 0; step < 32; ++step) {
        s = (lo + hi) / 2;
        if (x > bezier(s, timing.x1, timing.x2))
            lo = s;
        else
            hi = s;
    }
    return bezier(s, timing.y1, timing.y2);
}

PathPoint point_along_path(const AnimationTrack& track, double fraction) {
    const std::vector<PathPoint>& path = track.path;
    if (path.empty()) return {};
    const std::size_t n = std::min(path.size(), track.path_lengths.size());
    // A single point or a path of no length has nothing to travel along, so its first point is
    // used.
    if (n < 2 || !(track.path_lengths[n - 1] > 0)) return path[0];
    const std::vector<double>& lengths = track.path_lengths;
    const double target = lengths[n - 1] * std::clamp(fraction, 0.0, 1.0);
    // With lengths 0, 10, 40 and fraction 0.5 the target is 20, so i is 1 and local is 10/30, a
    // third of the second segment.
    std::size_t i = 0;
    while (i + 1 < n && target > lengths[i + 1]) ++i;
    if (i + 1 >= n) return path[n - 1];
    const double span = lengths[i + 1] - lengths[i];
    // The span is 0 when the path opens with a repeated point and the target is 0; the test avoids
    // 0/0.
    const double local = span > 0 ? (target - lengths[i]) / span : 0;
    return {path[i].x + (path[i + 1].x - path[i].x) * local, path[i].y + (path[i + 1].y - path[i].y) * local};
}

}  // namespace Lumora
