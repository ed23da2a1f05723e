// Pieces of the render-tree build that other parts and tests use on their own.
#pragma once

#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "lumora/core/render_node.h"

namespace Strata {
class SLayer;
}

namespace Lumora {

// The ";"-separated pieces of a Bind text, trimmed of white space, empty pieces dropped.
std::vector<std::string> split_tokens(std::string_view text);

// The child layers that become child nodes: every child layer object except attribute groups, whose
// chain of bases names "Detail".
std::vector<const Strata::SLayer*> renderable_children(const Strata::SLayer* layer);

// Sets the text colour of every Text and Icon node of the subtree, the node itself included.
void set_text_colour_recursive(RenderNode& node, const std::string& colour);

// Sizes nodes that ask for a fraction of the window height, unless their path has a height override;
// sets the flag when any node asks.
void apply_viewport_height(RenderNode& node, double window_height,
                           const std::map<std::string, double>& height_overrides, bool& uses_viewport_height);

void register_check_boxes(const RenderNode& node, std::set<std::string>& check_box_paths);

}  // namespace Lumora
