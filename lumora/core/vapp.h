// The UI framework's application model: layout document, themes, UI state by layer path, handlers,
// service hooks and settings.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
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
using ProcessHandler = std::function<void(const std::vector<std::string>& argv,
                                          std::function<void(const std::string&)> on_line,
                                          std::function<void(int)> on_exit)>;
using TimerHandler = std::function<void(int milliseconds, std::function<void()> run)>;
using PostHandler = std::function<void(std::function<void()> run)>;
using StoreHandler = std::function<void(const std::string& key, const std::string& value)>;
// A keyboard shortcut ("Ctrl+S") with the path of the node that holds the focus (empty: none); true when
// it did something.
using KeyHandler = std::function<bool(const std::string& focus_path)>;

// One model per program run. Its owner keeps it at one address: installed handlers refer to it.
class VApp {
public:
    VApp();
    ~VApp();
    VApp(const VApp&) = delete;
    VApp& operator=(const VApp&) = delete;

    // Members; maps and sets order their keys byte-wise, and "path" keys are layer paths.
    std::unique_ptr<Strata::LayoutDocument> document;
    std::string active_theme;
    std::map<std::string, ThemeData> themes;
    TextHandler theme_saved_handler;
    std::string root_path;
    std::map<std::string, std::string> text_overrides;
    std::map<std::string, std::string> source_overrides;
    std::map<std::string, std::string> href_overrides;
    std::map<std::string, std::string> data_overrides;
    std::map<std::string, double> height_overrides;
    std::map<std::string, ClickHandler> click_handlers;
    std::map<std::string, std::string> field_values;
    std::vector<std::pair<std::string, std::string>> pending_editor_texts;  // (path, text), pushed by the next render
    std::map<std::string, TextHandler> input_handlers;
    std::map<std::string, TextHandler> scan_handlers;
    std::map<std::string, ComboOptions> combo_options;
    std::map<std::string, std::string> combo_selected;
    std::map<std::string, TextHandler> select_handlers;
    std::map<std::string, ClickHandler> focus_handlers;  // an editor took the focus
    // A layer whose first control should take the keyboard focus after the next render; the view empties it.
    std::string focus_request;
    std::map<std::string, KeyHandler> key_handlers;
    ScanStatusHandler scan_status_handler;
    std::map<std::string, std::set<std::string>> node_states;
    std::set<std::string> app_states;
    double mobile_icon_scale = 1.5;
    double mobile_font_scale = 1.25;
    double mobile_size_scale = 1.25;
    double swipe_distance = 0;
    double window_height = 0;
    bool uses_viewport_height = false;
    std::set<std::string> hidden_paths;
    std::map<std::string, std::string> theme_buttons;  // rebuilt by every render-tree build
    std::set<std::string> check_box_paths;             // rebuilt by every render-tree build
    std::map<std::string, ListEntries> lists;
    std::map<std::string, ListObserver> list_observers;
    IntentHandler fallback_intent_handler;
    std::map<std::string, IntentHandler> intent_handlers;
    std::map<std::string, NodeIntent> node_intents;  // rebuilt by every render-tree build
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
    ClickHandler on_changed;
    ClickHandler about_to_quit;  // run once as the program quits, before anything is torn down
    // Asked when the user closes the window: true lets it close now; false keeps the program running, and
    // the model calls quit() itself once the user has answered.
    std::function<bool()> quit_request;
    ClickHandler quit_handler;  // the platform's end of the run: closes the window for good
    std::map<std::string, std::string> settings;
    std::string app_version;
    StoreHandler store_handler;
    std::unique_ptr<RenderNode> previous_tree;

    // Layout document.
    Strata::SLayer* root_layer() const;
    Strata::SLayer* find_layer(const std::string& path) const;
    // Compiles the folder's layout files into the root, or into the root's child of that name.
    void compile_directory(const std::string& folder, const std::string& target_name);
    void set_root(const std::string& path) { root_path = path; }

    // Handler registration; a later registration under the same key replaces the earlier one.
    void on_click(const std::string& path, ClickHandler handler);
    void on_input(const std::string& path, TextHandler handler);
    void on_select(const std::string& path, TextHandler handler);
    void on_focus(const std::string& path, ClickHandler handler);
    void on_intent(const std::string& intent, IntentHandler handler);
    void on_list_changed(const std::string& list_name, ListObserver observer);
    void on_key(const std::string& keys, KeyHandler handler);

    // State writes.
    void set_text_override(const std::string& path, const std::string& text);  // an empty text stays an override
    void set_source(const std::string& path, const std::string& source);      // empty removes
    void set_href_override(const std::string& path, const std::string& href);  // empty removes
    void set_visible(const std::string& path, bool visible);
    void set_checked(const std::string& path, bool checked);
    void toggle_state(const std::string& path, const std::string& state);
    void set_node_state(const std::string& path, const std::string& state, bool on);  // adds or removes one state
    // Keeps the selection when it is among the options, else selects the first option.
    void set_options(const std::string& path, ComboOptions options);
    void set_selected(const std::string& path, const std::string& value);
    void set_list(const std::string& list_name, ListEntries entries);
    void set_setting(const std::string& key, const std::string& value);

    // State reads; none of them creates an entry.
    std::string value(const std::string& path) const;
    bool is_checked(const std::string& path) const;
    std::string setting(const std::string& key) const;

    // Services; without a hook each answers at once with its fixed failure.
    void after(int milliseconds, std::function<void()> run);
    void http(const HttpRequest& request, std::function<void(const HttpResponse&)> done);
    void pick_file(const PickRequest& request, std::function<void(const std::string&)> done);
    void run_process(const std::vector<std::string>& argv, std::function<void(const std::string&)> on_line,
                     std::function<void(int)> on_exit);
    // Ends the run without asking again (through quit_handler); nothing happens without the hook.
    void quit();

    // Themes.
    std::string add_theme_json(const std::string& text);
    void apply_theme(const ThemeData& theme);
    void set_active_theme_name(const std::string& key);
    bool select_theme(const std::string& key);
    bool remove_theme(const std::string& key);

    // Compiles the framework's widgets and mounts and the extra folders, resolves the tree, reads the
    // themes folder and activates a theme; false when no theme is registered.
    bool load(const std::string& themes_folder, const std::string& styles_folder, const std::string& theme_key,
              const std::vector<std::string>& extra_layout_folders);

    // Window size classes and shell states; each answers whether a new render is needed.
    bool set_window_width(double width);
    bool set_window_height(double height);
    bool set_maximized(bool maximized);
    bool set_controls_hidden(bool hidden);
    bool swipe(double distance);
    bool is_narrow() const;

    // A fresh render tree from the layout and the model's state, rooted at root_path.
    RenderNode build_render_tree();
    // Builds a tree, diffs it against the previous one, keeps it, and appends the queued editor texts.
    PatchList render();
};

// The desktop view's report of a user event on a path: "input:<text>", "scan:<text>",
// "scanstatus:<text>", "select:<value>", "focus" (an editor took the keyboard focus) or "click".
void dispatch_event(VApp& app, const std::string& path, const std::string& event);

// The desktop view's report of a shortcut pressed while the focus is on a node (empty path: none): the
// handler registered for the keys, else for "Ctrl+S" the nearest "Save Button" around the focus, clicked.
// True when something was done.
bool dispatch_key(VApp& app, const std::string& keys, const std::string& focus_path);

}  // namespace Lumora
