// Kinds, the attribute table and the Mobile scaling of render properties.
#include "lumora/core/render_node.h"

#include <algorithm>
#include <iterator>

#include "lumora/core/attribute_table.h"
#include "strata/attribute.h"
#include "strata/layer.h"

namespace Lumora {

namespace {

// Works out which kind of node a layer becomes, scales its properties for the Mobile state and
// hands combo box choices down a render tree. Kinds come from one table used both ways: searched
// by name for a layer and its bases, and indexed by value to get the name back. Scaling works on
// properties already read from the layer and reads the same attributes again, to leave alone what
// Mobile itself sets. It multiplies in place, so a second call would scale twice.
struct KindName {
    const char* name;
    NodeKind kind;
};

// Index order is the kind's value.
constexpr KindName kind_names[] = {
    {"Box", NodeKind::Box},           {"Text", NodeKind::Text},         {"Button", NodeKind::Button},
    {"Icon", NodeKind::Icon},         {"Editor", NodeKind::Editor},     {"Image", NodeKind::Image},
    {"Video", NodeKind::Video},       {"Markdown", NodeKind::Markdown}, {"QR", NodeKind::QR},
    {"Check Box", NodeKind::CheckBox}, {"Link", NodeKind::Link},        {"Host", NodeKind::Host},
    {"Scanner", NodeKind::Scanner},   {"Combo Box", NodeKind::ComboBox},
};

}  // namespace

NodeKind node_kind_of(const Strata::SLayer* layer) {
    if (!layer) return NodeKind::Box;
    auto kind_of_name = [](const std::string& name, NodeKind& kind) {
        for (const KindName& entry : kind_names)
            if (name == entry.name) {
                kind = entry.kind;
                return true;
            }
        return false;
    };
    NodeKind kind = NodeKind::Box;
    // The layer's own name wins over its bases; among these the first known name in the chain
    // decides. With none known the node is a Box.
    if (kind_of_name(layer->name(), kind)) return kind;
    for (const Strata::SLayer* base : Strata::base_chain(layer))
        if (kind_of_name(base->name(), kind)) return kind;
    return NodeKind::Box;
}

const char* node_kind_name(NodeKind kind) {
    // A negative value turns into a very large index here, so the range check below catches it
    // too.
    auto index = static_cast<std::size_t>(kind);
    return index < std::size(kind_names) ? kind_names[index].name : "Box";
}

void RenderProps::apply_mobile_scale(const Strata::SLayer* layer, const StateNames& states, bool is_icon,
                                     double icon_factor, double font_factor, double size_factor) {
    if (!layer || std::find(states.begin(), states.end(), "Mobile") == states.end()) return;
    // The same states less Mobile show what an attribute would give without it.
    StateNames without_mobile;
    std::copy_if(states.begin(), states.end(), std::back_inserter(without_mobile),
                 [](const std::string& state) { return state != "Mobile"; });

    auto scale = [&](double& property, double factor, const Strata::SLayer* owner, const char* attribute_name) {
        // Zero, negative and NaN values stay as they are, so a negative margin is not scaled.
        if (factor == 1 || !(property > 0)) return;
        if (const Strata::SAttribute* attribute = owner->find(attribute_name)) {
            const double* with = Strata::number_value(attribute, states);
            const double* without = Strata::number_value(attribute, without_mobile);
            // A value that Mobile changes is taken as already meant for it. With factor 1.25, a
            // size of 16 in both readings becomes 20, but 16 that turns to 18 under Mobile stays
            // 18. A missing number counts as 0.
            if ((with ? *with : 0) != (without ? *without : 0)) return;
        }
        property *= factor;
    };
    // The icon factor replaces the size factor for width and height only; an icon's margins,
    // padding and radii use the size factor.
    double box_factor = is_icon ? icon_factor : size_factor;
    scale(font_size, font_factor, layer, "Font.Size");
    scale(width, box_factor, layer, "Size.Width");
    scale(height, box_factor, layer, "Size.Height");
    scale(spacing, size_factor, layer, "Layout.Spacing");
    scale(margin_left, size_factor, layer, "Margins.Left");
    scale(margin_top, size_factor, layer, "Margins.Top");
    scale(margin_right, size_factor, layer, "Margins.Right");
    scale(margin_bottom, size_factor, layer, "Margins.Bottom");
    scale(padding_left, size_factor, layer, "Padding.Left");
    scale(padding_top, size_factor, layer, "Padding.Top");
    scale(padding_right, size_factor, layer, "Padding.Right");
    scale(padding_bottom, size_factor, layer, "Padding.Bottom");
    scale(radius_top_left, size_factor, layer, "Corner Radii.Top Left");
    scale(radius_top_right, size_factor, layer, "Corner Radii.Top Right");
    scale(radius_bottom_left, size_factor, layer, "Corner Radii.Bottom Left");
    scale(radius_bottom_right, size_factor, layer, "Corner Radii.Bottom Right");
    const Strata::SLayer* border = border_layer(layer);
    // The thickness is read from the border layer, so the check must look there. Without one the
    // layer itself stands in, since scale calls find on its owner.
    scale(border_thickness, size_factor, border ? border : layer, "Thickness");
}

void RenderNode::fill_options(const std::map<std::string, ComboOptions>& combo_options,
                              const std::map<std::string, std::string>& combo_selected) {
    if (kind == NodeKind::ComboBox) {
        // A path without an entry keeps the options it had. The paths must be set before this
        // runs, as they are the keys.
        if (auto it = combo_options.find(path); it != combo_options.end()) options = it->second;
        if (auto it = combo_selected.find(path); it != combo_selected.end()) selected = it->second;
    }
    for (RenderNode& child : children) child.fill_options(combo_options, combo_selected);
}

}  // namespace Lumora
