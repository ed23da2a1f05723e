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

// The variant CSS that emit_variant_css wrote, however many calls it came from, with the rules of one look
// written once: a rule whose media query (or none) and declarations equal those of an earlier rule joins
// that rule's selector list, unless a rule between them styles one of its classes. Every element carries
// one generated class and every rule styles elements of the class its selectors end in, so two rules of
// different classes never meet on one element and only rules of the same class need their order kept.
// Text that is not in emit_variant_css's form is returned as it is.
std::string merge_variant_css(const std::string& css);

// New and changed declarations in the variant's order, then "<property>: initial" for each base
// declaration whose property the variant lacks.
DeclarationList diff_declarations(const DeclarationList& base, const DeclarationList& variant);
// Every node of the tree by path, in pre-order; a later node of the same path replaces an earlier one.
void index_nodes_by_path(const RenderNode& tree, std::map<std::string, const RenderNode*>& index);
// The text before the first ":", untrimmed.
std::string declaration_property(const std::string& declaration);

}  // namespace Lumora
