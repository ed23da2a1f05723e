// The UI framework's application model: layout document, themes, UI state by layer path, handlers,
// service hooks and settings.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "lumora/core/patch.h"
#include "lumora/core/render_node.h"
#include "lumora/core/service_records.h"
#include "lumora/core/theme.h"

namespace Strata {
class LayoutDocument;
class SLayer;
}  // namespace Strata

namespace Lumora {

struct ListEntry {
    std::string id;  // identity inside its list; names the item's path segment
    std::map<std::string, std::string> fields;
};

using ListEntries = std::vector<ListEntry>;

// What a button's "list:" intent fires: the intent, the list entry it sits in, and the action.
struct NodeIntent {
    std::string intent;
    std::string entry_id;
    std::string action;
};

using ClickHandler = std::function<void()>;
using TextHandler = std::function<void(const std::string& text)>;
using ScanStatusHandler = std::function<void(const std::string& path, const std::string& status)>;
using IntentHandler =
    std::function<void(const std::string& intent, const std::string& entry_id, const std::string& action)>;
using ListObserver = std::function<void(const ListEntries& entries)>;
using HttpHandler = std::function<void(const HttpRequest& request, std::function<void(const HttpResponse&)> done)>;
using UploadHandler = std::function<void(const std::string& method, const std::string& accept, const std::string& url,
                                         const HeaderList& headers, const std::string& field_name,
                                         std::function<void(const UploadResult&)> done)>;
using FilePickHandler = std::function<void(const PickRequest& request, std::function<void(const std::string&)> done)>;
using SaveFileHandler = std::function<void(const std::string& suggested_name, const std::string& extra,
                                           const std::string& content, std::function<void(bool)> done)>;
using ProcessHandler =
    std::function<void(const std::vector<std::string>& argv, std::function<void(const std::string&)> on_line,
                       std::function<void(int)> on_exit)>;
using TimerHandler = std::function<void(int milliseconds, std::function<void()> run)>;
using PostHandler = std::function<void(std::function<void()> run)>;
using StoreHandler = std::function<void(const std::string& key, const std::string& value)>;
// A keyboard shortcut ("Ctrl+S") with the path of the node that holds the focus (empty: none); true when
// it did something.
using KeyHandler = std::function<bool(const std::string& focus_path)>;

class RenderTreeBuilder;

using EditorTexts = std::vector<std::pair<std::string, std::string>>;  // (path, text)

// One model per program run. Its owner keeps it at one address: installed handlers refer to it.
//
// Its state is private: handlers are registered, state is written and read through the operations
// below, and the render-tree build, the diff and the event dispatch are the only code that sees the
// maps themselves. The hooks the host installs are the one public surface of data members.
class VApp {
    // Made first and destroyed last, after every handler and hook that might refer to a layer.
    std::unique_ptr<Strata::LayoutDocument> document_;

public:
    VApp();
    ~VApp();
    VApp(const VApp&) = delete;
    VApp& operator=(const VApp&) = delete;

    // --- Hooks the host installs ---
    // The desktop runtime (in tests, the test) assigns these directly, once, and the model or the
    // application calls them only when set; each is a plain slot with nothing to keep consistent, so
    // they stay public members rather than gain a setter each.
    TextHandler theme_saved_handler;  // the active theme's key changed
    ScanStatusHandler scan_status_handler;
    IntentHandler fallback_intent_handler;  // a clicked intent that no handler is registered for
    HttpHandler http_handler;
    UploadHandler upload_handler;
    FilePickHandler file_pick_handler;
    TextHandler open_url_handler;
    TextHandler open_url_failed;  // told the address the platform found nothing to open it with
    TextHandler clipboard_handler;
    SaveFileHandler save_file_handler;
    ProcessHandler process_handler;
    TimerHandler timer_handler;
    PostHandler post_handler;
    ClickHandler on_changed;     // after every asynchronous completion: the view renders once
    ClickHandler about_to_quit;  // run once as the program quits, before anything is torn down
    // Asked when the user closes the window: true lets it close now; false keeps the program running, and
    // the model calls quit() itself once the user has answered.
    std::function<bool()> quit_request;
    ClickHandler quit_handler;   // the platform's end of the run: closes the window for good
    StoreHandler store_handler;  // persists one setting

    // --- Layout document ---
    Strata::SLayer* root_layer() const;
    Strata::SLayer* find_layer(const std::string& path) const;
    // Compiles the folder's layout files into the root, or into the root's child of that name.
    void compile_directory(const std::string& folder, const std::string& target_name);
    // The layer whose subtree the next render builds.
    void set_root(const std::string& path) { root_path_ = path; }
    const std::string& root() const { return root_path_; }

    // --- Handler registration; a later registration under the same key replaces the earlier one ---
    void on_click(const std::string& path, ClickHandler handler);
    void on_input(const std::string& path, TextHandler handler);
    void on_select(const std::string& path, TextHandler handler);
    void on_focus(const std::string& path, ClickHandler handler);
    void on_scan(const std::string& path, TextHandler handler);
    void on_intent(const std::string& intent, IntentHandler handler);
    void on_list_changed(const std::string& list_name, ListObserver observer);
    void on_key(const std::string& keys, KeyHandler handler);
    bool has_click_handler(const std::string& path) const;
    // Calls the handler registered for the intent as a click on a button of the list would; false when
    // none is registered.
    bool run_intent(const std::string& intent, const std::string& entry_id, const std::string& action);

