// Building objects from a parse tree: expansions, placement, groups, state overrides, values and links.
#include "strata/model_builder.h"

#include <algorithm>
#include <memory>
#include <tuple>

#include "strata/attribute.h"
#include "strata/layer.h"
#include "strata/tree.h"
#include "strata/value.h"

namespace Strata {

// Grows the texts piece by piece, pairing every text so far with every alternative: pieces {a, b}
// and {"", x} give "a", "a x", "b", "b x". An empty alternative adds no space, and a piece without
// alternatives leaves no text at all.
std::vector<std::string> expand_name(const NameNode& name) {
    if (name.empty()) return {};
    std::vector<std::string> texts{""};
    for (const auto& piece : name.pieces) {
        std::vector<std::string> next;
        for (const std::string& prefix : texts)
            for (const std::string& alternative : piece) {
                if (!prefix.empty() && !alternative.empty())
                    next.push_back(prefix + " " + alternative);
                else
                    next.push_back(prefix.empty() ? alternative : prefix);
            }
        texts = std::move(next);
    }
    std::erase(texts, std::string());
    return texts;
}

// Multiplies the paths by the texts of each name, so two texts and then three give six paths.
// Without a traversal the result is one empty path, which stands for the starting layer itself; a
// name that expands to nothing removes every path.
std::vector<std::vector<std::string>> expand_traversal(const std::vector<NameNode>& traversal) {
    std::vector<std::vector<std::string>> paths{{}};
    for (const NameNode& name : traversal) {
        std::vector<std::vector<std::string>> next;
        std::vector<std::string> texts = expand_name(name);
        for (const auto& path : paths)
            for (const std::string& text : texts) {
                next.push_back(path);
                next.back().push_back(text);
            }
        paths = std::move(next);
    }
    return paths;
}

std::vector<ExpandedDecl> expand_declaration(const DeclName& decl) {
    // A missing group must still give one round of the loop below; join_group_name then returns
    // the bare name.
    std::vector<std::string> groups = decl.group.empty() ? std::vector<std::string>{""} : expand_name(decl.group);
    std::vector<std::string> names = expand_name(decl.name);
    std::vector<ExpandedDecl> out;
    for (const auto& path : expand_traversal(decl.traversal))
        for (const std::string& group : groups)
            for (const std::string& name : names) out.push_back({path, join_group_name(group, name)});
    return out;
}

std::string join_group_name(const std::string& group, const std::string& name) {
    return group.empty() ? name : group + "." + name;
}

std::string join_strings(const std::vector<std::string>& texts, const std::string& separator) {
    std::string out;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        if (i) out += separator;
        out += texts[i];
    }
    return out;
}

// Segments A and B, group C and name D give "A/B/C.D".
std::string reference_link_text(const Reference& reference) {
    std::string text;
    for (const std::string& segment : reference.segments) text += segment + "/";
    return text + join_group_name(reference.group, reference.name);
}

ModelBuilder::ModelBuilder(SLayer* target) : target_(target) {}

void ModelBuilder::build_file(const LayerNode& root) {
    // The set holds plain pointers and counts for one file only, so it is cleared at both ends.
    assigned_overrides_.clear();
    build_body(root, target_);
    assigned_overrides_.clear();
}

void ModelBuilder::build_body(const LayerNode& node, SLayer* layer) {
    enum Kind { StateSet = 0, Attribute = 1, Layer = 2, GroupSet = 3 };
    // Each kind of statement has a list of its own; the lines restore the order they were written in.
    std::vector<std::tuple<std::uint64_t, Kind, std::size_t>> entries;
    for (std::size_t i = 0; i < node.state_sets.size(); ++i) {
        const StateSetNode& set = node.state_sets[i];
        // A state set has no line of its own, so it takes the lowest line among its contents:
        // attributes on 7 and 9 and a group set on 5 give 5. An empty set stays at 0 and builds
        // nothing.
        std::uint64_t line = 0;
        bool first = true;
        auto consider = [&](std::uint64_t candidate) {
            if (first || candidate < line) line = candidate;
            first = false;
        };
        for (const auto& attribute : set.attributes) consider(attribute.decl.name.line);
        for (const auto& group_set : set.group_sets) consider(group_set.decl.name.line);
        entries.emplace_back(line, StateSet, i);
    }
    for (std::size_t i = 0; i < node.attributes.size(); ++i)
        entries.emplace_back(node.attributes[i].decl.name.line, Attribute, i);
    for (std::size_t i = 0; i < node.layer_nodes.size(); ++i)
        entries.emplace_back(node.layer_nodes[i].decl.name.line, Layer, i);
    for (std::size_t i = 0; i < node.group_sets.size(); ++i)
        entries.emplace_back(node.group_sets[i].decl.name.line, GroupSet, i);
    // Stable, so statements on one line keep the order in which they were entered: state sets,
    // attributes, layers, group sets. The order matters because a later value replaces an earlier
    // one.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const auto& a, const auto& b) { return std::get<0>(a) < std::get<0>(b); });

    for (const auto& [line, kind, index] : entries) {
        switch (kind) {
        case Attribute: {
            const AttributeNode& attribute = node.attributes[index];
            for (const ExpandedDecl& decl : expand_declaration(attribute.decl)) apply_attribute(attribute, decl, layer, {});
            break;
        }
        case Layer: {
            const LayerNode& child = node.layer_nodes[index];
            // Each expanded name gets its own full build of the body.
            for (const ExpandedDecl& decl : expand_declaration(child.decl)) {
                SLayer* parent = ensure_layer_path(layer, decl.path);
                // An existing layer is extended rather than doubled, and its base reference is
                // touched only if this node names one.
                SLayer* built = find_child_layer(parent, decl.key);
                if (!built) built = parent->add_layer(decl.key);
                if (child.base) built->set_base_reference(reference_link_text(*child.base));
                build_body(child, built);
            }
            break;
        }
        case GroupSet: build_group_set(node.group_sets[index], layer, {}); break;
        case StateSet: {
            const StateSetNode& set = node.state_sets[index];
            for (const AttributeNode& attribute : set.attributes)
                for (const ExpandedDecl& decl : expand_declaration(attribute.decl))
                    apply_attribute(attribute, decl, layer, set.names);
            for (const GroupSetNode& group_set : set.group_sets) build_group_set(group_set, layer, set.names);
            break;
        }
        }
    }
}

