// Project families.
#include "studio/app/families.h"

#include <filesystem>

#include "studio/app/add_dialogs.h"
#include "studio/app/field_checks.h"
#include "studio/app/field_edits.h"
#include "studio/app/list_ids.h"
#include "studio/app/open_configs.h"
#include "studio/app/project_loader.h"
#include "studio/app/project_paths.h"
#include "studio/app/text_view.h"
#include "studio/config/asset_paths.h"
#include "studio/config/config_readers.h"
#include "studio/config/project_families.h"
#include "studio/config/text_helpers.h"

namespace Quillmark {
namespace {

namespace fs = std::filesystem;

// Adds projects to a site or a family, switches between a family's members and turns a standalone
// project into a family. The member list in c.current decides which of these applies, and its
// order gives the indexes used by the family bar and the editor. The Add Project dialog serves
// both kinds of new project; the parent slug stored when it opens tells create_project which one
// to make. Switching and promoting pass through confirm_leave_config, then save pending edits
// before files or fields are replaced. Changes to the member list reach the tabs and the bar
// before the editor loads a member.
const std::string PROJECT_BODY = ADD_PROJECT_DIALOG + "/Body";
const std::string NAME_EDITOR = PROJECT_BODY + "/Name Editor";
const std::string SLUG_EDITOR = PROJECT_BODY + "/Slug Editor";
const std::string TAGLINE_EDITOR = PROJECT_BODY + "/Tagline Editor";
const std::string FAMILY_LABEL_EDITOR = PROJECT_BODY + "/Family Label Editor";
const std::string PROMOTE_BODY = PROMOTE_DIALOG + "/Body";
const std::string LEAVE = "Leaving this configuration will discard them.";

}  // namespace

struct AddProjectState {
    // While false, the slug follows the name as it is typed. Text typed in the slug editor sets
    // it, and emptying that editor lets the slug follow again.
    bool slug_edited = false;
    std::string parent_slug;  // empty: a project of its own, not a family member
};

namespace {

AddProjectState& add_project_of(Configurator& c) { return c.states.get<AddProjectState>(); }

// The lead counts as a member, so a family has at least two. A project with an empty list is
// neither a family nor standalone, which lets confirm_promote take members.front() once
// is_standalone has passed.
bool is_family(const Configurator& c) { return c.current.kind == ConfigKind::Project && c.current.members.size() > 1; }
bool is_standalone(const Configurator& c) {
    return c.current.kind == ConfigKind::Project && c.current.members.size() == 1;
}

// The site configuration above a project, or empty when there is none.
std::string site_config_above(const std::string& config_path) {
    const fs::path site =
        fs::path(find_site_dir_above(fs::path(config_path).parent_path().string())) / ".quillmark-site";
    // With an error code, a failed lookup does not throw: it reads as "no site", and callers show
    // their message on the empty result.
    std::error_code ec;
    return fs::exists(site, ec) ? site.string() : std::string();
}

// A member shown from the start of the frame, once anything unsaved is settled: the edits typed so far
// are written before the load replaces the fields.
void show_member(const std::shared_ptr<Configurator>& c, std::uint64_t index) {
    // The callback may outlive this call, so it holds a weak pointer and a question still open
    // does not keep the Configurator alive. The index is captured by value, but the member list is
    // read when the callback runs.
    std::weak_ptr<Configurator> weak = c;
    confirm_leave_config(c, LEAVE, [weak, index] {
        auto self = weak.lock();
        if (!self) return;
        save_pending_edits(*self);
        activate_panel_tab(self->app, *self->project_frame, "Project Tab");
        set_view(self->app, *self->project_frame, "editor");
        load_project_editor(self, self->current, index);
    });
}

void open_add_project_dialog(Configurator& c, const std::string& parent_slug, const std::string& family_name) {
    // Both fields are replaced at once, so a slug edited in an earlier use of the dialog does not
    // stop the new one from following the name, and no old parent remains.
    add_project_of(c) = AddProjectState{false, parent_slug};
    for (const std::string& editor : {NAME_EDITOR, SLUG_EDITOR, TAGLINE_EDITOR, FAMILY_LABEL_EDITOR})
        set_field_text(c.app, editor, "");
    c.app.set_text_override(ADD_PROJECT_DIALOG + "/Titlebar/Title",
                            parent_slug.empty() ? "New Project" : "New Project in " + family_name);
    c.app.set_visible(FAMILY_LABEL_EDITOR, !parent_slug.empty());
    c.app.set_visible(ADD_PROJECT_DIALOG, true);
}

void open_add_member_dialog(Configurator& c) {
    if (!is_family(c)) return;
    ordered_json lead;
    const ConfigRead read = read_config_file(c.current.path, lead, nullptr);
    // These three outcomes keep what the read left in lead; any other puts an empty object there,
    // so the lookups below find no slug and the dialog is not opened.
    if (read != ConfigRead::Ok && read != ConfigRead::FormatRefused && read != ConfigRead::NotObject)
        lead = ordered_json::object();
    const std::string slug = config_value_text(lead, "slug");
    if (slug.empty()) {
        show_message(c.message, "Couldn't Add Project", "The family's lead config has no slug.");
        return;
    }
    // A lead without a name is shown by its slug in the dialog's title.
    const std::string name = config_value_text(lead, "name");
    open_add_project_dialog(c, slug, name.empty() ? slug : name);
}

void create_project(const std::shared_ptr<Configurator>& c) {
    if (c->current.path.empty()) return;
    NewProjectRequest request;
    request.name = trim_blanks(c->app.value(NAME_EDITOR));
    request.slug = trim_blanks(c->app.value(SLUG_EDITOR));
    request.tagline = trim_blanks(c->app.value(TAGLINE_EDITOR));
    if (required_field_missing(c->message, "Couldn't Add Project", {{request.name, "name"}, {request.slug, "slug"}}))
        return;
    // The stored parent slug picks the branch: a member needs the site file found above the open
    // family, while a project of its own is added to the site that is open now.
    const bool member = !add_project_of(*c).parent_slug.empty();
    std::string site;
    if (member) {
        request.parent_slug = add_project_of(*c).parent_slug;
        request.family_label = trim_blanks(c->app.value(FAMILY_LABEL_EDITOR));
        site = site_config_above(c->current.path);
        if (site.empty()) {
            show_message(c->message, "Couldn't Add Project", "No .quillmark-site found above this project.");
            return;
        }
    } else {
        if (c->current.kind != ConfigKind::Site) return;
        site = c->current.path;
    }
    std::string created;
    // created is filled by the lambda during this call and is read only after success; on failure
    // nothing in memory has changed.
    if (!submit_add_dialog(*c, ADD_PROJECT_DIALOG, "Project", member ? nullptr : c->site_frame.get(),
                           [&](std::string* error) { return add_project_to_site(site, request, &created, error); }))
        return;
    // A project of its own opens as another configuration, while a member joins the family already
    // open.
    if (!member) {
        open_config(c, created);
        return;
    }
    ConfigMember added;
    added.config_path = fs::path(created).lexically_normal().string();
    added.label = request.family_label.empty() ? request.name : request.family_label;
    added.tagline = request.tagline;
    // The member joins the list before the tab and bar are refreshed and before its index is
    // taken: a family of 3 gets the new one at index 3. As show_member asks about unsaved changes
    // only after this, the new tab is there even if the user stays on the current member.
    c->current.members.push_back(added);
    sync_config_tab(*c);
    fill_family_bar(*c, c->current);
    show_member(c, c->current.members.size() - 1);
}

void on_family_tab_intent(const std::shared_ptr<Configurator>& c, const std::string& id, const std::string& action) {
    std::size_t i = 0;
    if (action != "activate" || !list_entry_index(id, "member-", i)) return;
    // An index past the list is ignored, and so is the member already showing, which would
    // otherwise be loaded again for nothing.
    if (i >= c->current.members.size() || i == c->project.member_index) return;
    show_member(c, i);
}

void open_promote_dialog(Configurator& c) {
    if (!is_standalone(c)) return;
    c.app.set_text_override(
        PROMOTE_BODY + "/Message",
        "\"" + c.current.name +
            "\" becomes a project family: a family overview keeps its name and slug, and this project "
            "becomes the family's first member under a new slug (its pages move under the family's).");
    // Both fields start empty; confirm_promote does nothing until a slug is typed, while the label
    // may stay empty.
    set_field_text(c.app, PROMOTE_BODY + "/Slug Editor", "");
    set_field_text(c.app, PROMOTE_BODY + "/Label Editor", "");
    c.app.set_visible(PROMOTE_DIALOG, true);
}

void finish_promote(const std::shared_ptr<Configurator>& c, const std::string& site, const std::string& project,
                    const std::string& new_slug, const std::string& label) {
    // The typed edits go to the file first, because the promotion works from files and the load at
    // the end replaces the fields. If the promotion fails, they stay saved, the dialog stays open
    // and the open configuration's record is unchanged.
    save_pending_edits(*c);
    std::string overview, member, error;
    if (!promote_to_family(site, project, new_slug, label, &overview, &member, &error)) {
        show_message(c->message, "Couldn't Promote", error);
        return;
    }
    c->app.set_visible(PROMOTE_DIALOG, false);
    const std::string site_folder = fs::path(site).parent_path().string();
    // Both identities are read back after the promotion, so the names, labels and logos shown are
    // those now in the two files.
    const ProjectIdentity o = read_project_identity(site_folder, overview);
    const ProjectIdentity m = read_project_identity(site_folder, member);
    // The overview comes first, so index 0 in the load below shows it. The list now has two
    // members, which makes is_family true and is_standalone false.
    std::vector<ConfigMember> members = {
        {o.config_path, "Overview", true, resolve_site_asset(site_folder, o.logo), o.tagline},
        {m.config_path, m.family_label.empty() ? m.name : m.family_label, false,
         resolve_site_asset(site_folder, m.logo), m.tagline},
    };
    // A reference, so the assignments change the open record in place. Its id is left as it was,
    // which is how the loop below finds the matching entry.
    OpenConfig& current = c->current;
    current.path = normalized_config_path(o.config_path);
    current.name = o.name;
    current.members = std::move(members);
    // Taken after the new list is in place, since the logo is worked out from the members.
    current.logo = active_member_logo(current.members);
    // open_configs holds its own records beside c.current; without this copy, the entry with this
    // id would keep the old path and the single member. The tabs are refreshed only afterwards.
    for (OpenConfig& open : c->open_configs) {
        if (open.id != current.id) continue;
        open.path = current.path;
        open.name = current.name;
        open.members = current.members;
        open.logo = current.logo;
    }
    refresh_open_config_tabs(*c);
    fill_family_bar(*c, current);
    activate_panel_tab(c->app, *c->project_frame, "Project Tab");
    set_view(c->app, *c->project_frame, "editor");
    load_project_editor(c, current, 0);
}

void confirm_promote(const std::shared_ptr<Configurator>& c) {
    if (!is_standalone(*c)) return;
    const std::string new_slug = trim_blanks(c->app.value(PROMOTE_BODY + "/Slug Editor"));
    const std::string label = trim_blanks(c->app.value(PROMOTE_BODY + "/Label Editor"));
    // An empty slug leaves the dialog open without a message; an empty label is allowed, as
    // finish_promote falls back to the member's name.
    if (new_slug.empty()) return;
    const std::string project = c->current.members.front().config_path;
    const std::string site = site_config_above(project);
    if (site.empty()) {
        show_message(c->message, "Couldn't Promote", "No .quillmark-site found above this project.");
        return;
    }
    std::weak_ptr<Configurator> weak = c;
    // The paths and texts are captured by value, as the locals may be gone when the answer comes.
    // The dialog's fields are not read again, so the promotion uses what they held when the button
    // was pressed.
    confirm_leave_config(c, LEAVE, [weak, site, project, new_slug, label] {
        if (auto self = weak.lock()) finish_promote(self, site, project, new_slug, label);
    });
}

}  // namespace

void install_family_tabs(const std::shared_ptr<Configurator>& c) {
    c->app.on_intent("familyTabs", [c](const std::string&, const std::string& id, const std::string& action) {
        on_family_tab_intent(c, id, action);
    });
}

void install_family_dialogs(const std::shared_ptr<Configurator>& c) {
    Lumora::VApp& app = c->app;
    app.on_input(NAME_EDITOR, [c](const std::string& text) {
        if (!add_project_of(*c).slug_edited) set_field_text(c->app, SLUG_EDITOR, slugify(text));
    });
    // Tests the text rather than setting true outright: clearing the slug counts as not edited, so
    // the next change to the name fills it again.
    app.on_input(SLUG_EDITOR, [c](const std::string& text) { add_project_of(*c).slug_edited = !text.empty(); });
    for (const std::string& button :
         {ADD_PROJECT_DIALOG + "/Titlebar/Exit Button", PROJECT_BODY + "/Actions/Cancel Button"})
        app.on_click(button, [&app] { app.set_visible(ADD_PROJECT_DIALOG, false); });
    app.on_click(PROJECT_BODY + "/Actions/Create Button", [c] { create_project(c); });
    app.on_click(SITE_FRAME_PATH + "/Editor Panel/Panels/Projects Panel/Add Project Button", [c] {
        // The empty parent slug asks for a project of its own. The kind is tested here and again
        // in create_project, which takes the site from whatever is open at that moment.
        if (c->current.kind == ConfigKind::Site && !c->current.path.empty()) open_add_project_dialog(*c, "", "");
    });
    app.on_click(FAMILY_BAR_PATH + "/Add Member Button", [c] { open_add_member_dialog(*c); });
    app.on_click(PROJECT_PANEL_PATH + "/Promote Button", [c] { open_promote_dialog(*c); });
    for (const std::string& button :
         {PROMOTE_DIALOG + "/Titlebar/Exit Button", PROMOTE_BODY + "/Actions/Cancel Button"})
        app.on_click(button, [&app] { app.set_visible(PROMOTE_DIALOG, false); });
    app.on_click(PROMOTE_BODY + "/Actions/Promote Button", [c] { confirm_promote(c); });
}

}  // namespace Quillmark
