// Theme colours as CSS variables: one block per theme selected by the page's data-theme attribute, the
// themes list for the site's script, and the provenance theme whose sentinel colours the emitter maps
// to those variables.
#pragma once

#include <map>
#include <string>

namespace Lumora {

class VApp;

// Registry key of the provenance theme; neither writer below ever lists it.
extern const char* const provenance_theme_key;

// Registers the provenance theme and makes it the active theme, so that every tree rendered afterwards
// carries its sentinels; returns the map from each sentinel colour and the sentinel gradient to
// "var(<prefix>-<name>)". Empty, with the active theme unchanged, when it cannot be registered or selected.
std::map<std::string, std::string> register_provenance_theme(VApp& app, const std::string& prefix);

// ":root" with the default theme's variables, then one ":root[data-theme=\"<key>\"]" block per theme in
// key order. The default is the theme under default_key, else the first one.
std::string emit_theme_css(const VApp& app, const std::string& default_key, const std::string& prefix);

// A compact JSON array: one object per theme with id, name, publisher, foreground, primary, secondary,
// tertiary and gradient, all strings.
std::string emit_themes_json(const VApp& app);

// A backslash before every double quote and every backslash.
std::string escape_json_string(const std::string& text);

}  // namespace Lumora