// Of an inner attribute's declaration only the name is used; path and group come from the group
// set. Group "font" with attributes "size" and "face" gives the keys "font.size" and "font.face".
void ModelBuilder::build_group_set(const GroupSetNode& group_set, SLayer* layer,
                                   const std::vector<std::string>& states) {
    std::vector<std::string> groups = expand_name(group_set.decl.group);
    for (const auto& path : expand_traversal(group_set.decl.traversal))
        for (const std::string& group : groups)
            for (const AttributeNode& attribute : group_set.attributes)
                for (const std::string& name : expand_name(attribute.decl.name))
                    apply_attribute(attribute, ExpandedDecl{path, join_group_name(group, name)}, layer, states);
}

// Without outer states, the value goes to the attribute itself and its own states become
// overrides. With them, the attribute is found or made but its plain value is left alone, and only
// the override receives the value.
void ModelBuilder::apply_attribute(const AttributeNode& attribute, const ExpandedDecl& decl, SLayer* layer,
                                   const std::vector<std::string>& states) {
    SAttribute* built = ensure_attribute(ensure_layer_path(layer, decl.path), decl.key);
    if (states.empty()) {
        set_attribute_value(built, attribute.value);
        for (const StateNode& state : attribute.states) apply_state(state, built, false);
        return;
    }
    apply_state(StateNode{states, attribute.value}, built, true);
}

void ModelBuilder::apply_state(const StateNode& state, SAttribute* attribute, bool from_state_set) {
    std::vector<std::string> names = state.names;
    // Sorting makes the key independent of the order written: {pressed, hover} and {hover,
    // pressed} both give "hover:pressed" and share one override.
    std::sort(names.begin(), names.end());
    std::string key = join_strings(names, ":");
    SAttribute* override_attribute = attribute->find_override(key);
    if (!override_attribute) override_attribute = attribute->add_attribute(key);
    // An attribute's own states win in either order: written first, they are in
    // assigned_overrides_ and the state set skips them; written later, they overwrite what it
    // assigned.
    if (from_state_set) {
        if (!assigned_overrides_.count(override_attribute)) set_attribute_value(override_attribute, state.value);
        return;
    }
    set_attribute_value(override_attribute, state.value);
    assigned_overrides_.insert(override_attribute);
}

void ModelBuilder::set_attribute_value(SAttribute* attribute, const Expression& value) {
    if (const Reference* reference = std::get_if<Reference>(&value)) {
        attribute->set_link(reference_link_text(*reference));
        return;
    }
    // A literal replaces a link left by an earlier statement, so the link goes before the value is
    // set.
    if (attribute->link()) attribute->clear_link(false);
    const Literal& literal = std::get<Literal>(value);
    // The cases follow the order of the alternatives in Literal; if that order changes without
    // them, std::get throws. Index 0, the literal none, falls to the default and sets a
    // default-constructed Value.
    switch (literal.index()) {
    case 1: attribute->set_value(Value(std::get<bool>(literal))); break;
    case 2: attribute->set_value(Value(std::get<double>(literal))); break;
    case 3: attribute->set_value(Value(std::get<std::string>(literal))); break;
    case 4: attribute->set_value(Value(format_colour(std::get<Colour>(literal)))); break;
    default: attribute->set_value(Value()); break;
    }
}

// Walks down one layer per name, adding those not found; an empty path returns the starting layer.
SLayer* ModelBuilder::ensure_layer_path(SLayer* layer, const std::vector<std::string>& path) {
    for (const std::string& name : path) {
        SLayer* child = find_child_layer(layer, name);
        layer = child ? child : layer->add_layer(name);
    }
    return layer;
}

SAttribute* ModelBuilder::ensure_attribute(SLayer* layer, const std::string& key) {
    SAttribute* attribute = layer->find_attribute(key);
    return attribute ? attribute : layer->add_attribute(key);
}

}  // namespace Strata