    // --- State writes ---
    void set_text_override(const std::string& path, const std::string& text);  // an empty text stays an override
    // Appends to the path's text override (made empty first when there is none): a growing log costs
    // the new text alone.
    void append_text_override(const std::string& path, std::string_view text);
    void set_source(const std::string& path, const std::string& source);              // empty removes
    void set_href_override(const std::string& path, const std::string& href);         // empty removes
    void set_data_override(const std::string& path, const std::string& data);         // empty removes
    void set_height_override(const std::string& path, std::optional<double> height);  // none removes
    // An editor's text as the model holds it, without calling its input handler (the view shows it when
    // the editor is made).
    void set_field_value(const std::string& path, const std::string& text);
    // Pushes the text into the editor of the path with the next render.
    void queue_editor_text(const std::string& path, const std::string& text);
    void set_visible(const std::string& path, bool visible);
    void set_checked(const std::string& path, bool checked);
    void toggle_state(const std::string& path, const std::string& state);
    void set_node_state(const std::string& path, const std::string& state, bool on);  // adds or removes one state
    void set_app_state(const std::string& state, bool on);                            // "Desktop", "Web", "Mobile", ...
    // Keeps the selection when it is among the options, else selects the first option.
    void set_options(const std::string& path, ComboOptions options);
    void set_selected(const std::string& path, const std::string& value);
    void set_list(const std::string& list_name, ListEntries entries);
    void set_setting(const std::string& key, const std::string& value);
    // A setting as the host's store holds it: kept as it is and not reported back to the store.
    void load_setting(const std::string& key, const std::string& value);
    void set_app_version(const std::string& version) { app_version_ = version; }
    // The size factors of Icon nodes, of fonts and of other sizes while "Mobile" is active.
    void set_mobile_scales(double icon, double font, double size);
    // The first control under the layer takes the keyboard focus after the next render.
    void request_focus(const std::string& path) { focus_request_ = path; }
    // The view's side of it: the request, which it empties.
    std::string take_focus_request();

    // --- State reads; none of them creates an entry ---
    std::string value(const std::string& path) const;               // an editor's text
    const std::string* field_value(const std::string& path) const;  // null when the editor never had one
    bool is_checked(const std::string& path) const;
    bool has_state(const std::string& path, const std::string& state) const;
    const std::set<std::string>& states_of(const std::string& path) const;  // the node's own states
    const std::map<std::string, std::set<std::string>>& node_states() const { return node_states_; }
    // Whether the path or a layer around it carries "Disabled": such a control takes no event.
    bool is_disabled(const std::string& path) const;
    bool has_app_state(const std::string& state) const { return app_states_.count(state) > 0; }
    const std::set<std::string>& app_states() const { return app_states_; }
    bool is_hidden(const std::string& path) const { return hidden_paths_.count(path) > 0; }
    const std::set<std::string>& hidden_paths() const { return hidden_paths_; }
    const std::string* text_override(const std::string& path) const;  // null when there is none
    const std::string* source_override(const std::string& path) const;
    const std::string* href_override(const std::string& path) const;
    std::optional<double> height_override(const std::string& path) const;
    const ComboOptions& options_of(const std::string& path) const;
    const std::string* selected(const std::string& path) const;   // null when nothing was ever selected
    const ListEntries& list(const std::string& list_name) const;  // empty when there is no such list
    const EditorTexts& queued_editor_texts() const { return pending_editor_texts_; }
    const std::string& focus_request() const { return focus_request_; }
    std::string setting(const std::string& key) const;
    const std::map<std::string, std::string>& settings() const { return settings_; }
    const std::string& app_version() const { return app_version_; }
    double mobile_icon_scale() const { return mobile_icon_scale_; }
    double mobile_font_scale() const { return mobile_font_scale_; }
    double mobile_size_scale() const { return mobile_size_scale_; }
    double swipe_distance() const { return swipe_distance_; }
    double window_height() const { return window_height_; }
    // What the last render-tree build found: a node sized by the window height, the theme list's items,
    // the Check Box paths and the buttons' intents.
    bool uses_viewport_height() const { return uses_viewport_height_; }
    const std::map<std::string, std::string>& theme_buttons() const { return theme_buttons_; }
    const std::set<std::string>& check_box_paths() const { return check_box_paths_; }
    const std::map<std::string, NodeIntent>& node_intents() const { return node_intents_; }
    // The tree of the last render, which the next one diffs against; null before the first.
    const RenderNode* last_tree() const { return previous_tree_.get(); }
    // The next render starts afresh: one Insert of the whole tree, for a new view of this model.
    void forget_last_tree() { previous_tree_.reset(); }
    // Takes the theme list's items of these paths out of what the last build found.
    void forget_theme_buttons(const std::set<std::string>& paths);

