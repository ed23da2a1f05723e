// CSS values of the emitter: numbers and pixel lengths, colour texts in CSS order, and gradients.
#pragma once

#include <functional>
#include <string>

namespace Lumora {

// Whole numbers as integers, others with up to six significant digits; never depends on the locale.
// Not-a-number and the infinities, which CSS cannot take, print as "0".
std::string format_css_number(double value);
// format_css_number and "px".
std::string format_css_length(double value);

// "#aarrggbb" becomes "#rrggbbaa"; every other text is returned as it is.
std::string resolve_colour(const std::string& colour);
// A nine-character colour whose alpha is "00".
bool is_transparent_colour(const std::string& colour);

using ColourFunction = std::function<std::string(const std::string&)>;
// "<pos>:<colour>,<pos>:<colour>" as linear-gradient(180deg, <colour> <pos*100>%, ...).
std::string linear_gradient_css(const std::string& gradient, const ColourFunction& colour);

}  // namespace Lumora
