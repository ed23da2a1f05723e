// Open configurations and their tabs.
#include "studio/app/open_configs.h"

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <system_error>

#include "common/files.h"
#include "studio/app/app_paths.h"
#include "studio/app/field_edits.h"
#include "studio/app/text_view.h"
#include "studio/config/asset_paths.h"
#include "studio/config/config_readers.h"

namespace Quillmark {
namespace {

namespace fs = std::filesystem;

// The open configurations, their tabs and the one being edited are kept in step here. Opening a
// file normalizes its path, checks its kind and builds a record; activate_config then reuses the
// entry with that path or adds a new one. Leaving or closing the current configuration and
// quitting first pass through ask_before_leaving, which writes pending edits and holds the step
// back while something is still unsaved. show_config makes the switch itself. c.current is a copy
// of its entry, so later changes to it must be carried back to open_configs.
std::string tab_path(const std::string& id) { return LEFT_TABS_PATH + "/" + id; }

void show_config(Configurator& c, const OpenConfig& record) {
    // Written before c.current and the active frame change, while the edits still belong to the
    // configuration being left.
    save_pending_edits(c);
    // The configuration left keeps its panel: coming back to its tab shows it again.
    for (OpenConfig& open : c.open_configs)
        if (!c.current.id.empty() && open.id == c.current.id && c.active_frame)
            open.panel_tab = c.active_frame->active_tab;
    c.current = record;
    Lumora::VApp& app = c.app;
    const bool site = record.kind == ConfigKind::Site;
    c.active_frame = site ? c.site_frame : c.project_frame;
    app.set_visible(site ? PROJECT_FRAME_PATH : SITE_FRAME_PATH, false);
    app.set_visible(site ? SITE_FRAME_PATH : PROJECT_FRAME_PATH, true);
    // A tab remembered from an earlier visit wins; a configuration shown for the first time starts
    // on "Website Tab" or "Project Tab".
    activate_panel_tab(app, *c.active_frame,
                       !record.panel_tab.empty() ? record.panel_tab
                       : site                    ? "Website Tab"
                                                 : "Project Tab");
    set_view(app, *c.active_frame, "editor");
    if (c.active_frame->show) c.active_frame->show(c.current);
    // The panel shown takes the keyboard: the next key edits its first field.
    for (const auto& [tab, panel] : c.active_frame->panel_tabs)
        if (tab == c.active_frame->active_tab) app.request_focus(c.active_frame->panels_path + "/" + panel);
}

void activate_config(const std::shared_ptr<Configurator>& c, OpenConfig record) {
    // The file is already on show, so its tab is selected and nothing is asked or reloaded.
    if (record.path == c->current.path && !c->current.id.empty()) {
        c->title_tabs->select(tab_path(c->current.id));
        return;
    }
    std::weak_ptr<Configurator> weak = c;
    // The search for an open entry runs inside the continuation, because the question may stay up
    // for a while and the list could change before the answer.
    confirm_leave_config(c, "Leaving this configuration will discard them.", [weak, record]() mutable {
        auto c = weak.lock();
        if (!c) return;
        for (const OpenConfig& open : c->open_configs) {
            if (open.path != record.path) continue;
            // A copy, so the record stays valid whatever showing it does to open_configs.
            const OpenConfig entry = open;
            show_config(*c, entry);
            c->title_tabs->select(tab_path(entry.id));
            return;
        }
        // The number comes from a counter, not from the list's size, so closing a tab doesn't hand
        // its id to the next one opened.
        record.id = "config-" + std::to_string(c->tab_counter++);
        c->open_configs.push_back(record);
        // The tab's list entry is made first, since title_tabs is then given the path of that
        // entry.
        refresh_open_config_tabs(*c);
        show_config(*c, record);
        c->title_tabs->add(tab_path(record.id), CONFIG_PANE_PATH, "Active");
        c->title_tabs->select(tab_path(record.id));
    });
}

void handle_tab_intent(const std::shared_ptr<Configurator>& c, const std::string& id, const std::string& action) {
    if (action == "close") {
        close_config(c, id);
        return;
    }
    if (action != "activate") return;
    if (id == c->current.id) {
        c->title_tabs->select(tab_path(id));
        return;
    }
    for (const OpenConfig& open : c->open_configs) {
        if (open.id != id) continue;
        std::weak_ptr<Configurator> weak = c;
        // The entry is copied into the callback, because the loop's reference could dangle by the
        // time the user answers.
        confirm_leave_config(c, "Leaving this configuration will discard them.", [weak, entry = open] {
            auto c = weak.lock();
            if (!c) return;
            show_config(*c, entry);
            c->title_tabs->select(tab_path(entry.id));
        });
        return;
    }
}

// Nothing is asked here; close_config has already settled unsaved work when the tab is the current
// one.
void close_now(Configurator& c, const std::string& id) {
    if (id == c.current.id) {
        save_pending_edits(c);
        // The path and both sets of edits are cleared after the save, so nothing of the closed
        // configuration is left to be written later.
        c.edits.path.clear();
        c.edits.config_edits.clear();
        c.edits.source_edits.clear();
        if (c.active_frame) set_text_status(c.app, *c.active_frame, "Clean", "");
        c.current = OpenConfig{};
    }
    const bool was_selected = c.title_tabs->remove(tab_path(id));
    std::erase_if(c.open_configs, [&](const OpenConfig& open) { return open.id == id; });
    refresh_open_config_tabs(c);
    // The app's own tab takes over only if the closed one was selected; closing a tab in the
    // background leaves the view as it is.
    if (was_selected) c.title_tabs->select(APP_TAB_PATH);
}

}  // namespace

// One file reached by different spellings or links gets one path, and so one tab. If the file
// can't be resolved, the absolute path is tidied as text: "sites/../a.json" under /work becomes
// /work/a.json. The given text is the last resort.
std::string normalized_config_path(const std::string& path) {
    std::error_code error;
    fs::path canonical = fs::canonical(path, error);
    if (!error) return canonical.string();
    fs::path absolute = fs::absolute(path, error);
    return error ? path : absolute.lexically_normal().string();
}

namespace {

// Asks before anything unsaved of the current configuration could be lost; false, with nothing run, when
// nothing would be.
bool ask_before_leaving(const std::shared_ptr<Configurator>& c, const std::string& consequence,
                        std::function<void()> continuation) {
    // Saving comes first, so ordinary field edits raise no question and only those still kept
    // afterwards count.
    save_pending_edits(*c);
    std::string text;
    const bool kept = has_kept_edits(c->edits);
    // Kept edits are named ahead of anything else; without them an unsaved text view comes before
    // a dirty editor, so the question gives one reason at a time.
    if (kept) {
        text = c->edits.kept_reason + " Your changes are kept. " + consequence;
    } else if (c->active_frame) {
        const std::string name =
            text_view_dirty(*c, *c->active_frame) ? "Text view" : dirty_editor_name(*c->active_frame);
        if (!name.empty()) text = unsaved_changes_text(name, consequence);
    }
    if (text.empty()) return false;
    std::weak_ptr<Configurator> weak = c;
    // After "Save" the continuation runs only if the save succeeded, so a failed write leaves the
    // user where they were. Discarding drops the work and goes on.
    show_save_question(
        c->confirm, "Discard changes?", text, kept ? "Save Again" : "Save",
        [weak, continuation] {
            auto self = weak.lock();
            if (self && save_unsaved_work(*self)) continuation();
        },
        [weak, continuation] {
            if (auto self = weak.lock()) discard_unsaved_work(*self);
            continuation();
        });
    return true;
}

}  // namespace

// With nothing unsaved the continuation runs before this returns. Otherwise it runs after the
// user's answer, or not at all, so callers must put what follows inside it.
void confirm_leave_config(const std::shared_ptr<Configurator>& c, const std::string& consequence,
                          std::function<void()> continuation) {
    if (!ask_before_leaving(c, consequence, continuation)) continuation();
}

// True lets the quit go ahead now. False holds it back, and the question's continuation calls quit
// later.
bool request_quit(const std::shared_ptr<Configurator>& c) {
    std::weak_ptr<Configurator> weak = c;
    return !ask_before_leaving(c, "Quitting will discard them.", [weak] {
        if (auto self = weak.lock()) self->app.quit();
    });
}

void open_config(const std::shared_ptr<Configurator>& c, const std::string& given) {
    const std::string path = normalized_config_path(given);
    const ConfigKind kind = classify_config(path);
    if (kind != ConfigKind::Site && kind != ConfigKind::Project) {
        show_message(c->message, "Unsupported Config", "This file isn't a site or project configuration.");
        return;
    }
    std::string format_error;
    // Both checks come before remove_abandoned_saves, so a file that is refused has nothing
    // cleaned up around it.
    if (!check_config_file_format(path, &format_error)) {
        show_message(c->message, "Unsupported Config", fs::path(path).filename().string() + " " + format_error + ".");
        return;
    }
    remove_abandoned_saves(path);
    OpenConfig record;
    record.path = path;
    record.name = config_display_name(path, kind);
    record.kind = kind;
    // A project opened by its file gets a single member, itself, labelled with the family label
    // or, without one, its name. open_project_card is given the member list instead.
    if (kind == ConfigKind::Project) {
        const ProjectIdentity identity = read_project_identity("", path);
        ConfigMember member;
        member.config_path = path;
        member.label = identity.family_label.empty() ? identity.name : identity.family_label;
        member.logo_file = resolve_project_asset(fs::path(path).parent_path().string(), identity.logo);
        member.tagline = identity.tagline;
        record.members.push_back(member);
        record.logo = active_member_logo(record.members);
    } else {
        record.logo = site_logo_file(path);
    }
    activate_config(c, std::move(record));
}

void open_project_card(const std::shared_ptr<Configurator>& c, const std::string& config_path, const std::string& label,
                       const std::vector<ConfigMember>& members) {
    if (members.empty()) return;
    OpenConfig record;
    record.path = normalized_config_path(config_path);
    record.name = label.empty() ? "Project" : label;
    record.kind = ConfigKind::Project;
    record.members = members;
    record.logo = active_member_logo(members);
    activate_config(c, std::move(record));
}

// The current configuration closes without losing anything: unsaved text is asked about first, pending
// field edits are written.
void close_config(const std::shared_ptr<Configurator>& c, const std::string& id) {
    // Unsaved text belongs to the current configuration, because switching away settles it first,
    // so another tab closes without a question.
    if (id != c->current.id) {
        close_now(*c, id);
        return;
    }
    std::weak_ptr<Configurator> weak = c;
    confirm_leave_config(c, "Closing this configuration will discard them.", [weak, id] {
        if (auto c = weak.lock()) close_now(*c, id);
    });
}

void refresh_open_config_tabs(Configurator& c) {
    Lumora::ListEntries entries;
    for (const OpenConfig& open : c.open_configs) {
        Lumora::ListEntry entry;
        entry.id = open.id;
        entry.fields["title"] = open.name;
        // Two or more members make a family; a project with one member gets the plain project
        // icon.
        entry.fields["icon"] = open.kind == ConfigKind::Site ? "site"
                               : open.members.size() > 1     ? "project-family"
                                                             : "project";
        if (!open.logo.empty()) entry.fields["logo"] = open.logo;
        entries.push_back(std::move(entry));
    }
    c.app.set_list("leftTabs", std::move(entries));
}

void rename_config_tab(Configurator& c, const std::string& name) {
    if (c.current.id.empty()) return;
    // An empty name falls back to the folder holding the file: /sites/blog/site.json gives "blog".
    c.current.name = name.empty() ? fs::path(c.current.path).parent_path().filename().string() : name;
    for (OpenConfig& open : c.open_configs)
        if (open.id == c.current.id) open.name = c.current.name;
    refresh_open_config_tabs(c);
}

void sync_config_tab(Configurator& c) {
    if (c.current.id.empty()) return;
    // A project's logo is worked out again from its members, while a site's is taken from
    // c.current as it stands.
    if (c.current.kind != ConfigKind::Site) c.current.logo = active_member_logo(c.current.members);
    for (OpenConfig& open : c.open_configs) {
        if (open.id != c.current.id) continue;
        open.logo = c.current.logo;
        open.members = c.current.members;
    }
    refresh_open_config_tabs(c);
}

void install_open_configs(const std::shared_ptr<Configurator>& c) {
    c->app.on_intent("leftTabs", [c](const std::string&, const std::string& id, const std::string& action) {
        handle_tab_intent(c, id, action);
    });
    // Nothing typed is lost at quit: unsaved text and edits that could not be written are asked about
    // first, and the field edits of the last half second are written now.
    std::weak_ptr<Configurator> weak = c;
    c->app.quit_request = [weak] {
        auto self = weak.lock();
        // If the configurator is already gone there is nothing to ask about, and the quit is
        // allowed.
        return !self || request_quit(self);
    };
    c->app.about_to_quit = [weak] {
        if (auto self = weak.lock()) save_pending_edits(*self);
    };
}

// The variable holds one path per line; blank lines are skipped, and each path goes through the
// same checks as a file opened by hand.
void open_configs_at_start(const std::shared_ptr<Configurator>& c) {
    const char* list = std::getenv("QUILLMARK_DEV_OPEN");
    if (!list) return;
    std::istringstream lines{std::string(list)};
    for (std::string line; std::getline(lines, line);)
        if (!line.empty()) open_config(c, line);
}

}  // namespace Quillmark
