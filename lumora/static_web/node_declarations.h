// The declaration groups that make up a node's CSS; StaticWebEmitter::node_declarations joins them by kind.
#pragma once

#include <string>

#include "lumora/core/render_node.h"
#include "lumora/static_web/static_web_emitter.h"

namespace Lumora {

// display: flex, direction, alignment, justification, gap, growth room and scrolling.
void flex_declarations(const RenderProps& props, DeclarationList& out);
// Margin, growth, width, height and shrink, transform and opacity of a node inside its parent.
void child_size_declarations(const RenderProps& props, DeclarationList& out);
// The transform value (vertical offset first, then horizontal offset, then rotation), empty for none.
std::string transform_declarations(const RenderProps& props);

}  // namespace Lumora
