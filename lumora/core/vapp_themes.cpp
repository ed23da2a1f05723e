// The theme registry of the application model: registering, activating, selecting and removing themes.
#include "lumora/core/vapp.h"

#include "strata/attribute.h"
#include "strata/layer.h"

namespace Lumora {

// Keeps themes by key and copies the values of the active one onto the attributes of the "Theme"
// layer. Registering, from JSON text or from a ready theme, stores the theme and applies it only
// when its key is already the active one. Selecting, and removing the active theme, first apply
// the values and then record the new key, which also calls the saved handler.
std::string VApp::add_theme_json(const std::string& text) {
    ThemeData theme;
    if (!parse_theme_json(text, theme)) return {};
    return add_theme(std::move(theme));
}

std::string VApp::add_theme(ThemeData theme) {
    std::string key = theme.key();
    ThemeData& stored = themes_[key] = std::move(theme);
    if (key == active_theme_) apply_theme(stored);
    return key;
}

void VApp::apply_theme(const ThemeData& theme) {
    Strata::SLayer* layer = find_layer("Theme");
    if (!layer) return;
    // Walks the default palette and not the theme, so a name the theme lacks gets the fallback
    // instead of keeping the previous theme's value.
    for (const auto& [name, fallback] : default_palette()) {
        Strata::SAttribute* attribute = layer->find_attribute(name);
        if (!attribute) continue;
        const ThemeValue* own = theme.value(name);
        attribute->set_value(own ? *own : fallback);
    }
}

void VApp::set_active_theme_name(const std::string& key) {
    if (key == active_theme_) return;
    active_theme_ = key;
    if (theme_saved_handler) theme_saved_handler(key);
}

bool VApp::select_theme(const std::string& key) {
    auto it = themes_.find(key);
    if (it == themes_.end()) return false;
    apply_theme(it->second);
    set_active_theme_name(key);
    return true;
}

bool VApp::remove_theme(const std::string& key) {
    auto it = themes_.find(key);
    if (it == themes_.end() || themes_.size() < 2) return false;
    if (key == active_theme_) {
        // The first entry other than the removed one; the size check above guarantees that it
        // exists.
        auto next = themes_.begin() == it ? std::next(it) : themes_.begin();
        apply_theme(next->second);
        set_active_theme_name(next->first);
    }
    themes_.erase(it);
    return true;
}

}  // namespace Lumora
