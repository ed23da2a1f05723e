// Kinds, the attribute table and the Mobile scaling of render properties.
#include "lumora/core/render_node.h"

#include <algorithm>
#include <iterator>

#include "lumora/core/number_text.h"
#include "strata/attribute.h"
#include "strata/layer.h"

namespace Lumora {

namespace {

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

double read_number(const Strata::SLayer* layer, const char* name, const StateNames& states) {
    const double* value = Strata::number_value(layer->find(name), states);
    return value ? *value : 0;
}

std::string read_text(const Strata::SLayer* layer, const char* name, const StateNames& states) {
    const std::string* value = Strata::string_value(layer->find(name), states);
    return value ? *value : std::string();
}

// Flags come from numbers only: a true/false value, a text or a colour leaves the default.
void read_flag(const Strata::SLayer* layer, const char* name, const StateNames& states, bool& flag) {
    if (const double* value = Strata::number_value(layer->find(name), states)) flag = *value != 0;
}

// Read only when the attribute exists; then a value that is not a number reads as 0.
void read_present_number(const Strata::SLayer* layer, const char* name, const StateNames& states, double& number) {
    if (const Strata::SAttribute* attribute = layer->find(name)) {
        const double* value = Strata::number_value(attribute, states);
        number = value ? *value : 0;
    }
}

const Strata::SLayer* border_layer(const Strata::SLayer* layer) {
    for (const auto& child : layer->children())
        if (auto* found = dynamic_cast<const Strata::SLayer*>(child.get()); found && found->name() == "Border")
            return found;
    return nullptr;
}

struct NumberField {
    const char* attribute;
    double RenderProps::*member;
};

struct TextField {
    const char* attribute;
    std::string RenderProps::*member;
};

struct FlagField {
    const char* attribute;
    bool RenderProps::*member;
};

constexpr NumberField number_fields[] = {
    {"Corner Radii.Top Left", &RenderProps::radius_top_left},
    {"Corner Radii.Top Right", &RenderProps::radius_top_right},
    {"Corner Radii.Bottom Left", &RenderProps::radius_bottom_left},
    {"Corner Radii.Bottom Right", &RenderProps::radius_bottom_right},
    {"Margins.Left", &RenderProps::margin_left},
    {"Margins.Top", &RenderProps::margin_top},
    {"Margins.Right", &RenderProps::margin_right},
    {"Margins.Bottom", &RenderProps::margin_bottom},
    {"Padding.Left", &RenderProps::padding_left},
    {"Padding.Top", &RenderProps::padding_top},
    {"Padding.Right", &RenderProps::padding_right},
    {"Padding.Bottom", &RenderProps::padding_bottom},
    {"Font.Size", &RenderProps::font_size},
    {"Font.Weight", &RenderProps::font_weight},
    {"Layout.Spacing", &RenderProps::spacing},
    {"Layout.Grow", &RenderProps::grow},
    {"Size.Width", &RenderProps::width},
    {"Size.Height", &RenderProps::height},
    {"Size.Max Width", &RenderProps::max_width},
    {"Aspect Ratio", &RenderProps::aspect_ratio},
    {"Transform.Offset X", &RenderProps::offset_x},
    {"Transform.Offset Y", &RenderProps::offset_y},
    {"Transform.Rotation", &RenderProps::rotation},
    {"Size.Height Viewport", &RenderProps::height_viewport},
};

constexpr TextField text_fields[] = {
    {"Font.Family", &RenderProps::font_family},
    {"Layout.Direction", &RenderProps::layout_direction},
    {"Layout.Align", &RenderProps::layout_align},
    {"Layout.Justify", &RenderProps::layout_justify},
    {"Layout.Scroll", &RenderProps::layout_scroll},
    {"Intent", &RenderProps::intent},
    {"Overlay", &RenderProps::overlay},
    {"Fit", &RenderProps::fit},
    {"Text", &RenderProps::text},
    {"Placeholder", &RenderProps::placeholder},
    {"Source", &RenderProps::source},
    {"Data", &RenderProps::data},
    {"Href", &RenderProps::href},
    {"Tag", &RenderProps::tag},
    {"Anchor", &RenderProps::anchor},
    {"Bind", &RenderProps::bind},
};

constexpr FlagField flag_fields[] = {
    {"Visible", &RenderProps::visible},   {"Collapsed", &RenderProps::collapsed},
    {"Secret", &RenderProps::secret},     {"Multiline", &RenderProps::multiline},
    {"Read Only", &RenderProps::read_only}, {"Wrap", &RenderProps::wrap},
    {"Autoplay", &RenderProps::autoplay}, {"Loop", &RenderProps::loop},
    {"Muted", &RenderProps::muted},       {"Controls", &RenderProps::controls},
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
    if (kind_of_name(layer->name(), kind)) return kind;
    for (const Strata::SLayer* base : Strata::base_chain(layer))
        if (kind_of_name(base->name(), kind)) return kind;
    return NodeKind::Box;
}

const char* node_kind_name(NodeKind kind) {
    auto index = static_cast<std::size_t>(kind);
    return index < std::size(kind_names) ? kind_names[index].name : "Box";
}

void read_fill(const Strata::SLayer* layer, const StateNames& states, std::string& fill, bool& is_gradient) {
    if (!layer) return;
    const std::string* start_colour = Strata::string_value(layer->find("Fill.Start Color"), states);
    const std::string* end_colour = Strata::string_value(layer->find("Fill.End Color"), states);
    if (start_colour && end_colour) {
        fill = format_number(read_number(layer, "Fill.Start", states)) + ":" + *start_colour + "," +
               format_number(read_number(layer, "Fill.End", states)) + ":" + *end_colour;
        is_gradient = true;
    } else if (const std::string* plain = Strata::string_value(layer->find("Fill"), states)) {
        fill = *plain;
        is_gradient = false;
    }
}

RenderProps read_render_props(const Strata::SLayer* layer, const StateNames& states) {
    RenderProps props;
    if (!layer) return props;
    read_fill(layer, states, props.fill, props.fill_is_gradient);
    if (const Strata::SLayer* border = border_layer(layer)) {
        read_fill(border, states, props.border_fill, props.border_is_gradient);
        props.border_thickness = read_number(border, "Thickness", states);
    }
    for (const NumberField& field : number_fields) props.*field.member = read_number(layer, field.attribute, states);
    for (const TextField& field : text_fields) props.*field.member = read_text(layer, field.attribute, states);
    for (const FlagField& field : flag_fields) read_flag(layer, field.attribute, states, props.*field.member);
    if (const std::string* colour = Strata::string_value(layer->find("Text Color"), states)) props.text_color = *colour;
    read_present_number(layer, "Layout.Shrink", states, props.shrink);
    read_present_number(layer, "Opacity", states, props.opacity);
    props.media_source = props.source;
    return props;
}

void RenderProps::apply_mobile_scale(const Strata::SLayer* layer, const StateNames& states, bool is_icon,
                                     double icon_factor, double font_factor, double size_factor) {
    if (!layer || std::find(states.begin(), states.end(), "Mobile") == states.end()) return;
    StateNames without_mobile;
    std::copy_if(states.begin(), states.end(), std::back_inserter(without_mobile),
                 [](const std::string& state) { return state != "Mobile"; });

    auto scale = [&](double& property, double factor, const Strata::SLayer* owner, const char* attribute_name) {
        if (factor == 1 || !(property > 0)) return;
        if (const Strata::SAttribute* attribute = owner->find(attribute_name)) {
            const double* with = Strata::number_value(attribute, states);
            const double* without = Strata::number_value(attribute, without_mobile);
            if ((with ? *with : 0) != (without ? *without : 0)) return;
        }
        property *= factor;
    };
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
    scale(border_thickness, size_factor, border ? border : layer, "Thickness");
}

void RenderNode::fill_options(const std::map<std::string, ComboOptions>& combo_options,
                              const std::map<std::string, std::string>& combo_selected) {
    if (kind == NodeKind::ComboBox) {
        if (auto it = combo_options.find(path); it != combo_options.end()) options = it->second;
        if (auto it = combo_selected.find(path); it != combo_selected.end()) selected = it->second;
    }
    for (RenderNode& child : children) child.fill_options(combo_options, combo_selected);
}

}  // namespace Lumora
