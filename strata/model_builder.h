// Turns the parse tree of one layout file into layer objects and attributes below a target layer.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "strata/parse_tree.h"

namespace Strata {

class SLayer;
class SAttribute;

// Where one expanded declaration lands: a path of layer names, then the attribute or layer key.
struct ExpandedDecl {
    std::vector<std::string> path;
    std::string key;
};

class ModelBuilder {
public:
    explicit ModelBuilder(SLayer* target);

    // Builds the file's statements in source order into the target, reusing what earlier files made.
    void build_file(const LayerNode& root);

private:
    void build_body(const LayerNode& node, SLayer* layer);
    void apply_attribute(const AttributeNode& attribute, const ExpandedDecl& decl, SLayer* layer,
                         const std::vector<std::string>& states);
    void build_group_set(const GroupSetNode& group_set, SLayer* layer, const std::vector<std::string>& states);
    void apply_state(const StateNode& state, SAttribute* attribute, bool from_state_set);
    static void set_attribute_value(SAttribute* attribute, const Expression& value);
    static SLayer* ensure_layer_path(SLayer* layer, const std::vector<std::string>& path);
    static SAttribute* ensure_attribute(SLayer* layer, const std::string& key);

    SLayer* target_;
    // Overrides that an attribute's own states set in the current file; state-sets leave them alone.
    std::set<SAttribute*> assigned_overrides_;
};

// Every combination of a name's expansions, first piece varying slowest; empty texts dropped.
std::vector<std::string> expand_name(const NameNode& name);
std::vector<std::vector<std::string>> expand_traversal(const std::vector<NameNode>& traversal);
std::vector<ExpandedDecl> expand_declaration(const DeclName& decl);
// "group.name", or the name alone without a group.
std::string join_group_name(const std::string& group, const std::string& name);
std::string join_strings(const std::vector<std::string>& texts, const std::string& separator);
std::string reference_link_text(const Reference& reference);

}  // namespace Strata
