// Version comparison. Numeric parts are compared as digit strings, so numbers of any length compare
// exactly and none overflows.
#include "lumora/desktop/update/update_version.h"

namespace Lumora {
namespace {

// The library's string compare promises only the sign of its result, not its size; this brings it
// to -1, 0 or 1.
int sign(int value) { return value < 0 ? -1 : value > 0 ? 1 : 0; }

// Both texts are all digits.
int compare_numbers(std::string_view a, std::string_view b) {
    // Leading zeros go but the last digit stays: "007" becomes "7" and "000" becomes "0".
    auto strip = [](std::string_view s) {
        std::size_t zeros = 0;
        while (zeros + 1 < s.size() && s[zeros] == '0') ++zeros;
        return s.substr(zeros);
    };
    a = strip(a);
    b = strip(b);
    // Without leading zeros the longer number is the larger, so "10" beats "9"; at equal length,
    // text order is numeric order.
    if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
    return sign(a.compare(b));
}

}  // namespace

bool is_all_digits(std::string_view text) {
    // Empty is not a number, so the middle part of "1..2" counts as 0 in a core.
    if (text.empty()) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

std::vector<std::string> split_version_parts(std::string_view text) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (true) {
        const std::size_t dot = text.find('.', start);
        parts.emplace_back(text.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start));
        if (dot == std::string_view::npos) return parts;
        start = dot + 1;
    }
}

void split_version(std::string_view text, std::string& core, std::string& pre_release) {
    if (!text.empty() && (text[0] == 'v' || text[0] == 'V')) text.remove_prefix(1);
    // The build text goes first, because it may hold a dash itself: "1.0+a-b" has no pre-release.
    // Only the first remaining dash splits, so "v1.2.0-rc-1+5" gives "1.2.0" and "rc-1".
    text = text.substr(0, text.find('+'));
    const std::size_t dash = text.find('-');
    core = std::string(text.substr(0, dash));
    pre_release = dash == std::string_view::npos ? std::string() : std::string(text.substr(dash + 1));
}

int compare_version_cores(std::string_view a, std::string_view b) {
    const std::vector<std::string> pa = split_version_parts(a), pb = split_version_parts(b);
    // Runs to the longer of the two, so "1.2" equals "1.2.0" and is below "1.2.1".
    for (std::size_t i = 0; i < pa.size() || i < pb.size(); ++i) {
        const std::string_view x = i < pa.size() && is_all_digits(pa[i]) ? std::string_view(pa[i]) : "0";
        const std::string_view y = i < pb.size() && is_all_digits(pb[i]) ? std::string_view(pb[i]) : "0";
        if (const int c = compare_numbers(x, y)) return c;
    }
    return 0;
}

int compare_versions(std::string_view a, std::string_view b) {
    std::string core_a, pre_a, core_b, pre_b;
    split_version(a, core_a, pre_a);
    split_version(b, core_b, pre_b);
    if (const int c = compare_version_cores(core_a, core_b)) return c;
    if (pre_a.empty() && pre_b.empty()) return 0;
    // With equal cores the finished release wins: 1.0.0 is above 1.0.0-rc.1.
    if (pre_a.empty() != pre_b.empty()) return pre_a.empty() ? 1 : -1;
    const std::vector<std::string> ia = split_version_parts(pre_a), ib = split_version_parts(pre_b);
    for (std::size_t i = 0; i < ia.size() && i < ib.size(); ++i) {
        const bool na = is_all_digits(ia[i]), nb = is_all_digits(ib[i]);
        if (na && nb) {
            // Numeric comparison puts rc.10 above rc.9, which text order would reverse.
            if (const int c = compare_numbers(ia[i], ib[i])) return c;
        } else if (na != nb) {
            // A numeric identifier ranks below a textual one: 1.0.0-1 comes before 1.0.0-alpha.
            return na ? -1 : 1;
        } else if (ia[i] != ib[i]) {
            // Byte order, so upper case sorts before lower case: "RC" is below "alpha".
            return ia[i] < ib[i] ? -1 : 1;
        }
    }
    // All shared identifiers are equal here, so the longer list wins: "alpha" is below "alpha.1".
    if (ia.size() == ib.size()) return 0;
    return ia.size() < ib.size() ? -1 : 1;
}

}  // namespace Lumora
