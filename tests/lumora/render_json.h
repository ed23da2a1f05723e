// Render nodes, patches and themes as JSON, for the probe and the tests that read its output, and render
// nodes read back from JSON for the tests that start from a tree.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "lumora/core/patch.h"
#include "lumora/core/render_node.h"
#include "lumora/core/theme.h"

namespace lumoratest {

using ordered_json = nlohmann::ordered_json;

// Calls f(name, member) for every member of the properties, in declaration order; works on const and
// mutable records alike, so that a writer and a reader share one table of names.
template <class Props, class F>
void for_each_prop(Props& p, F&& f) {
    f("fill", p.fill);
    f("fill_is_gradient", p.fill_is_gradient);
    f("border_fill", p.border_fill);
    f("border_is_gradient", p.border_is_gradient);
    f("border_thickness", p.border_thickness);
    f("radius_top_left", p.radius_top_left);
    f("radius_top_right", p.radius_top_right);
    f("radius_bottom_left", p.radius_bottom_left);
    f("radius_bottom_right", p.radius_bottom_right);
    f("text_color", p.text_color);
    f("margin_left", p.margin_left);
    f("margin_top", p.margin_top);
    f("margin_right", p.margin_right);
    f("margin_bottom", p.margin_bottom);
    f("padding_left", p.padding_left);
    f("padding_top", p.padding_top);
    f("padding_right", p.padding_right);
    f("padding_bottom", p.padding_bottom);
    f("font_family", p.font_family);
    f("font_size", p.font_size);
    f("font_weight", p.font_weight);
    f("layout_direction", p.layout_direction);
    f("layout_align", p.layout_align);
    f("layout_justify", p.layout_justify);
    f("layout_scroll", p.layout_scroll);
    f("spacing", p.spacing);
    f("grow", p.grow);
    f("shrink", p.shrink);
    f("width", p.width);
    f("height", p.height);
    f("max_width", p.max_width);
    f("aspect_ratio", p.aspect_ratio);
    f("opacity", p.opacity);
    f("visible", p.visible);
    f("collapsed", p.collapsed);
    f("offset_x", p.offset_x);
    f("offset_y", p.offset_y);
    f("rotation", p.rotation);
    f("intent", p.intent);
    f("overlay", p.overlay);
    f("secret", p.secret);
    f("multiline", p.multiline);
    f("read_only", p.read_only);
    f("wrap", p.wrap);
    f("fit", p.fit);
    f("autoplay", p.autoplay);
    f("loop", p.loop);
    f("muted", p.muted);
    f("controls", p.controls);
    f("text", p.text);
    f("placeholder", p.placeholder);
    f("source", p.source);
    f("media_source", p.media_source);
    f("data", p.data);
    f("href", p.href);
    f("tag", p.tag);
    f("anchor", p.anchor);
    f("bind", p.bind);
    f("height_viewport", p.height_viewport);
    f("code_background", p.code_background);
}

// Only the properties that differ from their defaults; options, selected and children only when set.
ordered_json node_json(const Lumora::RenderNode& node);
ordered_json patch_json(const Lumora::Patch& patch);
ordered_json theme_json(const Lumora::ThemeData& theme);

const char* patch_kind_name(Lumora::PatchKind kind);

// Reads a node in the form node_json writes: "kind" by its widget name (Box when absent), properties by
// member name (the others keep their defaults), options, selected and children. A node without "path"
// gets its parent's path, "/" and its name (its name alone at the root), so that test trees stay short.
// False, with a message naming the key, for an unknown kind or property and for a value of the wrong type.
bool node_from_json(const ordered_json& json, Lumora::RenderNode& out, std::string* error,
                    const std::string& parent_path = "");

}  // namespace lumoratest
