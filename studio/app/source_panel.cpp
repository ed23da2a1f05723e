// Source panel.
#include "studio/app/source_panel.h"

#include "studio/app/field_edits.h"
#include "studio/app/project_paths.h"
#include "studio/app/readme_license_panels.h"
#include "studio/app/topics_panel.h"
#include "studio/config/config_edit.h"
#include "studio/config/text_helpers.h"

namespace Quillmark {
namespace {

// Pairs each field's path below the form with its key in "repo". Filling and recording both walk
// this table, so a new row is shown and saved alike.
const std::pair<const char*, const char*> REPO_FIELDS[] = {
    {"/Platform Field", "platform"}, {"/Path Field", "path"}, {"/URL Field", "url"}};

// The typed source path takes effect at once for the three file editors and the Create rows.
void edit_source_path(const std::shared_ptr<Configurator>& c, const std::string& text) {
    record_config_edit(c, "/build/source_path", text);
    // Set before the reloads below so that they work from the new path, and set even when no file
    // is open.
    c->project.source_path = text;
    if (c->edits.path.empty()) return;
    reload_readme_license_files(*c);
    reload_topic_file(*c);
    update_readme_create_row(*c);
    update_license_create_row(*c);
}

// Makes sure the file has a "repo" object, then reloads; fill_repository finds the object and
// shows the form in place of the button.
void add_repository(Configurator& c) {
    if (c.edits.path.empty()) return;
    save_pending_edits(c);
    if (ensure_object_key(c.edits.path, "repo") && c.project_frame->reload) c.project_frame->reload();
}

}  // namespace

// A "repo" that is not an object, such as a text, counts as absent: the form is hidden and the Add
// button shown. The fields are emptied in that case, so nothing stays from the project shown
// before.
void fill_repository(Configurator& c, const ordered_json& document) {
    const ordered_json* repo = nullptr;
    if (document.is_object()) {
        auto it = document.find("repo");
        if (it != document.end() && it->is_object()) repo = &*it;
    }
    c.app.set_visible(SOURCE_PANEL_PATH + "/Repository Label", true);
    c.app.set_visible(REPO_FORM_PATH, repo != nullptr);
    c.app.set_visible(SOURCE_PANEL_PATH + "/Add Repository Button", repo == nullptr);
    for (const auto& [suffix, key] : REPO_FIELDS)
        set_field_text(c.app, REPO_FORM_PATH + suffix, repo ? config_value_text(*repo, key) : std::string());
}

// The state and the field are both overwritten even when the document names no path, so the
// previous project's path does not linger.
void fill_source_path(Configurator& c, const ordered_json& document) {
    std::string source_path;
    if (document.is_object()) {
        auto build = document.find("build");
        if (build != document.end()) source_path = config_value_text(*build, "source_path");
    }
    c.project.source_path = source_path;
    set_field_text(c.app, SOURCE_PATH_FIELD_PATH, source_path);
}

void install_source_panel(const std::shared_ptr<Configurator>& c) {
    for (const auto& [suffix, key] : REPO_FIELDS) {
        // A JSON pointer into the configuration: the key "url" gives "/repo/url".
        const std::string pointer = std::string("/repo/") + key;
        c->app.on_input(REPO_FORM_PATH + suffix,
                        [c, pointer](const std::string& text) { record_config_edit(c, pointer, text); });
    }
    c->app.on_click(SOURCE_PANEL_PATH + "/Add Repository Button", [c] { add_repository(*c); });
    c->app.on_input(SOURCE_PATH_FIELD_PATH, [c](const std::string& text) { edit_source_path(c, text); });
}

}  // namespace Quillmark
