// Variant CSS: the rules that turn an emitted page into a second render tree of the same component, as a
// media block for a size class or scoped under a state class.
#pragma once

#include <map>
#include <string>

#include "lumora/core/render_node.h"
#include "lumora/static_web/static_web_emitter.h"

namespace Lumora {

struct VariantRule {
    std::string class_name;
    DeclarationList declarations;
};

// The base tree must be the tree the emitter wrote last (emit_html), so that its class-by-path map
// describes the base page. With media the selector is a media query such as "(max-width: 960px)",
// otherwise a state class without its dot such as "ul-menu-open". Empty when nothing changes.
std::string emit_variant_css(const StaticWebEmitter& emitter, const RenderNode& base, const RenderNode& variant,
                             const std::string& selector, bool media);

// New and changed declarations in the variant's order, then "<property>: initial" for each base
// declaration whose property the variant lacks.
DeclarationList diff_declarations(const DeclarationList& base, const DeclarationList& variant);
// Every node of the tree by path, in pre-order; a later node of the same path replaces an earlier one.
void index_nodes_by_path(const RenderNode& tree, std::map<std::string, const RenderNode*>& index);
// The text before the first ":", untrimmed.
std::string declaration_property(const std::string& declaration);

}  // namespace Lumora
