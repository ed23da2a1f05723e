// Declaration blocks, keyframe selectors, timing functions and selectors of an SVG's style sheet.
#include <algorithm>

#include "lumora/desktop/svg/svg_css_animation.h"
#include "lumora/desktop/svg/svg_values.h"

namespace Lumora {

// Breaks style sheet text into the values that CSS tracks are built from, and finds the elements a
// rule applies to. Declarations split at their first colon, so a value may itself contain colons,
// and a piece without a colon is dropped. ElementIndex is filled once from the element table;
// select_elements then only looks up one key in it per rule. The index stores positions in that
// table, so it fits only the table it was built from.
DeclarationBlock parse_declaration_block(std::string_view text) {
    DeclarationBlock block;
    for (std::string_view piece : split_trimmed(text, ';')) {
        const std::size_t colon = piece.find(':');
        if (colon == std::string_view::npos) continue;
        const std::string name(trim_whitespace(piece.substr(0, colon)));
        const std::string value(trim_whitespace(piece.substr(colon + 1)));
        if (name == "animation-timing-function") block.timing_function = value;
        if (!name.empty()) block.properties[name] = value;
    }
    return block;
}

std::vector<double> parse_keyframe_selector(std::string_view text) {
    std::vector<double> offsets;
    for (std::string_view piece : split_trimmed(text, ',')) {
        if (piece == "from") {
            offsets.push_back(0);
        } else if (piece == "to") {
            offsets.push_back(1);
        } else {
            std::string number(piece);
            // "50%" becomes "50" and then 0.5; the range is not checked, so "150%" gives 1.5.
            number.erase(std::remove(number.begin(), number.end(), '%'), number.end());
            offsets.push_back(read_c_number(number) / 100);
        }
    }
    return offsets;
}

TimingFunction parse_timing_function(std::string_view text) {
    TimingFunction timing;
    const std::size_t open = text.find('(');
    if (text.substr(0, 12) != "cubic-bezier" || open == std::string_view::npos) return timing;
    const std::vector<double> n = parse_number_list(text.substr(open + 1));
    // With any count other than four the result stays linear, as for a keyword such as "ease".
    if (n.size() == 4) timing = TimingFunction{n[0], n[1], n[2], n[3], true};
    return timing;
}

ElementIndex::ElementIndex(const std::vector<SvgElement>& elements) {
    for (std::size_t i = 0; i < elements.size(); ++i) {
        const int index = static_cast<int>(i);
        const SvgElement& element = elements[i];
        tags_[element.name].push_back(index);
        if (const SvgAttribute* id = find_attribute(element, "id")) ids_[id->value].push_back(index);
        // Held in a named string because the loop's pieces are views that need its text to stay
        // alive.
        const std::string class_list = attribute_value(element, "class");
        for (std::string_view name : split_trimmed(class_list, ' ')) {
            // Elements are visited in ascending order, so a repeat of the current index can only
            // be the last entry.
            std::vector<int>& list = classes_[std::string(name)];
            if (list.empty() || list.back() != index) list.push_back(index);  // class="a a" selects once
        }
    }
}

const std::vector<int>& ElementIndex::find(const Map& map, const std::string& key) {
    // Static, so the reference returned for an unknown key stays valid after the call.
    static const std::vector<int> none;
    auto it = map.find(key);
    return it == map.end() ? none : it->second;
}

std::vector<int> select_elements(const ElementIndex& index, std::string_view selector) {
    selector = trim_whitespace(selector);
    if (selector.empty() || selector.find_first_of(" >,:") != std::string_view::npos) return {};
    if (selector[0] == '#') return index.ids(std::string(selector.substr(1)));
    if (selector[0] == '.') return index.classes(std::string(selector.substr(1)));
    return index.tags(std::string(selector));
}

}  // namespace Lumora
