// One frame of an animated SVG: the source text with the animation machinery cut out and the animated
// attributes set to their values at a given time. Time is the caller's: 0 when it loaded the SVG.
#pragma once

#include <string>
#include <vector>

#include "lumora/desktop/svg/svg_animation.h"

namespace Lumora {

std::string render_svg_frame(const SvgAnimation& animation, double t_ms);

// Progress in [0, 1] of a track at a time: repeating tracks start again at every multiple of their
// duration, others hold their final value; a duration of 0 or less is always at the end.
double animation_progress(const AnimationTrack& track, double t_ms);
// The value list at a progress, linear between key times unless a timing function shapes the segment.
std::vector<double> sample_track(const AnimationTrack& track, double progress);
// The cubic-bezier timing function at x, solved by bisection.
double cubic_bezier_ease(const TimingFunction& timing, double x);
// The point at a fraction of the length of a Motion track's path.
PathPoint point_along_path(const AnimationTrack& track, double fraction);

}  // namespace Lumora
