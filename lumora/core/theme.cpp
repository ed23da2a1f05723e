// Reading theme files: the first top-level item, its "_meta" and the "Gradient" shorthand.
#include "lumora/core/theme.h"

#include <nlohmann/json.hpp>

#include "common/json_depth/json_depth.h"
#include "lumora/core/number_text.h"

namespace Lumora {

namespace {

using ordered_json = nlohmann::ordered_json;

// Turns the text of a theme file into one ThemeData record and answers lookups on that record. The
// text passes a depth check and the parser, the first top-level item is picked, and its members
// are sorted into the record: "_meta" fills the descriptive fields, the others go into the value
// map under their own names. Members that are neither text, boolean nor number are kept as a
// default-made value. The default palette stays separate: nothing here merges it into a parsed
// theme, so a name missing from the file is missing from the map.
ThemeValue theme_value_of(const ordered_json& json) {
    if (json.is_string()) return ThemeValue(json.get<std::string>());
    if (json.is_boolean()) return ThemeValue(json.get<bool>());
    if (json.is_number()) return ThemeValue(json.get<double>());
    return ThemeValue();
}

// Two texts "position:colour"; both must pass before anything is stored.
bool read_gradient(const ordered_json& json, ThemeData& theme) {
    if (!json.is_array() || json.size() != 2) return false;
    std::pair<double, std::string> stops[2];
    for (std::size_t i = 0; i < 2; ++i) {
        const ordered_json& element = json[i];
        if (!element.is_string()) return false;
        const std::string& text = element.get_ref<const std::string&>();
        // The first colon splits the text, so "0.25:#3a3c42" gives position 0.25 and colour
        // "#3a3c42"; later colons stay in the colour.
        std::size_t colon = text.find(':');
        if (text.empty() || colon == std::string::npos) return false;
        double position = 0;
        read_leading_number(std::string_view(text).substr(0, colon), position);
        stops[i] = {position, text.substr(colon + 1)};
    }
    // These are the names the default palette uses, so the shorthand and the written-out members
    // fill the same entries, and whichever comes later in the file wins.
    theme.values["Gradient.Start"] = ThemeValue(stops[0].first);
    theme.values["Gradient.Start Color"] = ThemeValue(stops[0].second);
    theme.values["Gradient.End"] = ThemeValue(stops[1].first);
    theme.values["Gradient.End Color"] = ThemeValue(stops[1].second);
    return true;
}

void read_meta(const ordered_json& meta, ThemeData& theme) {
    if (!meta.is_object()) return;
    for (auto [field, member] : {std::pair{"publisher", &theme.publisher}, std::pair{"uuid", &theme.uuid},
                                 std::pair{"type", &theme.type}}) {
        auto it = meta.find(field);
        // A field of another type, such as a numeric uuid, is skipped and stays empty.
        if (it != meta.end() && it->is_string()) *member = it->get<std::string>();
    }
}

ThemeData read_theme(const std::string& name, const ordered_json& body) {
    ThemeData theme;
    theme.name = name;
    if (!body.is_object()) return theme;
    for (auto it = body.begin(); it != body.end(); ++it) {
        if (it.key() == "_meta") {
            read_meta(it.value(), theme);
            continue;
        }
        // A "Gradient" that is not in the shorthand form falls through and is stored under that
        // name like an ordinary member.
        if (it.key() == "Gradient" && read_gradient(it.value(), theme)) continue;
        theme.values[it.key()] = theme_value_of(it.value());
    }
    return theme;
}

}  // namespace

std::string ThemeData::key() const {
    // The uuid counts only without a publisher, so two themes with equal name and publisher share
    // a key even when their uuids differ.
    if (!publisher.empty()) return name + " (" + publisher + ")";
    if (!uuid.empty()) return name + " (" + uuid + ")";
    return name;
}

std::string ThemeData::colour(const std::string& value_name) const {
    const ThemeValue* found = value(value_name);
    const std::string* text = found ? found->text() : nullptr;
    return text ? *text : std::string();
}

const ThemeValue* ThemeData::value(const std::string& value_name) const {
    // The pointer leads into the map and holds only while that entry exists.
    auto it = values.find(value_name);
    return it == values.end() ? nullptr : &it->second;
}

const Palette& default_palette() {
    static const Palette palette{
        {"Foreground", ThemeValue("#e3e3e3")},
        {"Gradient.Start", ThemeValue(0.0)},
        {"Gradient.Start Color", ThemeValue("#3a3c42")},
        {"Gradient.End", ThemeValue(1.0)},
        {"Gradient.End Color", ThemeValue("#42454d")},
        {"Primary", ThemeValue("#36393f")},
        {"Secondary", ThemeValue("#2f3136")},
        {"Tertiary", ThemeValue("#25272b")},
    };
    return palette;
}

bool parse_theme_json(std::string_view text, ThemeData& out) {
    if (!Quillmark::json_depth_within_limit(text)) return false;
    try {
        // With the last argument false, a syntax error yields a discarded value instead of an
        // exception.
        ordered_json json = ordered_json::parse(text, nullptr, false);
        if (json.is_discarded() || json.is_null()) return false;
        if (json.is_object()) {
            if (json.empty()) return false;
            // The ordered JSON type keeps file order, so begin() is the item written first, not
            // the alphabetically first.
            out = read_theme(json.begin().key(), json.begin().value());
        } else if (json.is_array()) {
            if (json.empty()) return false;
            out = read_theme("0", json.front());
        } else {
            // A bare text, number or boolean still succeeds, giving a theme with no name and no
            // values.
            out = read_theme("", json);
        }
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace Lumora
