// The CSS side of an SVG's animations: its style elements' rules, keyframes and offset paths as tracks.
// Only what frames play is read: one animation per rule, transform, opacity and offset-distance keyframes,
// a rule's own transform with its origin, and selectors by id, class or tag name.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "lumora/desktop/svg/svg_animation.h"

namespace Lumora {

struct DeclarationBlock {
    std::map<std::string, std::string> properties;  // a later declaration of a name replaces the earlier
    std::string timing_function;                    // "animation-timing-function", also in properties
};

DeclarationBlock parse_declaration_block(std::string_view text);
// "from" 0, "to" 1, "50%" (or a bare 50) 0.5; one offset per comma-separated piece.
std::vector<double> parse_keyframe_selector(std::string_view text);
// cubic-bezier(x1, y1, x2, y2); anything else is linear.
TimingFunction parse_timing_function(std::string_view text);

// The elements by id, class and tag name, so that each rule costs what it selects.
class ElementIndex {
public:
    explicit ElementIndex(const std::vector<SvgElement>& elements);
    const std::vector<int>& ids(const std::string& id) const { return find(ids_, id); }
    const std::vector<int>& classes(const std::string& name) const { return find(classes_, name); }
    const std::vector<int>& tags(const std::string& name) const { return find(tags_, name); }

private:
    using Map = std::unordered_map<std::string, std::vector<int>>;
    static const std::vector<int>& find(const Map& map, const std::string& key);
    Map ids_, classes_, tags_;
};

// "#id", ".class" or a tag name, in document order; combinators, lists and pseudo-classes select nothing.
std::vector<int> select_elements(const ElementIndex& index, std::string_view selector);

}  // namespace Lumora
