// The changes between two render trees that the desktop view applies to its widgets.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "lumora/core/render_node.h"

namespace Lumora {

enum class PatchKind : std::int32_t { Insert = 0, Remove = 1, Update = 2, Replace = 3, SetText = 4 };

// Insert and Replace carry the whole new subtree, Update the node without children, SetText a node
// holding only the text.
struct Patch {
    PatchKind kind = PatchKind::Insert;
    std::string path;
    std::string parent_path;
    std::int32_t index = 0;
    RenderNode node;
};

using PatchList = std::vector<Patch>;

}  // namespace Lumora
