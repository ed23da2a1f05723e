// Completing a built tree: base references, inherited members, and link targets.
#pragma once

#include <string_view>

namespace Strata {

class SLayer;
class SAttribute;

// Turns the base references of the layer and of every layer object below it into bases, refusing any
// base that would make a layer derive from itself or from a layer around it.
void resolve_base_references(SLayer* layer);
// Copies into the derived layer object what it lacks of the base.
void inherit_members(SLayer* base, SLayer* derived);
// Resolves one attribute's link and those of its state overrides; reports cyclic and unresolved links.
void resolve_link(SAttribute* attribute);
// The attribute that a link text names, seen from the linking attribute, or null.
SAttribute* find_link_target(const SAttribute* attribute, std::string_view text);

}  // namespace Strata
