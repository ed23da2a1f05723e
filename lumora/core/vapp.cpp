// The application model's state: construction, handler registration, state writes and reads, services.
#include "lumora/core/vapp.h"

#include <algorithm>

#include "strata/directory_compiler.h"
#include "strata/layer.h"
#include "strata/layout_document.h"

namespace Lumora {

// Keeps the application's state in maps and sets keyed by layer path, name or intent, and passes
// service requests on to the hooks of the host. The setters mostly just record, to be read later;
// set_list and set_setting also call out, to the list's observer and to the store hook. The
// getters look entries up without adding any, and answer with null, an empty value or a shared
// empty container when there is none. The document gets its root layer during construction, before
// any layer can be looked up or any folder compiled.
VApp::VApp() : document_(std::make_unique<Strata::LayoutDocument>()) { Strata::create_root_layer(*document_); }

// Members go in reverse order: the previous tree first, the layout document last.
VApp::~VApp() = default;

Strata::SLayer* VApp::root_layer() const { return document_->root_layer(); }

Strata::SLayer* VApp::find_layer(const std::string& path) const { return document_->find_layer(path); }

void VApp::compile_directory(const std::string& folder, const std::string& target_name) {
    Strata::compile_directory(*document_, folder, target_name);
}

void VApp::on_click(const std::string& path, ClickHandler handler) { click_handlers_[path] = std::move(handler); }

void VApp::on_input(const std::string& path, TextHandler handler) { input_handlers_[path] = std::move(handler); }

void VApp::on_select(const std::string& path, TextHandler handler) { select_handlers_[path] = std::move(handler); }

void VApp::on_focus(const std::string& path, ClickHandler handler) { focus_handlers_[path] = std::move(handler); }

void VApp::on_intent(const std::string& intent, IntentHandler handler) {
    intent_handlers_[intent] = std::move(handler);
}

void VApp::on_list_changed(const std::string& list_name, ListObserver observer) {
    list_observers_[list_name] = std::move(observer);
}

void VApp::on_key(const std::string& keys, KeyHandler handler) { key_handlers_[keys] = std::move(handler); }

void VApp::on_scan(const std::string& path, TextHandler handler) { scan_handlers_[path] = std::move(handler); }

bool VApp::has_click_handler(const std::string& path) const {
    auto it = click_handlers_.find(path);
    // Registering an empty function still leaves an entry in the map, so the function itself is
    // tested too.
    return it != click_handlers_.end() && it->second;
}

bool VApp::run_intent(const std::string& intent, const std::string& entry_id, const std::string& action) {
    auto it = intent_handlers_.find(intent);
    if (it == intent_handlers_.end() || !it->second) return false;
    IntentHandler handler = it->second;  // a copy: the handler may register another under its intent
    handler(intent, entry_id, action);
    return true;
}

void VApp::set_text_override(const std::string& path, const std::string& text) { text_overrides_[path] = text; }

void VApp::append_text_override(const std::string& path, std::string_view text) { text_overrides_[path] += text; }

namespace {

// Absence means "not set" in these maps, so an empty text removes the entry and the lookups then
// find nothing. Erasing a key that is not there does nothing.
void store_or_erase(std::map<std::string, std::string>& map, const std::string& key, const std::string& text) {
    if (text.empty())
        map.erase(key);
    else
        map[key] = text;
}

}  // namespace

void VApp::set_source(const std::string& path, const std::string& source) {
    store_or_erase(source_overrides_, path, source);
}

void VApp::set_href_override(const std::string& path, const std::string& href) {
    store_or_erase(href_overrides_, path, href);
}

void VApp::set_data_override(const std::string& path, const std::string& data) {
    store_or_erase(data_overrides_, path, data);
}

void VApp::set_height_override(const std::string& path, std::optional<double> height) {
    // The optional decides, not the number, so a height of 0 is stored as a real override.
    if (height)
        height_overrides_[path] = *height;
    else
        height_overrides_.erase(path);
}

void VApp::set_field_value(const std::string& path, const std::string& text) { field_values_[path] = text; }

void VApp::queue_editor_text(const std::string& path, const std::string& text) {
    // A list rather than a map: two texts queued for one path are both kept, in call order.
    pending_editor_texts_.emplace_back(path, text);
}

void VApp::set_visible(const std::string& path, bool visible) {
    // Only hidden paths are recorded, so a path never mentioned counts as visible. Layers below a
    // hidden one are not added; hidden_here_or_above finds them by walking up.
    if (visible)
        hidden_paths_.erase(path);
    else
        hidden_paths_.insert(path);
}

// The check mark is an ordinary node state, so toggle_state with "Checked" changes the same thing
// that is_checked reads.
void VApp::set_checked(const std::string& path, bool checked) { set_node_state(path, "Checked", checked); }

void VApp::set_node_state(const std::string& path, const std::string& state, bool on) {
    // This makes an entry even when a state is switched off; an empty set reads the same as no
    // entry.
    std::set<std::string>& states = node_states_[path];
    if (on)
        states.insert(state);
    else
        states.erase(state);
}

void VApp::set_app_state(const std::string& state, bool on) {
    if (on)
        app_states_.insert(state);
    else
        app_states_.erase(state);
}

void VApp::toggle_state(const std::string& path, const std::string& state) {
    std::set<std::string>& states = node_states_[path];
    // erase returns how many it removed, so 0 means the state was off and has to be switched on.
    if (!states.erase(state)) states.insert(state);
}

namespace {

bool has_option(const ComboOptions& options, const std::string& value) {
    // Options are matched by the first half of their pair, which is also what the selection
    // stores.
    return std::any_of(options.begin(), options.end(), [&](const auto& option) { return option.first == value; });
}

}  // namespace

void VApp::set_options(const std::string& path, ComboOptions options) {
    // A path seen for the first time starts with an empty selection. With "b" selected, new
    // options "b", "d" keep it, while "a", "c" move the selection to "a".
    std::string& selected = combo_selected_[path];
    if (options.empty())
        selected.clear();
    else if (!has_option(options, selected))
        selected = options.front().first;
    // The move comes last because the checks above still read the options.
    combo_options_[path] = std::move(options);
}

void VApp::set_selected(const std::string& path, const std::string& value) {
    auto it = combo_options_.find(path);
    // A value that is not on offer is ignored and the old selection stays, so the options must be
    // set before the selection.
    if (it != combo_options_.end() && has_option(it->second, value)) combo_selected_[path] = value;
}

void VApp::set_list(const std::string& list_name, ListEntries entries) {
    // References into a map survive insertions, so this one stays valid when the observer adds
    // other lists.
    ListEntries& stored = lists_[list_name];
    stored = std::move(entries);
    auto it = list_observers_.find(list_name);
    if (it == list_observers_.end() || !it->second) return;
    // A copy runs, so that the observer may register another one under its own name.
    ListObserver observer = it->second;
    observer(stored);
}

void VApp::set_setting(const std::string& key, const std::string& value) {
    store_or_erase(settings_, key, value);
    // The hook runs after the map is updated, so reading the setting back from it gives the new
    // value. A removal is reported as well, with an empty value.
    if (store_handler) store_handler(key, value);
}

// Unlike set_setting, this keeps an empty text as an entry, which then shows up in settings().
void VApp::load_setting(const std::string& key, const std::string& value) { settings_[key] = value; }

void VApp::set_mobile_scales(double icon, double font, double size) {
    mobile_icon_scale_ = icon;
    mobile_font_scale_ = font;
    mobile_size_scale_ = size;
}

std::string VApp::take_focus_request() {
    std::string request = std::move(focus_request_);
    // A moved-from string may hold anything, so it is cleared to make sure that the same request
    // is not handed out twice.
    focus_request_.clear();
    return request;
}

void VApp::forget_theme_buttons(const std::set<std::string>& paths) {
    for (const std::string& path : paths) theme_buttons_.erase(path);
}

namespace {

template <class Map>
const typename Map::mapped_type* find_in(const Map& map, const std::string& key) {
    // find, unlike the index operator, works on a const map and adds no entry. The pointer leads
    // to the stored value itself, so a later write under the key shows through it, and erasing the
    // entry ends it.
    auto it = map.find(key);
    return it == map.end() ? nullptr : &it->second;
}

// Whether the test holds for the path or for one of the layers around it.
template <class Test>
bool here_or_above(const std::string& path, Test holds) {
    // "Main/Form/Save" is tested whole, then as "Main/Form", then as "Main". The check for end > 0
    // keeps end - 1 from wrapping around at a leading slash, and means that an empty path is never
    // tested.
    for (std::size_t end = path.size(); end != std::string::npos && end > 0; end = path.rfind('/', end - 1))
        if (holds(path.substr(0, end))) return true;
    return false;
}

// Getters that return references fall back on these; a local empty container would be gone by the
// time the caller read it.
const std::set<std::string> NO_STATES;
const ComboOptions NO_OPTIONS;
const ListEntries NO_ENTRIES;

}  // namespace

bool VApp::has_state(const std::string& path, const std::string& state) const {
    const std::set<std::string>* states = find_in(node_states_, path);
    return states && states->count(state) > 0;
}

const std::set<std::string>& VApp::states_of(const std::string& path) const {
    const std::set<std::string>* states = find_in(node_states_, path);
    return states ? *states : NO_STATES;
}

bool VApp::is_disabled(const std::string& path) const {
    // has_state sees only a node's own states, so the walk upwards is what lets one "Disabled"
    // layer cover everything inside it.
    return here_or_above(path, [this](const std::string& at) { return has_state(at, "Disabled"); });
}

bool VApp::hidden_here_or_above(const std::string& path) const {
    return here_or_above(path, [this](const std::string& at) { return hidden_paths_.count(at) > 0; });
}

const std::string* VApp::field_value(const std::string& path) const { return find_in(field_values_, path); }

const std::string* VApp::text_override(const std::string& path) const { return find_in(text_overrides_, path); }

const std::string* VApp::source_override(const std::string& path) const { return find_in(source_overrides_, path); }

const std::string* VApp::href_override(const std::string& path) const { return find_in(href_overrides_, path); }

std::optional<double> VApp::height_override(const std::string& path) const {
    const double* height = find_in(height_overrides_, path);
    return height ? std::optional<double>(*height) : std::nullopt;
}

const ComboOptions& VApp::options_of(const std::string& path) const {
    const ComboOptions* options = find_in(combo_options_, path);
    return options ? *options : NO_OPTIONS;
}

// After set_options with an empty list this points to an empty text rather than being null.
const std::string* VApp::selected(const std::string& path) const { return find_in(combo_selected_, path); }

const ListEntries& VApp::list(const std::string& list_name) const {
    const ListEntries* entries = find_in(lists_, list_name);
    return entries ? *entries : NO_ENTRIES;
}

const ThemeData* VApp::theme(const std::string& key) const { return find_in(themes_, key); }

std::string VApp::value(const std::string& path) const {
    const std::string* text = find_in(field_values_, path);
    // An editor never set and one set to an empty text look alike here; field_value tells them
    // apart.
    return text ? *text : std::string();
}

bool VApp::is_checked(const std::string& path) const { return has_state(path, "Checked"); }

std::string VApp::setting(const std::string& key) const {
    const std::string* text = find_in(settings_, key);
    return text ? *text : std::string();
}

void VApp::after(int milliseconds, std::function<void()> run) {
    // Without the hook the callback is dropped, not run at once.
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
    // This answer arrives before http returns, so whatever the callback uses must be ready before
    // the call.
    if (done) done(HttpResponse{0, "", "no http handler installed"});
}

void VApp::pick_file(const PickRequest& request, std::function<void(const std::string&)> done) {
    if (file_pick_handler) {
        file_pick_handler(request, std::move(done));
        return;
    }
    // An empty text stands for no file, again delivered inside the call.
    if (done) done(std::string());
}

void VApp::run_process(const std::vector<std::string>& argv, std::function<void(const std::string&)> on_line,
                       std::function<void(int)> on_exit) {
    if (process_handler) {
        process_handler(argv, std::move(on_line), std::move(on_exit));
        return;
    }
    // No output line is reported in this case, only the exit code -1.
    if (on_exit) on_exit(-1);
}

}  // namespace Lumora
