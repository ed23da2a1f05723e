// Comparing two render trees into the ordered patches that turn the old view into the new one.
#pragma once

#include <string>

#include "lumora/core/patch.h"
#include "lumora/core/render_node.h"

namespace Lumora {

// Appends the patches of one matched pair of nodes: a Replace when the kind changed, else an Update
// when the node's own fields changed, then the patches of the children.
void diff_node(const RenderNode& old_node, const RenderNode& new_node, PatchList& patches);

// Matches children by name. Removes come first, in old order: vanished children, earlier children of a
// repeated name, and the fewest matched children whose removal leaves the rest in their new order. Then,
// in new order, an Insert for each child not kept, or the patches of a kept one.
void diff_children(const RenderNode& old_node, const RenderNode& new_node, PatchList& patches);

// Text, combo choices and properties; kind, name, path and children take no part.
bool same_node_fields(const RenderNode& a, const RenderNode& b);
// Every property except font_family, shrink, visible, text, bind and height_viewport.
bool same_props(const RenderProps& a, const RenderProps& b);

// The part of a path before its last "/", or the empty text.
std::string parent_node_path(const std::string& path);

}  // namespace Lumora
