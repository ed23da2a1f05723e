// Render nodes and their properties: what one shown layer looks like under the active states.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "lumora/core/shared_text.h"

namespace Strata {
class SLayer;
}

namespace Lumora {

enum class NodeKind : std::int32_t {
    Box = 0,
    Text = 1,
    Button = 2,
    Icon = 3,
    Editor = 4,
    Image = 5,
    Video = 6,
    Markdown = 7,
    QR = 8,
    CheckBox = 9,
    Link = 10,
    Host = 11,
    Scanner = 12,
    ComboBox = 13,
};

using StateNames = std::vector<std::string>;

// Lengths are pixels and 0 means not set; texts are empty when not set, and shared by every node that
// holds the same text; colours are texts, layout colours as "#aarrggbb". A fill is one colour or
// "<start>:<colour>,<end>:<colour>", as its gradient flag says.
struct RenderProps {
    SharedText fill;
    SharedText border_fill;
    double border_thickness = 0;
    double radius_top_left = 0;
    double radius_top_right = 0;
    double radius_bottom_left = 0;
    double radius_bottom_right = 0;
    SharedText text_color;
    double margin_left = 0;
    double margin_top = 0;
    double margin_right = 0;
    double margin_bottom = 0;
    double padding_left = 0;
    double padding_top = 0;
    double padding_right = 0;
    double padding_bottom = 0;
    SharedText font_family;
    double font_size = 0;
    double font_weight = 0;
    SharedText layout_direction;
    SharedText layout_align;
    SharedText layout_justify;
    SharedText layout_scroll;
    double spacing = 0;
    double grow = 0;
    double shrink = -1;  // -1: not set
    double width = 0;
    double height = 0;
    double max_width = 0;
    double aspect_ratio = 0;
    double opacity = 1;
    double offset_x = 0;
    double offset_y = 0;
    double rotation = 0;
    SharedText intent;
    SharedText overlay;
    SharedText fit;
    SharedText text;
    SharedText placeholder;
    SharedText source;        // as the layout writes it
    SharedText media_source;  // the source after overrides and bindings
    SharedText data;
    SharedText href;
    SharedText tag;
    SharedText anchor;
    SharedText bind;
    double height_viewport = 0;  // a fraction of the window height
    SharedText code_background;

    // The flags together, after the texts and numbers: a node is smaller without the padding between.
    bool fill_is_gradient = false;
    bool border_is_gradient = false;
    bool visible = true;
    bool collapsed = false;
    bool secret = false;
    bool multiline = false;
    bool read_only = false;
    bool wrap = true;
    bool autoplay = false;
    bool loop = false;
    bool muted = false;
    bool controls = false;
    bool disabled = false;  // under the state "Disabled" (its own or a parent's): takes no keyboard focus

    // Grows sizes while "Mobile" is active, unless the layout gives the size its own Mobile value.
    void apply_mobile_scale(const Strata::SLayer* layer, const StateNames& states, bool is_icon, double icon_factor,
                            double font_factor, double size_factor);

    bool operator==(const RenderProps&) const = default;
};

using ComboOptions = std::vector<std::pair<std::string, std::string>>;  // (value, label)

// One node of a render tree; owns its subtree by value.
struct RenderNode {
    NodeKind kind = NodeKind::Box;
    SharedText name;
    SharedText path;
    SharedText text;
    RenderProps props;
    std::vector<RenderNode> children;
    ComboOptions options;
    SharedText selected;

    // Gives every Combo Box of the subtree its choices and selected value from the model's maps.
    void fill_options(const std::map<std::string, ComboOptions>& combo_options,
                      const std::map<std::string, std::string>& combo_selected);
};

// The first widget name along the layer's chain of bases; Box when none is found.
NodeKind node_kind_of(const Strata::SLayer* layer);
// The name of the built-in widget layer that selects the kind ("Check Box" for CheckBox).
const char* node_kind_name(NodeKind kind);

RenderProps read_render_props(const Strata::SLayer* layer, const StateNames& states);
// Writes the fill text and its gradient flag when the layer has a fill; leaves both alone otherwise.
void read_fill(const Strata::SLayer* layer, const StateNames& states, std::string& fill, bool& is_gradient);

}  // namespace Lumora
