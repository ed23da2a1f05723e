// README and License panels.
#include "studio/app/readme_license_panels.h"

#include <filesystem>

#include "common/files.h"
#include "common/paths.h"
#include "studio/app/field_edits.h"
#include "studio/app/panel_editor.h"
#include "studio/app/project_paths.h"
#include "studio/config/text_helpers.h"

namespace Quillmark {
namespace {

namespace fs = std::filesystem;

}  // namespace

// Keeps the README and license panels in step with the file names in the build manifest, showing
// each file in an editor or offering to create it. Both panels run through the same methods, told
// apart by a FilePanel record. A name is resolved to a path and checked against the source root
// before it is opened or created. The Create row depends on whether the editor has a file loaded,
// so it is updated after the load.
struct ReadmeLicenseState {
    std::shared_ptr<FileEditor> readme = std::make_shared<FileEditor>();
    std::shared_ptr<FileEditor> license = std::make_shared<FileEditor>();
};

namespace {

// What tells the two panels apart.
struct FilePanel {
    // A pointer to member, so one constant record can pick its editor out of any configurator's
    // state.
    std::shared_ptr<FileEditor> ReadmeLicenseState::*editor;
    std::string panel_path;
    std::string field_path;
    // The last segment doubles as the key looked up in the "build" object.
    std::string pointer;
    std::string default_name;
};

const FilePanel README_PANEL{&ReadmeLicenseState::readme, README_PANEL_PATH, README_PATH_FIELD_PATH, "/build/readme",
                             "README.md"};
const FilePanel LICENSE_PANEL{&ReadmeLicenseState::license, LICENSE_PANEL_PATH, LICENSE_PATH_FIELD_PATH,
                              "/build/license", "LICENSE"};

FileEditor& editor_of(Configurator& c, const FilePanel& panel) {
    return *(c.states.get<ReadmeLicenseState>().*panel.editor);
}

void wire_editor(const std::shared_ptr<Configurator>& c, const FilePanel& panel, const std::string& prefix,
                 const std::string& missing_text, const std::string& guard_name) {
    wire_panel_editor(c->app, *c->project_frame, c->states.get<ReadmeLicenseState>().*panel.editor,
                      panel.panel_path + "/" + prefix + " Status Bar", panel.panel_path + "/" + prefix + " Editor",
                      missing_text, guard_name);
}

// The name in the path field, and whether a file of that name may be made in the source root.
std::string create_name(Configurator& c, const FilePanel& panel) {
    // A blank or all-blank field stands for the panel's default name, so the Create row can offer
    // "README.md" before anything is typed.
    const std::string name = trim_blanks(c.app.value(panel.field_path));
    return name.empty() ? panel.default_name : name;
}

void update_create_row(Configurator& c, const FilePanel& panel) {
    const std::string row = panel.panel_path + "/Create Row";
    const std::string name = create_name(c, panel);
    // The row shows only when no file is loaded, both a source path and an open configuration
    // exist, and the name stays inside the source root. "docs/README.md" can qualify, while
    // "../README.md" leads out of the root.
    const bool creatable = !editor_of(c, panel).loaded && !c.project.source_path.empty() && !c.edits.path.empty() &&
                           inside_source_root(c, resolve_project_file(c.project, open_config_folder(c), name));
    c.app.set_visible(row, creatable);
    if (creatable) c.app.set_text_override(row + "/Create Button/Label", "Create " + name);
}

void edit_path(const std::shared_ptr<Configurator>& c, const FilePanel& panel, const std::string& text) {
    record_source_edit(c, panel.pointer, text);
    if (c->edits.path.empty()) return;
    // The load comes before the row's update, which reads the editor's loaded flag.
    load_project_file(*c, editor_of(*c, panel), text);
    update_create_row(*c, panel);
}

void create_named_file(const std::shared_ptr<Configurator>& shared, const FilePanel& panel) {
    Configurator& c = *shared;
    FileEditor& editor = editor_of(c, panel);
    if (c.edits.path.empty() || editor.loaded || c.project.source_path.empty()) return;
    std::string name = trim_blanks(c.app.value(panel.field_path));
    const std::string p =
        resolve_project_file(c.project, open_config_folder(c), name.empty() ? panel.default_name : name);
    if (!inside_source_root(c, p)) return;  // never made outside the source root
    // The default name is recorded only after the root check has passed, so a refused path changes
    // neither the manifest nor the field. Afterwards both name the file being made.
    if (name.empty()) {
        name = panel.default_name;
        record_source_edit(shared, panel.pointer, name);
        set_field_text(c.app, panel.field_path, name);
    }
    std::error_code ec;
    // Looks at the link itself, so even a dangling link counts as something already there and
    // nothing is created over it.
    if (!fs::exists(fs::symlink_status(p, ec))) {
        fs::create_directories(fs::path(p).parent_path(), ec);
        create_file_through_link(fs::path(p), "");  // never over something that is there
    }
    // Runs for a file that already existed as well, which is then simply opened.
    load_file_into_editor(c.app, editor, p);
    update_create_row(c, panel);
}

}  // namespace

std::string resolve_project_file(const ProjectState& project, const std::string& config_folder,
                                 const std::string& name) {
    fs::path p(name);
    // With the configuration in "/p/demo", the source path "../src" and the name "README.md", this
    // step gives "../src/README.md". The next puts the folder in front and normalises it to
    // "/p/src/README.md". An absolute source path makes the second step unnecessary.
    if (!p.is_absolute() && !project.source_path.empty()) p = fs::path(project.source_path) / p;
    if (!p.is_absolute()) p = fs::path(config_folder) / p;
    return p.lexically_normal().string();
}

std::string project_source_root(const std::string& config_folder, const std::string& source_path) {
    // An absolute source path replaces the configuration folder altogether, as joining paths does.
    return (fs::path(config_folder) / source_path).lexically_normal().string();
}

bool inside_source_root(const Configurator& c, const std::string& resolved) {
    const std::string root = project_source_root(open_config_folder(c), c.project.source_path);
    return confine_real_path(root, resolved).has_value();
}

void load_project_file(Configurator& c, FileEditor& editor, const std::string& name) {
    if (name.empty() || c.edits.path.empty()) {
        load_file_into_editor(c.app, editor, "");
        return;
    }
    const std::string resolved = resolve_project_file(c.project, open_config_folder(c), name);
    if (inside_source_root(c, resolved)) {
        load_file_into_editor(c.app, editor, resolved);
        return;
    }
    // The editor is emptied first and the status written second, so the refusal is the last text
    // set there.
    load_file_into_editor(c.app, editor, "");
    c.app.set_text_override(editor.status_path, "Not opened: " + name + " lies outside the project's source root");
}

void fill_readme_license(Configurator& c, const ordered_json& build) {
    for (const FilePanel* panel : {&README_PANEL, &LICENSE_PANEL}) {
        // For "/build/readme" the last slash is at position 6, so the key is "readme".
        const std::string name = config_value_text(build, panel->pointer.substr(panel->pointer.rfind('/') + 1));
        set_field_text(c.app, panel->field_path, name);
        load_project_file(c, editor_of(c, *panel), name);
        update_create_row(c, *panel);
    }
}

// Only the editors are reloaded here; the Create rows have their own update methods.
void reload_readme_license_files(Configurator& c) {
    for (const FilePanel* panel : {&README_PANEL, &LICENSE_PANEL})
        load_project_file(c, editor_of(c, *panel), c.app.value(panel->field_path));
}

void update_readme_create_row(Configurator& c) { update_create_row(c, README_PANEL); }
void update_license_create_row(Configurator& c) { update_create_row(c, LICENSE_PANEL); }

void install_readme_license_panels(const std::shared_ptr<Configurator>& c) {
    wire_editor(c, README_PANEL, "Readme", "README not found", "README editor");
    wire_editor(c, LICENSE_PANEL, "License", "License file not found", "License editor");
    // The handlers keep these pointers, which stay valid because both records are constants at
    // namespace scope.
    for (const FilePanel* panel : {&README_PANEL, &LICENSE_PANEL}) {
        // Hidden until a load has found out whether there is a file to create.
        c->app.set_visible(panel->panel_path + "/Create Row", false);
        c->app.on_input(panel->field_path, [c, panel](const std::string& text) { edit_path(c, *panel, text); });
        c->app.on_click(panel->panel_path + "/Create Row/Create Button", [c, panel] { create_named_file(c, *panel); });
    }
}

}  // namespace Quillmark
