// SVG path data as a polyline, for motion along an offset path.
#pragma once

#include <string_view>
#include <vector>

#include "lumora/desktop/svg/svg_animation.h"

namespace Lumora {

// The points of M, L, H, V, C, Q and Z commands (either case); each curve gives 16 points. Other commands'
// letters are skipped, so their numbers continue the command before them; reading stops at a short group.
std::vector<PathPoint> parse_svg_path_data(std::string_view data);

// Fills the track's path_lengths: the length of its polyline up to each point.
void compute_path_lengths(AnimationTrack& track);

}  // namespace Lumora
