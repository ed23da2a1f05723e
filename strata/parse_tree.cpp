// Text forms of parse-tree values.
#include "strata/parse_tree.h"

namespace Strata {

// Only the low eight bits of a channel count: 255, 18, 0 and 171 give "#ff1200ab", and 256 would
// give "00".
std::string format_colour(const Colour& colour) {
    static const char digits[] = "0123456789abcdef";
    std::string text = "#";
    for (std::uint32_t channel : {colour.alpha, colour.red, colour.green, colour.blue}) {
        text += digits[(channel >> 4) & 0xf];
        text += digits[channel & 0xf];
    }
    return text;
}

bool is_none(const Expression& expression) {
    // A Reference leaves this pointer null, so it is not none.
    const Literal* literal = std::get_if<Literal>(&expression);
    return literal && literal->index() == 0;
}

}  // namespace Strata
