// Policies panel.
#include "studio/app/policies_panel.h"

#include <filesystem>

#include "common/files.h"
#include "studio/app/add_dialogs.h"
#include "studio/app/field_checks.h"
#include "studio/app/field_edits.h"
#include "studio/app/item_selector.h"
#include "studio/app/panel_editor.h"
#include "studio/app/selected_items.h"
#include "studio/app/selection_records.h"
#include "studio/app/site_paths.h"
#include "studio/config/asset_paths.h"
#include "studio/config/list_additions.h"
#include "studio/config/removals.h"
#include "studio/config/site_projects.h"
#include "studio/config/text_helpers.h"

namespace Quillmark {
namespace {

// The name its unsaved-text guard is registered and found by.
const char* const POLICY_EDITOR_NAME = "Policies editor";

namespace fs = std::filesystem;

const std::string COMBO = POLICIES_PANEL_PATH + "/Selector Row/Item Combo";
const std::string REMOVE = POLICIES_PANEL_PATH + "/Selector Row/Remove Button";
const std::string META_FORM = POLICIES_PANEL_PATH + "/Meta Form";
const std::string STATUS_BAR = POLICIES_PANEL_PATH + "/File Status Bar";
const std::string EDITOR = POLICIES_PANEL_PATH + "/File Editor";
const std::string BODY = ADD_POLICY_DIALOG + "/Body";
// The Add dialog's field for the file's path; the editor on the Markdown text in the panel is
// EDITOR.
const std::string FILE_EDITOR = BODY + "/File Row/File Editor";

}  // namespace

// Kept in the configurator's states and shared by the panel and its dialog. The selection says
// which policy the fields and edits refer to, and the add flags say which dialog fields the user
// typed. The editor is a shared pointer because the frame's guard holds it as well.
struct PoliciesState {
    SetSelection selection;
    AddSetState add;
    std::shared_ptr<FileEditor> editor = std::make_shared<FileEditor>();
};

namespace {

PoliciesState& state_of(Configurator& c) { return c.states.get<PoliciesState>(); }

// A JSON pointer to a key of the policy shown: index 2 and "title" give "/policies/2/title". It is
// built anew for each edit, so handlers installed once follow the selection.
std::string policy_pointer(Configurator& c, const std::string& key) {
    return "/policies/" + std::to_string(state_of(c).selection.index) + "/" + key;
}

// Shows the policy's file; one that lies outside the site is not opened, and its status says why.
void show_policy_file(Configurator& c, const std::string& reference) {
    FileEditor& editor = *state_of(c).editor;
    const std::optional<std::string> file = config_relative_path(c, reference);
    load_file_into_editor(c.app, editor, file.value_or(""));
    // Written after the load, so nothing the load puts in the status can cover this reason.
    if (!file) c.app.set_text_override(editor.status_path, outside_site_message("The policy file", reference));
}

// The page name, checked as it is typed and refused again by Create; it follows the name, and the file
// follows it, until each is typed itself.
const FieldRow SLUG_ROW = {.field = BODY + "/Slug Editor",
                           .check =
                               [](const std::string& text) {
                                   // An empty page name passes here, so a blank field shows no
                                   // complaint; create_policy refuses it separately as a missing
                                   // required field.
                                   const std::string slug = trim_blanks(text);
                                   return slug.empty() || is_valid_slug(slug) ? "" : SLUG_REASON;
                               },
                           .reason = BODY + "/Slug Reason",
                           .kept =
                               [](const std::shared_ptr<Configurator>& c, const std::string& text) {
                                   // Clearing the field drops the flag, so the next change of the
                                   // name fills the page name again.
                                   state_of(*c).add.slug_edited = !text.empty();
                                   // The file follows only a page name that can be used: never to a refused one.
                                   if (state_of(*c).add.file_edited || !SLUG_ROW.check(text).empty()) return;
                                   const std::string slug = trim_blanks(text);
                                   // For example "terms" gives "policies/terms.md", and an emptied
                                   // page name empties the file too.
                                   set_field_text(c->app, FILE_EDITOR, text.empty() ? "" : "policies/" + slug + ".md");
                               }};

// Carries the typed name on to the page name and from there to the file. A page name typed by the
// user stops both steps; a file typed by the user stops only the second.
void name_input(const std::shared_ptr<Configurator>& c, const std::string& text) {
    if (state_of(*c).add.slug_edited) return;
    const std::string slug = slugify(text);
    set_field_text(c->app, SLUG_ROW.field, slug);
    // Marked again right after the derived text goes in, so that the reason shown belongs to the
    // new page name and not to the one before.
    mark_checked_field(c->app, SLUG_ROW);
    if (!state_of(*c).add.file_edited)
        set_field_text(c->app, FILE_EDITOR, slug.empty() ? "" : "policies/" + slug + ".md");
}

// One table serves both the clearing at each opening and the handlers set at install, so a text
// field added to the dialog belongs here.
const FieldTable DIALOG_FIELDS = {
    {.field = BODY + "/Name Editor", .kept = name_input},
    SLUG_ROW,
    {.field = BODY + "/Title Editor"},
    {.field = FILE_EDITOR,
     .kept = [](const std::shared_ptr<Configurator>& c,
                const std::string& text) { state_of(*c).add.file_edited = !text.empty(); }},
};

void open_add_policy_dialog(Configurator& c) {
    if (c.current.kind != ConfigKind::Site || c.current.path.empty()) return;
    // Fresh flags let the page name and file follow the name again, whatever was typed in the
    // dialog last time.
    state_of(c).add = AddSetState{};
    load_field_table(c, DIALOG_FIELDS, ordered_json::object());  // the dialog opens empty
    // The checkbox is not in the field table, so it needs its own reset; a footer link is offered
    // by default.
    c.app.set_checked(BODY + "/Footer Row/Footer Checkbox", true);
    c.app.set_visible(ADD_POLICY_DIALOG, true);
}

// Gathers the entry from the dialog and refuses it before submit_add_dialog if a required field is
// empty, the page name breaks the rule or the file leads out of the site. Until then neither the
// configuration nor the disk is touched.
void create_policy(Configurator& c) {
    if (c.edits.path.empty()) return;
    Lumora::VApp& app = c.app;
    PolicyEntry entry;
    entry.name = trim_blanks(app.value(BODY + "/Name Editor"));
    entry.slug = trim_blanks(app.value(BODY + "/Slug Editor"));
    if (required_field_missing(c.message, "Couldn't Add Policy", {{entry.name, "name"}, {entry.slug, "page name"}}))
        return;
    // The slug names the page the build writes and its footer link: the rule of project slugs.
    if (!SLUG_ROW.check(entry.slug).empty()) {
        show_message(
            c.message, "Couldn't Add Policy",
            "The page name must be lowercase letters and digits in dash-separated runs (like \"privacy-policy\").");
        return;
    }
    entry.title = trim_blanks(app.value(BODY + "/Title Editor"));
    if (entry.title.empty()) {
        // The site title comes from the form, so one that is typed but not yet saved counts. Name
        // "Privacy" and site title "Garden Notes" give "Privacy - Garden Notes"; without a site
        // title the name stands alone.
        const std::string site_title = trim_blanks(app.value(SITE_FORM_PATH + "/Title Field"));
        entry.title = site_title.empty() ? entry.name : entry.name + " - " + site_title;
    }
    entry.file = trim_blanks(app.value(FILE_EDITOR));
    if (entry.file.empty()) entry.file = "policies/" + entry.slug + ".md";
    // Only the resolved path is used to create the file; the entry keeps the reference as typed or
    // derived.
    const std::optional<std::string> file = config_relative_path(c, entry.file);
    if (!file) {
        show_message(c.message, "Couldn't Add Policy", outside_site_message("The policy file", entry.file));
        return;
    }
    entry.add_footer_link = app.is_checked(BODY + "/Footer Row/Footer Checkbox");
    // The callback refers to locals of this function, so it must run before submit_add_dialog
    // returns.
    submit_add_dialog(c, ADD_POLICY_DIALOG, "Policy", c.site_frame.get(), [&](std::string* error) {
        // The configuration comes first: if it refuses the policy, no Markdown file is left
        // behind.
        if (!add_policy(c.edits.path, entry, error)) return false;
        std::error_code ec;
        // Looks at the entry itself without following links, so a dangling link counts as existing
        // and no start text is written.
        if (!file->empty() && !fs::exists(fs::symlink_status(*file, ec))) {
            fs::create_directories(fs::path(*file).parent_path(), ec);
            create_file_through_link(*file,
                                     "# " + entry.name + "\n");  // never over an existing file; a failure is left quiet
        }
        // The count is still that of the last load, so with two policies shown the index becomes
        // 2, the place after them, and the reload can select the new one.
        state_of(c).selection.index = state_of(c).selection.count;
        return true;
    });
}

// Asks before removing the shown policy. The configuration is read here only to word the question:
// it mentions the footer link if one points to the policy's page.
void remove_shown_policy(const std::shared_ptr<Configurator>& c) {
    const SetSelection& selection = state_of(*c).selection;
    if (c->edits.path.empty() || selection.count == 0) return;
    std::string label = trim_blanks(c->app.value(META_FORM + "/Name Field"));
    if (label.empty()) label = "this policy";
    bool footer = false;
    ordered_json root;
    const ConfigRead read = read_config_file(c->edits.path, root, nullptr);
    // A configuration refused for its format is still searched for the link; after any other
    // failure the question just leaves the link out.
    if (read == ConfigRead::Ok || read == ConfigRead::FormatRefused) {
        auto policies = root.find("policies");
        // The file may hold fewer policies than the panel last loaded, so the index is checked
        // against what was just read.
        if (policies != root.end() && policies->is_array() && policies->size() > selection.index) {
            const std::string slug = config_value_text((*policies)[selection.index], "slug");
            auto links = root.find("footer_links");
            // Only an exact reference counts: page name "terms" matches "/terms.html". Entries of
            // another shape are passed over before their "href" is read.
            if (!slug.empty() && links != root.end() && links->is_array())
                for (const ordered_json& link : *links)
                    if (link.is_object() && link.contains("href") && link["href"].is_string() &&
                        link["href"].get<std::string>() == "/" + slug + ".html")
                        footer = true;
        }
    }
    // A weak pointer, so an unanswered question does not keep the configurator alive.
    std::weak_ptr<Configurator> weak = c;
    show_confirm(c->confirm, "Remove Policy",
                 "Remove policy '" + label + "' from this site?" +
                     (footer ? " Its footer link goes too; the Markdown file stays on disk."
                             : " The Markdown file stays on disk."),
                 "Remove", [weak] {
                     auto self = weak.lock();
                     if (!self) return;
                     // Edits are recorded by position, so they must be written before the list
                     // shifts. Otherwise an edit for "/policies/1/name" would land on the policy
                     // that moves up into place 1.
                     save_pending_edits(*self);
                     SetSelection& selection = state_of(*self).selection;
                     if (!remove_policy(self->edits.path, selection.index)) return;
                     // Moves to the policy before the removed one: index 2 becomes 1. At index 0
                     // it stays, and the next policy, if there is one, takes that place.
                     if (selection.index > 0) --selection.index;
                     if (self->site_frame->reload) self->site_frame->reload();
                 });
}

}  // namespace

std::optional<std::string> config_relative_path(const Configurator& c, const std::string& reference) {
    if (c.edits.path.empty()) return std::string();
    return site_path_inside(open_config_folder(c), reference);
}

void load_policies(Configurator& c, const ordered_json& site) {
    // Static because the entry returned by the selector is kept by reference and may refer to this
    // list, which must therefore outlive the call.
    static const ordered_json NO_POLICIES = ordered_json::array();
    auto found = site.find("policies");
    const ordered_json& shown =
        fill_item_selector(c.app, state_of(c).selection, c.edits.path, found != site.end() ? *found : NO_POLICIES,
                           {COMBO, {META_FORM, STATUS_BAR, EDITOR, REMOVE}, "name", "Policy"});
    // Read only after the selector was filled, which sets the count. With no policies the fields
    // become empty and the editor is loaded with no file, so nothing of an earlier policy remains.
    const bool any = state_of(c).selection.count != 0;
    c.app.set_visible(POLICIES_PANEL_PATH + "/Empty State", !any);
    set_field_text(c.app, META_FORM + "/Name Field", config_value_text(shown, "name"));
    set_field_text(c.app, META_FORM + "/Title Field", config_value_text(shown, "title"));
    set_field_text(c.app, META_FORM + "/File Field", config_value_text(shown, "file"));
    if (any)
        show_policy_file(c, config_value_text(shown, "file"));
    else
        load_file_into_editor(c.app, *state_of(c).editor, "");
}

std::uint64_t shown_policy(Configurator& c) { return state_of(c).selection.index; }

void install_policies_panel(const std::shared_ptr<Configurator>& c) {
    Lumora::VApp& app = c->app;
    wire_panel_editor(app, *c->site_frame, state_of(*c).editor, STATUS_BAR, EDITOR, "Policy file not found",
                      POLICY_EDITOR_NAME);

    app.on_select(COMBO, [c](const std::string& value) {
        SetSelection& selection = state_of(*c).selection;
        // The guard name must be the one given to wire_panel_editor above, since the guard is
        // found by it.
        choose_selected_item(c, selection.index, selection.count, COMBO, c->site_frame, POLICY_EDITOR_NAME, "policies",
                             value);
    });
    app.on_input(META_FORM + "/Name Field",
                 [c](const std::string& text) { record_config_edit(c, policy_pointer(*c, "name"), text); });
    app.on_input(META_FORM + "/Title Field",
                 [c](const std::string& text) { record_config_edit(c, policy_pointer(*c, "title"), text); });
    // Each change is recorded and also switches the editor to the file named so far, so the status
    // follows the path as it is typed.
    app.on_input(META_FORM + "/File Field", [c](const std::string& text) {
        record_config_edit(c, policy_pointer(*c, "file"), text);
        show_policy_file(*c, text);
    });
    app.on_click(POLICIES_PANEL_PATH + "/Selector Row/Add Button", [c] { open_add_policy_dialog(*c); });
    app.on_click(REMOVE, [c] { remove_shown_policy(c); });

    app.set_visible(ADD_POLICY_DIALOG, false);
    install_field_table(c, DIALOG_FIELDS);
    app.on_click(BODY + "/File Row/Browse Button", [c] {
        if (c->edits.path.empty()) return;
        // The folder is taken when the dialog opens and passed on with the answer, so the pick is
        // judged against the site it was started for.
        const std::string base = open_config_folder(*c);
        std::error_code ec;
        const std::string start =
            fs::is_directory(fs::path(base) / "policies", ec) ? (fs::path(base) / "policies").string() : base;
        std::weak_ptr<Configurator> weak = c;
        c->app.pick_file(Lumora::PickRequest{"file", "Select a policy Markdown file",
                                             "Markdown (*.md *.markdown);;All Files (*)", start, false},
                         [weak, base](const std::string& picked) {
                             if (auto self = weak.lock())
                                 apply_picked_file(self->app, state_of(*self).add.file_edited, FILE_EDITOR, base,
                                                   picked);
                         });
    });
    // Closing only hides the dialog; the texts left in it are cleared at the next opening.
    for (const char* button : {"/Titlebar/Exit Button", "/Body/Actions/Cancel Button"})
        app.on_click(ADD_POLICY_DIALOG + button, [&app] { app.set_visible(ADD_POLICY_DIALOG, false); });
    app.on_click(BODY + "/Actions/Create Button", [c] { create_policy(*c); });
}

}  // namespace Quillmark
