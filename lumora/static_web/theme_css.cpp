// Theme variables, the themes list and the provenance theme.
#include "lumora/static_web/theme_css.h"

#include <nlohmann/json.hpp>

#include "lumora/core/number_text.h"
#include "lumora/core/vapp.h"
#include "lumora/static_web/css_values.h"

namespace Lumora {

namespace {

// Writes a theme's four colours and its gradient as CSS custom properties and as JSON entries,
// both through the same two helpers, so that page styles and themes list carry the same values. It
// also registers and selects a theme built from the sentinel constants, and returns the map from
// each sentinel text to its variable. That must happen before trees are rendered, or they carry no
// sentinels. The sentinels serve as map keys and must stay distinct. Both writers skip the
// sentinel theme by its key.
const char* const sentinel_foreground = "#010203";
const char* const sentinel_primary = "#040506";
const char* const sentinel_secondary = "#070809";
const char* const sentinel_tertiary = "#0a0b0c";
const char* const sentinel_gradient_start = "#0d0e0f";
const char* const sentinel_gradient_end = "#101112";

// The variables of every block, in their fixed order; the gradient comes last.
const char* const colour_variables[][2] = {
    {"foreground", "Foreground"}, {"primary", "Primary"}, {"secondary", "Secondary"}, {"tertiary", "Tertiary"}};

// An empty colour is returned as it is, without a call to resolve_colour: the CSS block then
// leaves its line out, while the JSON entry keeps an empty string.
std::string theme_colour_css(const ThemeData& theme, const std::string& name) {
    std::string colour = theme.colour(name);
    return colour.empty() ? colour : resolve_colour(colour);
}

// Both end colours must be present as text, or the result is empty; a missing or non-numeric
// position falls back to 0 or 1. The colours go into the gradient text unresolved, with
// resolve_colour handed over beside them.
std::string theme_gradient_css(const ThemeData& theme) {
    const ThemeValue* start_colour = theme.value("Gradient.Start Color");
    const ThemeValue* end_colour = theme.value("Gradient.End Color");
    if (!start_colour || !start_colour->text() || !end_colour || !end_colour->text()) return {};
    auto position = [&theme](const char* name, double fallback) {
        const ThemeValue* value = theme.value(name);
        return value && value->number() ? *value->number() : fallback;
    };
    std::string gradient = format_css_number(position("Gradient.Start", 0)) + ':' + *start_colour->text() + ',' +
                           format_css_number(position("Gradient.End", 1)) + ':' + *end_colour->text();
    return linear_gradient_css(gradient, resolve_colour);
}

std::string variable_block(const std::string& selector, const ThemeData& theme, const std::string& prefix) {
    std::string css = selector + " {\n";
    // An empty value writes no line, so in a data-theme block the variable keeps what the :root
    // block gave it. The prefix must bring its own dashes: "--x" gives "--x-primary".
    auto line = [&](const char* name, const std::string& value) {
        if (!value.empty()) css += "  " + prefix + '-' + name + ": " + value + ";\n";
    };
    for (const auto& [variable, value_name] : colour_variables) line(variable, theme_colour_css(theme, value_name));
    line("gradient", theme_gradient_css(theme));
    return css + "}\n";
}

}  // namespace

// Must equal the key under which the app files the theme registered below, so it has to change
// together with that theme's name and publisher; otherwise the writers would list it.
const char* const provenance_theme_key = "UlProvenance (lumora-static)";

std::map<std::string, std::string> register_provenance_theme(VApp& app, const std::string& prefix) {
    nlohmann::ordered_json body;
    body["_meta"] = {{"publisher", "lumora-static"}, {"type", "dark"}};
    body["Foreground"] = sentinel_foreground;
    body["Gradient.Start"] = 0;
    body["Gradient.Start Color"] = sentinel_gradient_start;
    body["Gradient.End"] = 1;
    body["Gradient.End Color"] = sentinel_gradient_end;
    body["Primary"] = sentinel_primary;
    body["Secondary"] = sentinel_secondary;
    body["Tertiary"] = sentinel_tertiary;
    nlohmann::ordered_json theme;
    theme["UlProvenance"] = std::move(body);

    std::string key = app.add_theme_json(theme.dump());
    if (key.empty() || !app.select_theme(key)) return {};

    // Render trees write a theme gradient as its fill text, positions printed by format_number.
    const std::string gradient =
        format_number(0) + ':' + sentinel_gradient_start + ',' + format_number(1) + ':' + sentinel_gradient_end;
    // The two gradient end colours have no entries of their own: they are mapped only as parts of
    // the whole gradient text, which must match the rendered text exactly.
    return {{sentinel_foreground, "var(" + prefix + "-foreground)"},
            {sentinel_primary, "var(" + prefix + "-primary)"},
            {sentinel_secondary, "var(" + prefix + "-secondary)"},
            {sentinel_tertiary, "var(" + prefix + "-tertiary)"},
            {gradient, "var(" + prefix + "-gradient)"}};
}

std::string emit_theme_css(const VApp& app, const std::string& default_key, const std::string& prefix) {
    const ThemeData* default_theme = nullptr;
    auto named = app.themes().find(default_key);
    // Asking for the sentinel theme as default counts as not found, and the loop below then takes
    // the first other theme.
    if (named != app.themes().end() && named->first != provenance_theme_key) default_theme = &named->second;
    for (auto it = app.themes().begin(); !default_theme && it != app.themes().end(); ++it)
        if (it->first != provenance_theme_key) default_theme = &it->second;

    std::string css;
    if (default_theme) css += variable_block(":root", *default_theme, prefix);
    for (const auto& [key, theme] : app.themes()) {
        if (key == provenance_theme_key) continue;
        // The default theme is written again under its own key. The attribute selector is more
        // specific than plain :root, so a chosen theme overrides the default.
        css += variable_block(":root[data-theme=\"" + escape_json_string(key) + "\"]", theme, prefix);
    }
    return css;
}

std::string emit_themes_json(const VApp& app) {
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const auto& [key, theme] : app.themes()) {
        if (key == provenance_theme_key) continue;
        nlohmann::ordered_json entry;
        entry["id"] = key;
        entry["name"] = theme.name;
        entry["publisher"] = theme.publisher;
        for (const auto& [variable, value_name] : colour_variables)
            entry[variable] = theme_colour_css(theme, value_name);
        entry["gradient"] = theme_gradient_css(theme);
        list.push_back(std::move(entry));
    }
    // A name that is not valid UTF-8 must not stop the list: such bytes become U+FFFD.
    return list.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

std::string escape_json_string(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out;
}

}  // namespace Lumora
