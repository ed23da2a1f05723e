// Writing render nodes, patches and themes as JSON, and reading render nodes back.
#include "render_json.h"

#include <type_traits>

namespace lumoratest {

using namespace Lumora;

namespace {

// Each accessor returns a null pointer unless the value is of its kind, so the first match
// decides; a value of no kind becomes null. Numbers are doubles, so a whole one prints with a
// fraction, such as 12.0.
ordered_json value_json(const ThemeValue& value) {
    if (const double* number = value.number()) return *number;
    if (const bool* flag = value.flag()) return *flag;
    if (const std::string* text = value.text()) return *text;
    return nullptr;
}

}  // namespace

// Kind, name, path, text and props are written for every node, while options, selected and
// children are left out when empty. Recurses through the children. node_from_json reads this form
// back, so a member added here must be accepted there too.
ordered_json node_json(const RenderNode& node) {
    ordered_json out;
    out["kind"] = node_kind_name(node.kind);
    out["name"] = node.name;
    out["path"] = node.path;
    out["text"] = node.text;
    ordered_json props = ordered_json::object();
    // Built once, from default-constructed props, in the order in which for_each_prop visits them.
    // Names are not kept: a default is matched to its property by position alone.
    static const std::vector<ordered_json> default_members = [] {
        std::vector<ordered_json> values;
        const RenderProps defaults;
        for_each_prop(defaults, [&](const char*, const auto& member) { values.emplace_back(member); });
        return values;
    }();
    std::size_t index = 0;
    for_each_prop(node.props, [&](const char* name, const auto& member) {
        ordered_json value = member;
        // The index must advance for every property, also one that equals its default, or each
        // later comparison would use the wrong default. A property left out here reads back as its
        // default, because node_from_json starts from a fresh node.
        if (value != default_members[index++]) props[name] = std::move(value);
    });
    out["props"] = std::move(props);
    if (!node.options.empty()) {
        ordered_json options = ordered_json::array();
        // Since options is already an array, the braces append a two-element array; on an object
        // the same call would add a member named by the value.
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

// The switch has no default, so a compiler can warn when a new kind is not handled; the "?" is
// reached only by a value outside the listed kinds.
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

// The members are the same for every kind of patch, so even a Remove carries an index and a node.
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

namespace {

// Always returns false, so that callers can report and leave in one statement. A null error means
// the caller does not want the message.
bool fail(std::string* error, const std::string& message) {
    if (error) *error = message;
    return false;
}

// Checks the JSON type before converting, because get() throws on a mismatch and node_from_json
// reports errors by its return value. Numbers are not told apart: a fraction passes the check for
// an integer member too and is cut by the conversion. On false, member is unchanged.
template <class Member>
bool read_member(const ordered_json& value, Member& member) {
    if constexpr (std::is_same_v<Member, SharedText>) {
        if (!value.is_string()) return false;
        member = value.get<std::string>();
        return true;
    } else {
        if constexpr (std::is_same_v<Member, std::string>) {
            if (!value.is_string()) return false;
        } else if constexpr (std::is_same_v<Member, bool>) {
            if (!value.is_boolean()) return false;
        } else {
            if (!value.is_number()) return false;
        }
        member = value.get<Member>();
        return true;
    }
}

}  // namespace

// Strict reader for the output of node_json: unknown members, kinds and properties are errors,
// while absent ones keep their defaults. The node is built in a local and moved to out at the end,
// so out is untouched on failure.
bool node_from_json(const ordered_json& json, RenderNode& out, std::string* error, const std::string& parent_path) {
    if (!json.is_object()) return fail(error, "a node must be an object");
    RenderNode node;
    for (const auto& [key, value] : json.items()) {
        if (key == "kind") {
            bool known = false;
            // Finds the kind by comparing names over the enum's values, which relies on them
            // running without gaps from 0 to ComboBox as the last; a kind added after it needs a
            // new bound.
            for (int kind = 0; kind <= static_cast<int>(NodeKind::ComboBox) && !known; ++kind) {
                known = value.is_string() && value.get<std::string>() == node_kind_name(static_cast<NodeKind>(kind));
                if (known) node.kind = static_cast<NodeKind>(kind);
            }
            if (!known) return fail(error, "unknown kind " + value.dump());
        } else if (key == "name" || key == "path" || key == "text" || key == "selected") {
            SharedText& member = key == "name" ? node.name : key == "path" ? node.path : key == "text" ? node.text : node.selected;
            if (!read_member(value, member)) return fail(error, "\"" + key + "\" must be a string");
        } else if (key == "options") {
            if (!value.is_array()) return fail(error, "\"options\" must be an array of pairs");
            for (const ordered_json& pair : value) {
                if (!pair.is_array() || pair.size() != 2 || !pair[0].is_string() || !pair[1].is_string())
                    return fail(error, "\"options\" must be an array of pairs");
                node.options.emplace_back(pair[0].get<std::string>(), pair[1].get<std::string>());
            }
        } else if (key != "props" && key != "children") {
            return fail(error, "unknown member \"" + key + "\"");
        }
    }
    // Done after the loop, because name may come later than other keys. With the parent
    // "root/list" and the name "row" the path is "root/list/row"; without a parent it is just
    // "row". A path that is given stays as it is.
    if (!json.contains("path")) node.path = parent_path.empty() ? node.name.str() : parent_path + "/" + node.name;
    if (auto props = json.find("props"); props != json.end()) {
        if (!props->is_object()) return fail(error, "\"props\" must be an object");
        std::size_t read = 0;
        bool ok = true;
        for_each_prop(node.props, [&](const char* name, auto& member) {
            auto value = props->find(name);
            // The visit cannot be stopped early, so after a failure the remaining properties are
            // skipped, which keeps the first error message.
            if (value == props->end() || !ok) return;
            ok = read_member(*value, member);
            if (!ok) fail(error, std::string("property \"") + name + "\" has the wrong type");
            ++read;
        });
        if (!ok) return false;
        // A name that for_each_prop does not visit leaves the count short: with one known and one
        // misspelt property, read is 1 but the size is 2.
        if (read != props->size()) return fail(error, "unknown property in " + props->dump());
    }
    if (auto children = json.find("children"); children != json.end()) {
        if (!children->is_array()) return fail(error, "\"children\" must be an array");
        for (const ordered_json& child_json : *children) {
            RenderNode child;
            // The children are read last because they derive their paths from this node's final
            // path. The failing call has already set the error.
            if (!node_from_json(child_json, child, error, node.path)) return false;
            node.children.push_back(std::move(child));
        }
    }
    out = std::move(node);
    return true;
}

}  // namespace lumoratest
