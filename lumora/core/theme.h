// Themes: one named set of colours and numbers read from a theme file, and the built-in default palette.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "strata/value.h"

namespace Lumora {

// Theme values and layout attribute values are one type, so a theme value goes into an attribute as it is.
using ThemeValue = Strata::Value;

struct ThemeData {
    std::string name;
    std::string publisher;
    std::string uuid;
    std::string type;
    std::map<std::string, ThemeValue> values;

    // "name (publisher)", else "name (uuid)", else the name alone.
    std::string key() const;
    // The value's text when it is a text, else an empty text.
    std::string colour(const std::string& value_name) const;
    const ThemeValue* value(const std::string& value_name) const;
};

using Palette = std::vector<std::pair<std::string, ThemeValue>>;

// The eight palette names with their default values, in their fixed order; the only names that
// activating a theme writes into the layout.
const Palette& default_palette();

// Reads the first item of a theme file's top-level value. False, with the out record untouched, for text
// that is not strict JSON and for an empty object, an empty array or null.
bool parse_theme_json(std::string_view text, ThemeData& out);

}  // namespace Lumora
