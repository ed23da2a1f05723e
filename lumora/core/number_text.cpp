// Number texts through std::to_chars and std::from_chars, which never look at the locale.
#include "lumora/core/number_text.h"

#include <charconv>
#include <system_error>

namespace Lumora {

std::string format_number(double value) {
    char buffer[400];
    auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 6);
    if (error != std::errc()) return {};
    std::string text(buffer, end);
    if (text.find('.') == std::string::npos) return text;
    while (text.back() == '0') text.pop_back();
    if (text.back() == '.') text.pop_back();
    return text;
}

bool read_leading_number(std::string_view text, double& out) {
    std::size_t at = 0;
    while (at < text.size() && (text[at] == ' ' || (text[at] >= '\t' && text[at] <= '\r'))) ++at;
    bool negative = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) negative = text[at++] == '-';
    // from_chars would also take "inf" and "nan"; only digits, or a point before a digit, start a number.
    auto digit = [&](std::size_t i) { return i < text.size() && text[i] >= '0' && text[i] <= '9'; };
    if (!digit(at) && !(at < text.size() && text[at] == '.' && digit(at + 1))) return false;
    double value = 0;
    auto [end, error] = std::from_chars(text.data() + at, text.data() + text.size(), value, std::chars_format::general);
    if (error != std::errc()) return false;
    out = negative ? -value : value;
    return true;
}

}  // namespace Lumora
