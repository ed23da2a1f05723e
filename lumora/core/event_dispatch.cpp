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

}  // namespace

void VApp::dispatch_select(const std::string& path, const std::string& value) {
    auto options = combo_options_.find(path);
    if (options == combo_options_.end()) return;
    bool listed = std::any_of(options->second.begin(), options->second.end(),
                              [&](const auto& option) { return option.first == value; });
    auto selected = combo_selected_.find(path);
    if (!listed || (selected != combo_selected_.end() && selected->second == value)) return;
    // An empty option stands for nothing chosen: choosing it when nothing is selected changes nothing.
    if (selected == combo_selected_.end() && value.empty()) return;
    combo_selected_[path] = value;
    call_registered(select_handlers_, path, value);
}

void VApp::dispatch_click(const std::string& path) {
    if (auto theme = theme_buttons_.find(path); theme != theme_buttons_.end()) {
        std::string key = theme->second;
        select_theme(key);
        return;
    }
    if (auto found = node_intents_.find(path); found != node_intents_.end()) {
        NodeIntent intent = found->second;
        if (intent_handlers_.count(intent.intent)) {
            run_intent(intent.intent, intent.entry_id, intent.action);
        } else if (fallback_intent_handler) {
            IntentHandler fallback = fallback_intent_handler;
            fallback(intent.intent, intent.entry_id, intent.action);
        }
        return;
    }
    if (check_box_paths_.count(path)) toggle_state(path, "Checked");
    call_registered(click_handlers_, path);
}

// The parent of a Save Button is its bar, and the bar's parent the part it saves (a panel, a view): the
// focus must be inside that part. Of nested parts the innermost wins; a hidden or disabled one saves nothing.
bool VApp::save_near_focus(const std::string& focus_path) {
    static const std::string SAVE = "/Save Button";
    std::string chosen, chosen_part;
    for (const auto& [path, handler] : click_handlers_) {
        if (!handler || path.size() < SAVE.size() || path.compare(path.size() - SAVE.size(), SAVE.size(), SAVE) != 0)
            continue;
        const std::size_t bar = path.rfind('/', path.size() - SAVE.size() - 1);
        if (bar == std::string::npos || bar == 0) continue;
        const std::string part = path.substr(0, bar);
        if (focus_path.compare(0, part.size() + 1, part + "/") != 0 || part.size() <= chosen_part.size()) continue;
        chosen = path;
        chosen_part = part;
    }
    if (chosen.empty() || hidden_here_or_above(chosen) || is_disabled(chosen)) return false;
    dispatch_click(chosen);
    return true;
}

bool dispatch_key(VApp& app, const std::string& keys, const std::string& focus_path) {
    if (auto it = app.key_handlers_.find(keys); it != app.key_handlers_.end() && it->second) {
        KeyHandler handler = it->second;
        if (handler(focus_path)) return true;
    }
    return keys == "Ctrl+S" && app.save_near_focus(focus_path);
}

void dispatch_event(VApp& app, const std::string& path, const std::string& event) {
    // A disabled control takes no event: its handlers need not ask whether it is.
    if (app.is_disabled(path)) return;
    std::string rest;
    if (take_prefix(event, "input:", rest)) {
        app.field_values_[path] = rest;
        call_registered(app.input_handlers_, path, rest);
    } else if (take_prefix(event, "scan:", rest)) {
        call_registered(app.scan_handlers_, path, rest);
    } else if (take_prefix(event, "scanstatus:", rest)) {
        if (app.scan_status_handler) app.scan_status_handler(path, rest);
    } else if (take_prefix(event, "select:", rest)) {
        app.dispatch_select(path, rest);
    } else if (event == "click") {
        app.dispatch_click(path);
    } else if (event == "focus") {
        call_registered(app.focus_handlers_, path);
    }
}

}  // namespace Lumora
