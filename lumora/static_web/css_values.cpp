// CSS values for numbers, colours and gradients, and the emitter's colour-map lookups.
#include "lumora/static_web/css_values.h"

#include <charconv>
#include <cmath>
#include <string_view>

#include "lumora/core/number_text.h"
#include "lumora/static_web/static_web_emitter.h"

namespace Lumora {

std::string format_css_number(double value) {
    if (!std::isfinite(value)) return "0";
    char buffer[64];
    // The conversion to a 64-bit integer is only defined inside its range: -2^63 up to, not including, 2^63.
    constexpr double limit = 9223372036854775808.0;
    // Whole values print through the integer form and keep all their digits: 1234567 stays
    // "1234567", where six significant digits would give "1.23457e+06". A value such as 0.1 + 0.2
    // takes the second way and prints "0.3".
    if (value >= -limit && value < limit) {
        long long whole = static_cast<long long>(value);
        if (static_cast<double>(whole) == value) {
            auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, whole);
            return error == std::errc() ? std::string(buffer, end) : std::string("0");
        }
    }
    auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 6);
    return error == std::errc() ? std::string(buffer, end) : std::string("0");
}

std::string format_css_length(double value) { return format_css_number(value) + "px"; }

std::string resolve_colour(const std::string& colour) {
    // Only the length and the "#" are tested, not the digits. "#80ff0000" becomes "#ff000080".
    if (colour.size() != 9 || colour[0] != '#') return colour;
    return '#' + colour.substr(3, 6) + colour.substr(1, 2);
}

bool is_transparent_colour(const std::string& colour) {
    return colour.size() == 9 && colour[0] == '#' && colour[1] == '0' && colour[2] == '0';
}

std::string linear_gradient_css(const std::string& gradient, const ColourFunction& colour) {
    std::string css = "linear-gradient(180deg";
    std::size_t start = 0;
    // start may equal the size, after a trailing comma or for an empty text; that token is empty
    // and adds nothing. With resolve_colour as the function, "0:#ff000000,1:#80ffffff" gives
    // "linear-gradient(180deg, #000000ff 0%, #ffffff80 100%)".
    while (start <= gradient.size()) {
        std::size_t comma = gradient.find(',', start);
        if (comma == std::string::npos) comma = gradient.size();
        std::string_view token(gradient.data() + start, comma - start);
        std::size_t colon = token.find(':');
        if (!token.empty() && colon != std::string_view::npos) {
            double position = 0;
            read_leading_number(token.substr(0, colon), position);
            css += ", " + colour(std::string(token.substr(colon + 1))) + ' ' + format_css_number(position * 100) + '%';
        }
        start = comma + 1;
    }
    return css + ')';
}

std::string StaticWebEmitter::css_colour(const std::string& colour) const {
    auto mapped = config_.colour_map.find(colour);
    // The map is searched with the text as the node holds it, alpha first. A mapped value is
    // returned as it stands, without reordering.
    return mapped != config_.colour_map.end() ? mapped->second : resolve_colour(colour);
}

std::string StaticWebEmitter::css_gradient(const std::string& gradient) const {
    // A whole gradient text can be a key of the map; otherwise each stop's colour is looked up by
    // itself.
    auto mapped = config_.colour_map.find(gradient);
    if (mapped != config_.colour_map.end()) return mapped->second;
    return linear_gradient_css(gradient, [this](const std::string& colour) { return css_colour(colour); });
}

std::string StaticWebEmitter::background_layer(const std::string& fill, bool is_gradient) const {
    if (fill.empty()) return "linear-gradient(transparent, transparent)";
    if (is_gradient) return css_gradient(fill);
    const std::string colour = css_colour(fill);
    // CSS allows a plain colour only in the last of several background layers, so a solid colour
    // is written as a gradient between two equal stops. box_declarations can then stack fill and
    // border.
    return "linear-gradient(" + colour + ", " + colour + ')';
}

}  // namespace Lumora
