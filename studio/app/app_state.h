// The configurator's shared records: its two frames, the Message and Confirm dialogs, the open
// configurations, the pending field edits, the project frame's and the builds' state, and the handles of
// the panels' own records. Created once by build_app and shared by every handler that needs them.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <typeinfo>
#include <utility>
#include <vector>

#include "common/config_files.h"
#include "lumora/core/vapp.h"
#include "lumora/desktop/menu/window_tabs.h"
#include "studio/config/configurator_records.h"

namespace Quillmark {

struct OpenConfig;

// A prompt names the first editor of the active frame that holds unsaved text.
struct UnsavedGuard {
    std::string display_name;
    std::function<bool()> dirty;
    std::function<bool()> save;    // writes the editor's text; false when it could not
    std::function<void()> revert;  // the editor shows its file again, clean
};

// One configurator frame (site or project): its paths, panel tabs, view and loaders.
struct Shell {
    std::string root_path;
    std::string editor_panel_path, sidebar_path, panels_path, text_panel_path, text_editor_path, text_status_bar_path,
        text_status_message_path, text_save_button_path;
    std::vector<std::pair<std::string, std::string>> panel_tabs;  // (tab name, panel name)
    std::string active_tab;
    std::string current_view;
    std::function<void()> reload;
    std::function<void(const OpenConfig&)> show;
    std::vector<UnsavedGuard> guards;
};

std::shared_ptr<Shell> create_shell(const std::string& frame_path);

struct MessageDialog {
    Lumora::VApp* app = nullptr;
    std::string path;
};

struct ConfirmDialog {
    Lumora::VApp* app = nullptr;
    std::string path;
    std::shared_ptr<std::function<void()>> pending = std::make_shared<std::function<void()>>();
    std::shared_ptr<std::function<void()>> save = std::make_shared<std::function<void()>>();  // the Save answer
};

struct OpenConfig {
    std::string id;
    std::string path;
    std::string name;
    ConfigKind kind = ConfigKind::Unknown;
    std::vector<ConfigMember> members;
    std::string logo;
    std::string panel_tab;  // the panel it showed when it was left; empty: the frame's first
};

// Field edits waiting to be written, keyed by JSON pointer.
struct EditState {
    std::string path;
    std::string raw_text;
    std::map<std::string, std::string> config_edits;
    std::map<std::string, std::string> source_edits;
    std::int32_t revision = 0;
    std::uint32_t loads = 0;       // frames filled from the file, counted
    std::string reported_failure;  // the last "Couldn't Save" shown, so a failure is reported once
    std::string kept_reason;       // why the pending edits could not be written last time; empty once written
};

// Edits that a save has tried and failed to write: the user is asked before they can be lost.
inline bool has_kept_edits(const EditState& e) {
    return !e.kept_reason.empty() && !e.path.empty() && (!e.config_edits.empty() || !e.source_edits.empty());
}

// One major.minor line of a project's versions, as `quillmark-cli versions --porcelain` reports it.
struct VersionRowUi {
    std::string version;
    std::string tag;
    std::string released;
    std::string status;
    bool included = false;
    bool supported = false;
    bool latest = false;
};

// The builds of both frames: one runs at a time in the whole program.
struct BuildState {
    bool running = false;
    std::string log;         // the site build's output as shown
    std::string output_dir;  // from the site build's "O" line
    std::size_t errors = 0;  // "E" lines of the site build
};

struct ProjectState {
    std::uint64_t member_index = 0;
    std::string active_member_tab;
    std::string build_log;
    std::size_t build_errors = 0;  // "E" lines of the project build
    std::uint64_t pending_count = 0;
    std::string source_path;
    std::vector<VersionRowUi> version_rows;
    std::int32_t listing_serial = 0;
};

// The panels' own records, one of each type: each is defined in its panel's file, which alone reads and
// writes it; other files ask the panel's header. Made on first use.
class PanelStates {
public:
    template <class State>
    State& get() {
        std::shared_ptr<void>& slot = slots_[std::type_index(typeid(State))];
        if (!slot) slot = std::make_shared<State>();
        return *static_cast<State*>(slot.get());
    }

private:
    std::map<std::type_index, std::shared_ptr<void>> slots_;
};

// Everything the handlers share, in one place for the run.
struct Configurator {
    Lumora::VApp& app;
    MessageDialog message;
    ConfirmDialog confirm;
    std::shared_ptr<Shell> site_frame, project_frame;
    std::shared_ptr<Shell> active_frame;
    std::shared_ptr<Lumora::WindowTabs> title_tabs;
    std::vector<OpenConfig> open_configs;
    int tab_counter = 1;
    OpenConfig current;
    EditState edits;
    ProjectState project;
    BuildState build;
    // Starts a listing of the project's versions; the project loader calls it on every load when set, and a
    // project build when it ends.
    std::function<void()> list_versions;
    PanelStates states;

    explicit Configurator(Lumora::VApp& model) : app(model) {}
};

// The open configuration's folder; empty when none is open.
inline std::string open_config_folder(const Configurator& c) {
    return std::filesystem::path(c.edits.path).parent_path().string();
}

// Dialogs and small helpers of the frame.
// The folder a "file://" address names, else the address itself: what a message about opening it names.
std::string opened_name(const std::string& url);
void show_message(const MessageDialog& dialog, const std::string& title, const std::string& text);
void show_confirm(const ConfirmDialog& dialog, const std::string& title, const std::string& text,
                  const std::string& confirm_label, std::function<void()> continuation);
// The same question with a third answer beside Discard and Cancel: the Save button, under its label.
void show_save_question(const ConfirmDialog& dialog, const std::string& title, const std::string& text,
                        const std::string& save_label, std::function<void()> save, std::function<void()> discard);
// "The <name> has unsaved changes. <consequence>": the question asked before an editor's text is lost.
std::string unsaved_changes_text(const std::string& name, const std::string& consequence);
// "Discard changes?" with the text and the answers Save, Discard and Cancel. Save runs `save` and, when that
// wrote everything, `then`; Discard runs `discard` (the text is gone), then `then`; Cancel changes nothing.
void ask_save_or_discard(const ConfirmDialog& dialog, const std::string& text, std::function<bool()> save,
                         std::function<void()> discard, std::function<void()> then);
// The same question about one file editor, or `then` at once when the editor holds nothing unsaved. A
// Save that cannot write says so and leaves the text as it is.
void ask_about_editor(const Configurator& c, const UnsavedGuard& editor, const std::string& consequence,
                      std::function<void()> then);
// The frame's guard of that name; null when there is none.
const UnsavedGuard* frame_guard(const Shell& frame, const std::string& name);
// The text override and the editor value of a path, set together.
void set_field_text(Lumora::VApp& app, const std::string& path, const std::string& text);
void activate_panel_tab(Lumora::VApp& app, Shell& frame, const std::string& tab_name);

}  // namespace Quillmark
