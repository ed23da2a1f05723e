// User events reported by path: their effect on the application model and the handlers they call.
#include <algorithm>
#include <string_view>

#include "lumora/core/vapp.h"

namespace Lumora {

namespace {

bool take_prefix(std::string_view event, std::string_view prefix, std::string& rest) {
    if (event.substr(0, prefix.size()) != prefix) return false;
    rest = event.substr(prefix.size());
    return true;
}

// Runs a copy, so that a handler may replace or remove its own registration.
template <class Map, class... Args>
void call_registered(const Map& handlers, const std::string& key, Args&&... args) {
    auto it = handlers.find(key);
    if (it == handlers.end() || !it->second) return;
    auto handler = it->second;
    handler(std::forward<Args>(args)...);
}

void dispatch_select(VApp& app, const std::string& path, const std::string& value) {
    auto options = app.combo_options.find(path);
    if (options == app.combo_options.end()) return;
    bool listed = std::any_of(options->second.begin(), options->second.end(),
                              [&](const auto& option) { return option.first == value; });
    auto selected = app.combo_selected.find(path);
    if (!listed || (selected != app.combo_selected.end() && selected->second == value)) return;
    // An empty option stands for nothing chosen: choosing it when nothing is selected changes nothing.
    if (selected == app.combo_selected.end() && value.empty()) return;
    app.combo_selected[path] = value;
    call_registered(app.select_handlers, path, value);
}

void dispatch_click(VApp& app, const std::string& path) {
    if (auto theme = app.theme_buttons.find(path); theme != app.theme_buttons.end()) {
        std::string key = theme->second;
        app.select_theme(key);
        return;
    }
    if (auto found = app.node_intents.find(path); found != app.node_intents.end()) {
        NodeIntent intent = found->second;
        if (app.intent_handlers.count(intent.intent)) {
            call_registered(app.intent_handlers, intent.intent, intent.intent, intent.entry_id, intent.action);
        } else if (app.fallback_intent_handler) {
            IntentHandler fallback = app.fallback_intent_handler;
            fallback(intent.intent, intent.entry_id, intent.action);
        }
        return;
    }
    if (app.check_box_paths.count(path)) app.toggle_state(path, "Checked");
    call_registered(app.click_handlers, path);
}

bool hidden(const VApp& app, const std::string& path) {
    for (std::size_t end = path.size(); end != std::string::npos && end > 0; end = path.rfind('/', end - 1))
        if (app.hidden_paths.count(path.substr(0, end))) return true;
    return false;
}

// The parent of a Save Button is its bar, and the bar's parent the part it saves (a panel, a view): the
// focus must be inside that part. Of nested parts the innermost wins; a hidden one saves nothing.
bool save_near_focus(VApp& app, const std::string& focus_path) {
    static const std::string SAVE = "/Save Button";
    std::string chosen, chosen_part;
    for (const auto& [path, handler] : app.click_handlers) {
        if (!handler || path.size() < SAVE.size() || path.compare(path.size() - SAVE.size(), SAVE.size(), SAVE) != 0)
            continue;
        const std::size_t bar = path.rfind('/', path.size() - SAVE.size() - 1);
        if (bar == std::string::npos || bar == 0) continue;
        const std::string part = path.substr(0, bar);
        if (focus_path.compare(0, part.size() + 1, part + "/") != 0 || part.size() <= chosen_part.size()) continue;
        chosen = path;
        chosen_part = part;
    }
    if (chosen.empty() || hidden(app, chosen)) return false;
    dispatch_click(app, chosen);
    return true;
}

}  // namespace

bool dispatch_key(VApp& app, const std::string& keys, const std::string& focus_path) {
    if (auto it = app.key_handlers.find(keys); it != app.key_handlers.end() && it->second) {
        KeyHandler handler = it->second;
        if (handler(focus_path)) return true;
    }
    return keys == "Ctrl+S" && save_near_focus(app, focus_path);
}

void dispatch_event(VApp& app, const std::string& path, const std::string& event) {
    std::string rest;
    if (take_prefix(event, "input:", rest)) {
        app.field_values[path] = rest;
        call_registered(app.input_handlers, path, rest);
    } else if (take_prefix(event, "scan:", rest)) {
        call_registered(app.scan_handlers, path, rest);
    } else if (take_prefix(event, "scanstatus:", rest)) {
        if (app.scan_status_handler) app.scan_status_handler(path, rest);
    } else if (take_prefix(event, "select:", rest)) {
        dispatch_select(app, path, rest);
    } else if (event == "click") {
        dispatch_click(app, path);
    } else if (event == "focus") {
        call_registered(app.focus_handlers, path);
    }
}

}  // namespace Lumora
