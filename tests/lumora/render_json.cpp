// Writing render nodes, patches and themes as JSON.
#include "render_json.h"

namespace lumoratest {

using namespace Lumora;

namespace {

ordered_json value_json(const ThemeValue& value) {
    if (const double* number = value.number()) return *number;
    if (const bool* flag = value.flag()) return *flag;
    if (const std::string* text = value.text()) return *text;
    return nullptr;
}

}  // namespace

ordered_json node_json(const RenderNode& node) {
    ordered_json out;
    out["kind"] = node_kind_name(node.kind);
    out["name"] = node.name;
    out["path"] = node.path;
    out["text"] = node.text;
    ordered_json props = ordered_json::object();
    static const std::vector<ordered_json> default_members = [] {
        std::vector<ordered_json> values;
        const RenderProps defaults;
        for_each_prop(defaults, [&](const char*, const auto& member) { values.emplace_back(member); });
        return values;
    }();
    std::size_t index = 0;
    for_each_prop(node.props, [&](const char* name, const auto& member) {
        ordered_json value = member;
        if (value != default_members[index++]) props[name] = std::move(value);
    });
    out["props"] = std::move(props);
    if (!node.options.empty()) {
        ordered_json options = ordered_json::array();
        for (const auto& [value, label] : node.options) options.push_back({value, label});
        out["options"] = std::move(options);
    }
    if (!node.selected.empty()) out["selected"] = node.selected;
    if (!node.children.empty()) {
        ordered_json children = ordered_json::array();
        for (const RenderNode& child : node.children) children.push_back(node_json(child));
        out["children"] = std::move(children);
    }
    return out;
}

const char* patch_kind_name(PatchKind kind) {
    switch (kind) {
    case PatchKind::Insert: return "Insert";
    case PatchKind::Remove: return "Remove";
    case PatchKind::Update: return "Update";
    case PatchKind::Replace: return "Replace";
    case PatchKind::SetText: return "SetText";
    }
    return "?";
}

ordered_json patch_json(const Patch& patch) {
    ordered_json out;
    out["kind"] = patch_kind_name(patch.kind);
    out["path"] = patch.path;
    out["parent_path"] = patch.parent_path;
    out["index"] = patch.index;
    out["node"] = node_json(patch.node);
    return out;
}

ordered_json theme_json(const ThemeData& theme) {
    ordered_json out;
    out["key"] = theme.key();
    out["name"] = theme.name;
    out["publisher"] = theme.publisher;
    out["uuid"] = theme.uuid;
    out["type"] = theme.type;
    ordered_json values = ordered_json::object();
    for (const auto& [name, value] : theme.values) values[name] = value_json(value);
    out["values"] = std::move(values);
    return out;
}

}  // namespace lumoratest
