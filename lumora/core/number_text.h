// Numbers as text and back, the same under every process locale.
#pragma once

#include <string>
#include <string_view>

namespace Lumora {

// Fixed notation with six decimals, then trailing zeros and a trailing point dropped: 1.5, 2, -0.5, 0.
std::string format_number(double value);

// The number that the text begins with (leading white space skipped, an optional sign, digits with an
// optional fraction and exponent; anything after it ignored). False when the text does not begin with a
// number or the number is out of range; the out value is then untouched.
bool read_leading_number(std::string_view text, double& out);

}  // namespace Lumora
