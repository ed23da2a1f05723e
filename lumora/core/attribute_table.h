// The layout attributes that fill render properties, looked up once per layer and read under any states.
#pragma once

#include <array>
#include <cstddef>
#include <string>

#include "lumora/core/render_node.h"

namespace Strata {
class SAttribute;
class SLayer;
}  // namespace Strata

namespace Lumora {

inline constexpr std::size_t attribute_slot_count = 59;
inline constexpr std::size_t text_slot_count = 18;

// The shared form of the text value a slot gave last; the layer owns the value it points at.
struct SlotText {
    const std::string* value = nullptr;
    SharedText text;
};

// The layer's attributes of the table by slot (null where the layer has none), and the same for its
// first child layer named "Border". A render-tree build reads one template layer for many nodes, so it
// keeps these per layer instead of looking every name up again, and the texts they last gave.
struct LayerAttributes {
    const Strata::SLayer* layer = nullptr;
    std::array<const Strata::SAttribute*, attribute_slot_count> slots{};
    const Strata::SLayer* border = nullptr;
    std::array<const Strata::SAttribute*, attribute_slot_count> border_slots{};
    mutable std::array<SlotText, text_slot_count> texts{};  // the text slots, the text colour's, the fill's
    mutable SlotText border_fill;
};

LayerAttributes layer_attributes(const Strata::SLayer* layer);
// Reads the layer's attributes into properties that hold their defaults.
void read_render_props_into(const LayerAttributes& attributes, const StateNames& states, RenderProps& props);

// The first direct child layer named "Border", or null.
const Strata::SLayer* border_layer(const Strata::SLayer* layer);

}  // namespace Lumora
