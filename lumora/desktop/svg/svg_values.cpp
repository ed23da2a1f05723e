// Locale-independent reading and printing of the numbers in SVG text.
#include "lumora/desktop/svg/svg_values.h"

#include <charconv>
#include <clocale>
#include <cstdlib>
#include <string>

#include <locale.h>
#if defined(__APPLE__)
#include <xlocale.h>
#endif

namespace Lumora {
namespace {

#ifdef _WIN32
using CLocale = _locale_t;
CLocale c_locale() {
    static const CLocale locale = _create_locale(LC_ALL, "C");
    return locale;
}
double strtod_c(const char* text, char** end) { return _strtod_l(text, end, c_locale()); }
#else
using CLocale = locale_t;
CLocale c_locale() {
    static const CLocale locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    return locale;
}
double strtod_c(const char* text, char** end) { return strtod_l(text, end, c_locale()); }
#endif

bool is_c_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_hex_digit(char c) { return is_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool starts_with_word(std::string_view text, std::size_t i, std::string_view word) {
    if (text.size() - i < word.size()) return false;
    for (std::size_t k = 0; k < word.size(); ++k)
        if (lower(text[i + k]) != word[k]) return false;
    return true;
}

// How far strtod's grammar can reach from i (just after white space and sign): digits with a fraction and an
// exponent, hexadecimal digits with a binary exponent, inf, infinity, or nan with its parenthesised tail.
// 0 when no number starts at i. strtod then converts exactly this copy, so a long run of other bytes is
// never copied again and again.
std::size_t number_span(std::string_view text, std::size_t i) {
    const std::size_t n = text.size();
    if (i >= n) return 0;
    if (starts_with_word(text, i, "infinity")) return 8;
    if (starts_with_word(text, i, "inf")) return 3;
    if (starts_with_word(text, i, "nan")) {
        std::size_t k = i + 3;
        if (k < n && text[k] == '(') {
            std::size_t m = k + 1;
            while (m < n && (is_digit(text[m]) || (lower(text[m]) >= 'a' && lower(text[m]) <= 'z') || text[m] == '_')) ++m;
            if (m < n && text[m] == ')') return m + 1 - i;
        }
        return 3;
    }
    bool hex = text[i] == '0' && i + 1 < n && lower(text[i + 1]) == 'x';
    auto digit = hex ? is_hex_digit : is_digit;
    std::size_t k = hex ? i + 2 : i;
    std::size_t digits = 0;
    while (k < n && digit(text[k])) ++k, ++digits;
    if (k < n && text[k] == '.') {
        ++k;
        while (k < n && digit(text[k])) ++k, ++digits;
    }
    if (digits == 0) return hex ? 1 : 0;  // "0x" alone reads as the 0
    char mark = hex ? 'p' : 'e';
    if (k < n && lower(text[k]) == mark) {
        std::size_t e = k + 1;
        if (e < n && (text[e] == '+' || text[e] == '-')) ++e;
        if (e < n && is_digit(text[e])) {
            while (e < n && is_digit(text[e])) ++e;
            k = e;
        }
    }
    return k - i;
}

}  // namespace

double read_c_number(std::string_view text, std::size_t* used) {
    if (used) *used = 0;
    std::size_t i = 0;
    while (i < text.size() && is_c_space(text[i])) ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    // Cheap refusal first: most positions of a text hold no number, and strtod needs a terminated copy.
    std::size_t span = number_span(text, i);
    if (span == 0) return 0;
    std::string copy(text.substr(0, i + span));
    char* end = nullptr;
    double value = strtod_c(copy.c_str(), &end);
    std::size_t n = static_cast<std::size_t>(end - copy.c_str());
    if (n == 0) return 0;
    if (used) *used = n;
    return value;
}

std::vector<double> parse_number_list(std::string_view text) {
    std::vector<double> numbers;
    std::size_t p = 0;
    while (p < text.size()) {
        std::size_t used = 0;
        double value = read_c_number(text.substr(p), &used);
        if (used > 0) {
            numbers.push_back(value);
            p += used;
            continue;
        }
        // No number here, so none at any position of the white space that strtod skipped either: pass over
        // the run and the byte that stopped it at once, which keeps long runs of blanks linear.
        while (p < text.size() && is_c_space(text[p])) ++p;
        ++p;
    }
    return numbers;
}

double parse_duration_ms(std::string_view text) {
    std::string_view t = trim_whitespace(text);
    double leading = read_c_number(t);
    if (t.size() > 2 && t.substr(t.size() - 2) == "ms") return leading;
    if (!t.empty() && t.back() == 's') return leading * 1000;
    return leading;
}

std::string_view trim_whitespace(std::string_view text) {
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    std::size_t b = 0, e = text.size();
    while (b < e && blank(text[b])) ++b;
    while (e > b && blank(text[e - 1])) --e;
    return text.substr(b, e - b);
}

std::vector<std::string_view> split_trimmed(std::string_view text, char separator) {
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t cut = text.find(separator, start);
        if (cut == std::string_view::npos) cut = text.size();
        std::string_view piece = trim_whitespace(text.substr(start, cut - start));
        if (!piece.empty()) pieces.push_back(piece);
        start = cut + 1;
    }
    return pieces;
}

std::string format_svg_number(double value) {
    char buffer[64];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 6);
    return std::string(buffer, result.ptr);
}

}  // namespace Lumora
