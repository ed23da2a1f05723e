// The application model's state: construction, handler registration, state writes and reads, services.
#include "lumora/core/vapp.h"

#include <algorithm>

#include "strata/directory_compiler.h"
#include "strata/layer.h"
#include "strata/layout_document.h"

namespace Lumora {

VApp::VApp() : document(std::make_unique<Strata::LayoutDocument>()) { Strata::create_root_layer(*document); }

// Members go in reverse order: the previous tree first, the layout document last.
VApp::~VApp() = default;

Strata::SLayer* VApp::root_layer() const { return document->root_layer(); }

Strata::SLayer* VApp::find_layer(const std::string& path) const { return document->find_layer(path); }

void VApp::compile_directory(const std::string& folder, const std::string& target_name) {
    Strata::compile_directory(*document, folder, target_name);
}

void VApp::on_click(const std::string& path, ClickHandler handler) { click_handlers[path] = std::move(handler); }

void VApp::on_input(const std::string& path, TextHandler handler) { input_handlers[path] = std::move(handler); }

void VApp::on_select(const std::string& path, TextHandler handler) { select_handlers[path] = std::move(handler); }

void VApp::on_focus(const std::string& path, ClickHandler handler) { focus_handlers[path] = std::move(handler); }

void VApp::on_intent(const std::string& intent, IntentHandler handler) {
    intent_handlers[intent] = std::move(handler);
}

void VApp::on_list_changed(const std::string& list_name, ListObserver observer) {
    list_observers[list_name] = std::move(observer);
}

void VApp::on_key(const std::string& keys, KeyHandler handler) { key_handlers[keys] = std::move(handler); }

void VApp::set_text_override(const std::string& path, const std::string& text) { text_overrides[path] = text; }

namespace {

void store_or_erase(std::map<std::string, std::string>& map, const std::string& key, const std::string& text) {
    if (text.empty())
        map.erase(key);
    else
        map[key] = text;
}

}  // namespace

void VApp::set_source(const std::string& path, const std::string& source) {
    store_or_erase(source_overrides, path, source);
}

void VApp::set_href_override(const std::string& path, const std::string& href) {
    store_or_erase(href_overrides, path, href);
}

void VApp::set_visible(const std::string& path, bool visible) {
    if (visible)
        hidden_paths.erase(path);
    else
        hidden_paths.insert(path);
}

void VApp::set_checked(const std::string& path, bool checked) { set_node_state(path, "Checked", checked); }

void VApp::set_node_state(const std::string& path, const std::string& state, bool on) {
    std::set<std::string>& states = node_states[path];
    if (on)
        states.insert(state);
    else
        states.erase(state);
}

void VApp::toggle_state(const std::string& path, const std::string& state) {
    std::set<std::string>& states = node_states[path];
    if (!states.erase(state)) states.insert(state);
}

namespace {

bool has_option(const ComboOptions& options, const std::string& value) {
    return std::any_of(options.begin(), options.end(), [&](const auto& option) { return option.first == value; });
}

}  // namespace

void VApp::set_options(const std::string& path, ComboOptions options) {
    std::string& selected = combo_selected[path];
    if (options.empty())
        selected.clear();
    else if (!has_option(options, selected))
        selected = options.front().first;
    combo_options[path] = std::move(options);
}

void VApp::set_selected(const std::string& path, const std::string& value) {
    auto it = combo_options.find(path);
    if (it != combo_options.end() && has_option(it->second, value)) combo_selected[path] = value;
}

void VApp::set_list(const std::string& list_name, ListEntries entries) {
    ListEntries& stored = lists[list_name];
    stored = std::move(entries);
    auto it = list_observers.find(list_name);
    if (it == list_observers.end() || !it->second) return;
    // A copy runs, so that the observer may register another one under its own name.
    ListObserver observer = it->second;
    observer(stored);
}

void VApp::set_setting(const std::string& key, const std::string& value) {
    store_or_erase(settings, key, value);
    if (store_handler) store_handler(key, value);
}

std::string VApp::value(const std::string& path) const {
    auto it = field_values.find(path);
    return it == field_values.end() ? std::string() : it->second;
}

bool VApp::is_checked(const std::string& path) const {
    auto it = node_states.find(path);
    return it != node_states.end() && it->second.count("Checked") > 0;
}

std::string VApp::setting(const std::string& key) const {
    auto it = settings.find(key);
    return it == settings.end() ? std::string() : it->second;
}

void VApp::after(int milliseconds, std::function<void()> run) {
    if (timer_handler && run) timer_handler(milliseconds, std::move(run));
}

void VApp::quit() {
    if (quit_handler) quit_handler();
}

void VApp::http(const HttpRequest& request, std::function<void(const HttpResponse&)> done) {
    if (http_handler) {
        http_handler(request, std::move(done));
        return;
    }
    if (done) done(HttpResponse{0, "", "no http handler installed"});
}

void VApp::pick_file(const PickRequest& request, std::function<void(const std::string&)> done) {
    if (file_pick_handler) {
        file_pick_handler(request, std::move(done));
        return;
    }
    if (done) done(std::string());
}

void VApp::run_process(const std::vector<std::string>& argv, std::function<void(const std::string&)> on_line,
                       std::function<void(int)> on_exit) {
    if (process_handler) {
        process_handler(argv, std::move(on_line), std::move(on_exit));
        return;
    }
    if (on_exit) on_exit(-1);
}

}  // namespace Lumora