    // --- Services; without a hook each answers at once with its fixed failure ---
    void after(int milliseconds, std::function<void()> run);
    void http(const HttpRequest& request, std::function<void(const HttpResponse&)> done);
    void pick_file(const PickRequest& request, std::function<void(const std::string&)> done);
    void run_process(const std::vector<std::string>& argv, std::function<void(const std::string&)> on_line,
                     std::function<void(int)> on_exit);
    // Ends the run without asking again (through quit_handler); nothing happens without the hook.
    void quit();

    // --- Themes ---
    const std::string& active_theme() const { return active_theme_; }  // empty until one is selected
    const std::map<std::string, ThemeData>& themes() const { return themes_; }
    const ThemeData* theme(const std::string& key) const;  // null when none is registered under the key
    std::string add_theme_json(const std::string& text);
    // Registers the theme under its key, replacing one there, and applies it when it is the active one.
    std::string add_theme(ThemeData theme);
    void apply_theme(const ThemeData& theme);
    void set_active_theme_name(const std::string& key);
    bool select_theme(const std::string& key);
    bool remove_theme(const std::string& key);

    // Compiles the framework's widgets and mounts and the extra folders, resolves the tree, reads the
    // themes folder and activates a theme; false when no theme is registered.
    bool load(const std::string& themes_folder, const std::string& styles_folder, const std::string& theme_key,
              const std::vector<std::string>& extra_layout_folders);

    // --- Window size classes and shell states; each answers whether a new render is needed ---
    bool set_window_width(double width);
    bool set_window_height(double height);
    bool set_maximized(bool maximized);
    bool set_controls_hidden(bool hidden);
    bool swipe(double distance);
    bool is_narrow() const;

    // A fresh render tree from the layout and the model's state, rooted at the root path.
    RenderNode build_render_tree();
    // Builds a tree, diffs it against the previous one, keeps it, and appends the queued editor texts.
    PatchList render();

private:
    friend class RenderTreeBuilder;
    friend void dispatch_event(VApp& app, const std::string& path, const std::string& event);
    friend bool dispatch_key(VApp& app, const std::string& keys, const std::string& focus_path);

    void dispatch_click(const std::string& path);
    void dispatch_select(const std::string& path, const std::string& value);
    // Ctrl+S without a handler of its own: the nearest "Save Button" around the focus, clicked.
    bool save_near_focus(const std::string& focus_path);
    bool hidden_here_or_above(const std::string& path) const;

    // Maps and sets order their keys byte-wise, and "path" keys are layer paths.
    std::string active_theme_;
    std::map<std::string, ThemeData> themes_;
    std::string root_path_;
    std::map<std::string, std::string> text_overrides_;
    std::map<std::string, std::string> source_overrides_;
    std::map<std::string, std::string> href_overrides_;
    std::map<std::string, std::string> data_overrides_;
    std::map<std::string, double> height_overrides_;
    std::map<std::string, ClickHandler> click_handlers_;
    std::map<std::string, std::string> field_values_;
    EditorTexts pending_editor_texts_;  // pushed by the next render
    std::map<std::string, TextHandler> input_handlers_;
    std::map<std::string, TextHandler> scan_handlers_;
    std::map<std::string, ComboOptions> combo_options_;
    std::map<std::string, std::string> combo_selected_;
    std::map<std::string, TextHandler> select_handlers_;
    std::map<std::string, ClickHandler> focus_handlers_;  // an editor took the focus
    std::string focus_request_;                           // emptied by the view after the next render
    std::map<std::string, KeyHandler> key_handlers_;
    std::map<std::string, std::set<std::string>> node_states_;
    std::set<std::string> app_states_;
    double mobile_icon_scale_ = 1.5;
    double mobile_font_scale_ = 1.25;
    double mobile_size_scale_ = 1.25;
    double swipe_distance_ = 0;
    double window_height_ = 0;
    bool uses_viewport_height_ = false;
    std::set<std::string> hidden_paths_;
    std::map<std::string, std::string> theme_buttons_;  // rebuilt by every render-tree build
    std::set<std::string> check_box_paths_;             // rebuilt by every render-tree build
    std::map<std::string, ListEntries> lists_;
    std::map<std::string, ListObserver> list_observers_;
    std::map<std::string, IntentHandler> intent_handlers_;
    std::map<std::string, NodeIntent> node_intents_;  // rebuilt by every render-tree build
    std::map<std::string, std::string> settings_;
    std::string app_version_;
    std::unique_ptr<RenderNode> previous_tree_;
};

// The desktop view's report of a user event on a path: "input:<text>", "scan:<text>",
// "scanstatus:<text>", "select:<value>", "focus" (an editor took the keyboard focus) or "click".
void dispatch_event(VApp& app, const std::string& path, const std::string& event);

// The desktop view's report of a shortcut pressed while the focus is on a node (empty path: none): the
// handler registered for the keys, else for "Ctrl+S" the nearest "Save Button" around the focus, clicked.
// True when something was done.
bool dispatch_key(VApp& app, const std::string& keys, const std::string& focus_path);

}  // namespace Lumora
