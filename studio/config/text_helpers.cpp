/*
 * Small text conversions for configuration values: trimming, slugs, logo heights, status labels
 * and reading a member as text. They work on their arguments alone and touch no files.
 */
#include "studio/config/text_helpers.h"

namespace Quillmark {

namespace {

// These tests use plain ASCII ranges, so the locale has no effect and bytes of non-ASCII letters
// match none of them.
bool is_blank(char c) { return c == ' ' || c == '\t'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_ascii_alnum(char c) { return is_digit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// 1 to 3 digits: their value; anything else: -1.
int short_number(const std::string& text) {
    // The length limit keeps the value at 999 or below, so it can't overflow.
    if (text.empty() || text.size() > 3) return -1;
    int value = 0;
    for (char c : text) {
        if (!is_digit(c)) return -1;
        value = value * 10 + (c - '0');
    }
    return value;
}

template <class Json>
std::string value_text(const Json& value, const std::string& key) {
    if (!value.is_object()) return {};
    auto it = value.find(key);
    if (it == value.end() || it->is_null()) return {};
    if (it->is_string()) return it->template get<std::string>();
    // Other types become compact JSON, so 40 gives "40" and true gives "true". Invalid UTF-8 is
    // replaced instead of making dump throw.
    return it->dump(-1, ' ', false, Json::error_handler_t::replace);
}

}  // namespace

std::string trim_blanks(const std::string& text) {
    std::size_t begin = 0, end = text.size();
    while (begin < end && is_blank(text[begin])) ++begin;
    while (end > begin && is_blank(text[end - 1])) --end;
    return text.substr(begin, end - begin);
}

std::string slugify(const std::string& text) {
    std::string slug;
    bool separated = false;
    for (char c : text) {
        if (!is_ascii_alnum(c)) {
            separated = true;
            continue;
        }
        // The dash waits for the next letter or digit, so none appears at either end and runs
        // collapse: " Profile  API!" becomes "profile-api". Text without letters or digits gives
        // an empty slug.
        if (separated && !slug.empty()) slug += '-';
        separated = false;
        slug += lower(c);
    }
    return slug;
}

bool is_valid_logo_height(const std::string& text) {
    if (text.empty()) return true;
    std::size_t digits = 0;
    while (digits < text.size() && is_digit(text[digits])) ++digits;
    // The digit count is tested first because short_number returns -1 for four digits, which would
    // pass the limit of 40.
    if (digits == 0 || digits > 3 || short_number(text.substr(0, digits)) > 40) return false;
    std::string unit = text.substr(digits);
    for (char& c : unit) c = lower(c);
    return unit.empty() || unit == "p" || unit == "px";
}

int parse_height_px(const std::string& text, int fallback) {
    std::string rest = trim_blanks(text);
    if (rest.size() >= 2 && lower(rest[rest.size() - 2]) == 'p' && lower(rest.back()) == 'x')
        rest.resize(rest.size() - 2);
    // Only outer blanks were trimmed: " 24PX " gives 24, but "24 px" leaves "24 " and yields the
    // fallback.
    int value = short_number(rest);
    return value < 0 ? fallback : value;
}

std::string version_status_label(const std::string& status) {
    if (status == "excluded") return "Excluded";
    if (status == "pending") return "Pending";
    if (status == "complete") return "Complete";
    if (status == "preview") return "Preview";
    return status;
}

std::string config_value_text(const json& value, const std::string& key) { return value_text(value, key); }
std::string config_value_text(const ordered_json& value, const std::string& key) { return value_text(value, key); }

}  // namespace Quillmark
