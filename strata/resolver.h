// Completing a built tree: base references, inherited members, and link targets.
#pragma once

#include <cstddef>
#include <string_view>

namespace Strata {

class SLayer;
class SAttribute;

// How many objects the copies of inheritance may add in one resolution, so that layers deriving from
// each other many times over cannot multiply a small file into unbounded memory. Once a copy would go
// beyond it, that copy and every later one are left out, with one message.
inline constexpr std::size_t MAX_INHERITED_COPIES = 1u << 20;
struct InheritanceBudget {
    std::size_t remaining = MAX_INHERITED_COPIES;
    bool exhausted = false;
};

// Turns the base references of the layer and of every layer object below it into bases, refusing any
// base that would make a layer derive from itself or from a layer around it.
void resolve_base_references(SLayer* layer);
// Copies into the derived layer object what it lacks of the base.
void inherit_members(SLayer* base, SLayer* derived);
void inherit_members(SLayer* base, SLayer* derived, InheritanceBudget& budget);
// Resolves one attribute's link and those of its state overrides; reports cyclic and unresolved links.
void resolve_link(SAttribute* attribute);
// Resolves the links of every attribute at and below the layer, layer by layer in pre-order and each
// layer's attributes in child order (what SLayer::resolve_tree does).
void resolve_links_below(SLayer* layer);
// The attribute that a link text names, seen from the linking attribute, or null.
SAttribute* find_link_target(const SAttribute* attribute, std::string_view text);

}  // namespace Strata
