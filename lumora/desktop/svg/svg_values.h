// Numbers, durations and word lists of SVG and CSS text, read and written the same under every process
// locale: the desktop program runs with the user's locale, where "0.5" may read as 0 and print as "0,5".
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace Lumora {

// The number the C library's strtod reads at the start of the text in the "C" locale (leading white space,
// sign, decimal or hexadecimal digits, exponent, inf, nan); the count of bytes it used is stored in *used,
// 0 when there is no number (the value is then 0).
double read_c_number(std::string_view text, std::size_t* used = nullptr);

// Every number of the text in order; whatever is not a number (separators, units, letters) is passed over.
std::vector<double> parse_number_list(std::string_view text);

// "2s" -> 2000, "250ms" -> 250, "1.5" -> 1.5; a text without a leading number gives 0.
double parse_duration_ms(std::string_view text);

// Space, tab, carriage return and line feed removed from both ends.
std::string_view trim_whitespace(std::string_view text);

// The pieces between the separators, each trimmed, empty pieces dropped.
std::vector<std::string_view> split_trimmed(std::string_view text, char separator);

// printf's "%.6g" in the "C" locale: 0.333333, 1.23457e+06, 1e-07.
std::string format_svg_number(double value);

}  // namespace Lumora
