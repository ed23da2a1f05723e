// Variant CSS as differences of declaration lists between paired nodes of two trees.
#include "lumora/static_web/variant_css.h"

#include <set>
#include <string_view>
#include <vector>

namespace Lumora {

namespace {

using NodeIndex = std::map<std::string, const RenderNode*>;

std::string_view property_of(const std::string& declaration) {
    return std::string_view(declaration).substr(0, declaration.find(':'));
}

bool has_label(NodeKind kind) {
    return kind == NodeKind::Box || kind == NodeKind::Button || kind == NodeKind::CheckBox || kind == NodeKind::Link;
}

struct VariantRules {
    std::vector<VariantRule> rules;
    std::set<std::string> claimed;

    // A class gets at most one rule per variant; an empty change claims nothing.
    void add(const std::string& class_name, DeclarationList declarations) {
        if (declarations.empty() || class_name.empty() || claimed.count(class_name)) return;
        claimed.insert(class_name);
        rules.push_back({class_name, std::move(declarations)});
    }
};

std::string class_of(const StaticWebEmitter& emitter, const std::string& key) {
    auto found = emitter.class_by_path().find(key);
    return found == emitter.class_by_path().end() ? std::string() : found->second;
}

void compare(const StaticWebEmitter& emitter, const RenderNode& node, const NodeIndex& variant, VariantRules& out) {
    auto twin = variant.find(node.path);
    if (twin == variant.end()) {
        out.add(class_of(emitter, node.path), {"display: none"});
    } else {
        const RenderNode& other = *twin->second;
        out.add(class_of(emitter, node.path),
                diff_declarations(emitter.node_declarations(node), emitter.node_declarations(other)));
        const std::string label_key = node.path + '\x01';
        if (!node.text.empty() && has_label(node.kind) && emitter.class_by_path().count(label_key))
            out.add(class_of(emitter, label_key),
                    diff_declarations(emitter.label_declarations(node), emitter.label_declarations(other)));
    }
    for (const RenderNode& child : node.children) compare(emitter, child, variant, out);
}

void variant_only_paths(const RenderNode& node, const NodeIndex& base, std::string& list) {
    if (!base.count(node.path)) {
        list += (list.empty() ? "" : ", ") + node.path;
        return;
    }
    for (const RenderNode& child : node.children) variant_only_paths(child, base, list);
}

}  // namespace

std::string declaration_property(const std::string& declaration) { return std::string(property_of(declaration)); }

// Lists hold a few dozen declarations at most, so plain scans beat building maps for every node pair.
DeclarationList diff_declarations(const DeclarationList& base, const DeclarationList& variant) {
    DeclarationList out;
    for (const std::string& declaration : variant) {
        const std::string_view property = property_of(declaration);
        const std::string* last_in_base = nullptr;  // a later declaration of a property replaces an earlier one
        for (const std::string& candidate : base)
            if (property_of(candidate) == property) last_in_base = &candidate;
        if (!last_in_base || *last_in_base != declaration) out.push_back(declaration);
    }
    for (const std::string& declaration : base) {
        const std::string_view property = property_of(declaration);
        bool seen = false;
        for (const std::string& candidate : variant) seen = seen || property_of(candidate) == property;
        if (!seen) out.push_back(std::string(property) + ": initial");
    }
    return out;
}

void index_nodes_by_path(const RenderNode& tree, std::map<std::string, const RenderNode*>& index) {
    index[tree.path] = &tree;
    for (const RenderNode& child : tree.children) index_nodes_by_path(child, index);
}

std::string emit_variant_css(const StaticWebEmitter& emitter, const RenderNode& base, const RenderNode& variant,
                             const std::string& selector, bool media) {
    NodeIndex variant_index, base_index;
    index_nodes_by_path(variant, variant_index);
    index_nodes_by_path(base, base_index);
    VariantRules rules;
    compare(emitter, base, variant_index, rules);
    std::string only_in_variant;
    variant_only_paths(variant, base_index, only_in_variant);

    const std::string indent = media ? "  " : "";
    std::string css;
    for (const VariantRule& rule : rules.rules) {
        css += indent + (media ? '.' + rule.class_name
                               : '.' + selector + " ." + rule.class_name + ", ." + selector + '.' + rule.class_name) +
               " {\n";
        for (const std::string& declaration : rule.declarations) css += indent + "  " + declaration + ";\n";
        css += indent + "}\n";
    }
    if (!only_in_variant.empty())
        css += indent + "/* " + emitter.config().class_prefix +
               ": present only in variant (not emitted): " + only_in_variant + " */\n";
    if (media && !css.empty()) return "@media " + selector + " {\n" + css + "}\n";
    return css;
}

}  // namespace Lumora
