// Home sections.
#include "studio/app/home_sections_panel.h"

#include <algorithm>
#include <filesystem>
#include <map>

#include "studio/app/add_dialogs.h"
#include "studio/app/field_edits.h"
#include "studio/app/item_selector.h"
#include "studio/app/panel_editor.h"
#include "studio/app/picked_icons.h"
#include "studio/app/site_paths.h"
#include "studio/config/asset_paths.h"
#include "studio/config/config_edit.h"
#include "studio/config/home_sections.h"
#include "studio/config/text_helpers.h"

namespace Quillmark {
namespace {

namespace fs = std::filesystem;

// Loading turns the site's home.sections array into list entries whose ids carry the array
// position, and records beside them what each id stands for. A click comes back as an id and an
// action: the position is read out of the id, pending field edits are saved, the JSON file is
// changed and the site frame is asked to reload, because a position holds only until the array
// changes. The Add Section dialog appends to the same array, and a new custom section opens
// straight in the fragment editor. The handlers share one HomeSectionsState held by the
// configurator.
const std::string ADD_BODY = ADD_SECTION_DIALOG + "/Body";
const std::string ICON_HINT = ADD_BODY + "/Icon Row/Icon Hint";
const std::string EDITOR_GROUP = EDIT_SECTION_DIALOG + "/Body/Editor Group";
const std::string SECTION_EDITOR = "Section content editor";

struct Preset {
    const char* button;
    const char* type;
};
constexpr Preset PRESETS[] = {
    {"/Description Preset", "description"}, {"/Projects Preset", "projects"}, {"/Socials Preset", "socials"}};

struct HomeSectionTarget {
    std::string type;
    std::string label;  // the name the prompts use
    std::string body;   // a custom section's content fragment
    std::string title;  // as the list shows it
};

}  // namespace

struct HomeSectionsState {
    std::map<std::string, HomeSectionTarget> targets;  // what each entry of the last load stands for, by id
    std::shared_ptr<FileEditor> editor = std::make_shared<FileEditor>();
    std::string add_icon;  // the Add Section dialog's icon choice ("/images/..." or empty)
};

namespace {

HomeSectionsState& state_of(Configurator& c) { return c.states.get<HomeSectionsState>(); }

// The id must be in the last load's targets and end in digits: "home-2" means element 2 of
// home.sections. That is the position in the file, not the row on screen, since load_home_sections
// skips elements it can't list but still counts them.
void on_section_intent(const std::shared_ptr<Configurator>& c, const std::string& id, const std::string& action) {
    auto found = state_of(*c).targets.find(id);
    if (c->edits.path.empty() || id.rfind("home-", 0) != 0 || found == state_of(*c).targets.end()) return;
    const std::optional<std::uint64_t> at = option_position(id.substr(5));
    if (!at) return;
    const std::size_t position = static_cast<std::size_t>(*at);
    // A copy, so the label and body stay valid even if the targets map is cleared and filled
    // again.
    const HomeSectionTarget target = found->second;
    if (action == "up" || action == "down") {
        // Pending edits go to the same file as the move, so they are written before the sections
        // are rearranged.
        save_pending_edits(*c);
        if (move_home_section(c->edits.path, position, action == "up" ? -1 : 1) && c->site_frame->reload)
            c->site_frame->reload();
    } else if (action == "remove") {
        const std::string ending = target.type == "custom" ? "' from the home page? Its content fragment stays on disk."
                                                           : "' from the home page? You can add it back later.";
        // The answer comes later, so the callback holds the configurator weakly and does nothing
        // if it is gone by then.
        std::weak_ptr<Configurator> weak = c;
        show_confirm(c->confirm, "Remove Home Section", "Remove '" + target.label + ending, "Remove", [weak, position] {
            auto self = weak.lock();
            if (!self) return;
            save_pending_edits(*self);
            // The file is read afresh once the user has confirmed, after the pending edits are in
            // it. The position is checked against this new array: with three sections left, 2 is
            // erased and 3 returns without writing.
            ordered_json root;
            if (!load_site_with_sections(self->edits.path, root)) return;
            ordered_json& sections = root["home"]["sections"];
            if (position >= sections.size()) return;
            // Only the array element goes; a custom section's fragment file is left alone, as the
            // question promised.
            sections.erase(position);
            if (write_json_file(self->edits.path, root) && self->site_frame->reload) self->site_frame->reload();
        });
    } else if (action == "edit") {
        open_section_editor(*c, target.body, target.title);
    }
}

// Hiding the dialog is handed to ask_about_editor as the step to continue with, so unsaved text
// can hold it back. Without a guard registered under SECTION_EDITOR it hides at once.
void close_edit_dialog(Configurator& c) {
    Lumora::VApp& app = c.app;
    const UnsavedGuard* editor = frame_guard(*c.site_frame, SECTION_EDITOR);
    const auto hide = [&app] { app.set_visible(EDIT_SECTION_DIALOG, false); };
    if (!editor) return hide();
    ask_about_editor(c, *editor, "Closing the editor will discard them.", hide);
}

void open_add_section_dialog(Configurator& c) {
    if (c.current.kind != ConfigKind::Site || c.current.path.empty()) return;
    const std::vector<std::string> present = read_home_section_types(c.current.path);
    bool any = false;
    for (const Preset& preset : PRESETS) {
        // A built-in block is offered only while the file has no section of its type. With
        // description and socials present only the Projects button shows; with all three present
        // the label above the buttons hides too.
        const bool shown = std::find(present.begin(), present.end(), preset.type) == present.end();
        c.app.set_visible(ADD_BODY + preset.button, shown);
        any = any || shown;
    }
    c.app.set_visible(ADD_BODY + "/Presets Label", any);
    // Cancelling merely hides the dialog, so each opening clears the label, the subtext and the
    // icon choice; otherwise the last attempt's icon would end up in the next section.
    set_field_text(c.app, ADD_BODY + "/Label Editor", "");
    set_field_text(c.app, ADD_BODY + "/Subtext Editor", "");
    state_of(c).add_icon.clear();
    c.app.set_text_override(ICON_HINT, "No icon selected.");
    c.app.set_visible(ADD_SECTION_DIALOG, true);
}

// A built-in block needs nothing but its type. If the append fails, the dialog stays open and
// nothing reloads.
void add_preset(Configurator& c, const std::string& type) {
    if (c.edits.path.empty()) return;
    save_pending_edits(c);
    ordered_json section = ordered_json::object();
    section["type"] = type;
    if (!append_home_section(c.edits.path, section)) return;
    c.app.set_visible(ADD_SECTION_DIALOG, false);
    if (c.site_frame->reload) c.site_frame->reload();
}

void create_custom_section(Configurator& c) {
    if (c.edits.path.empty()) return;
    const std::string label = trim_blanks(c.app.value(ADD_BODY + "/Label Editor"));
    // The section's id is made from the label, so a label of blanks alone stops here, before any
    // file is touched.
    if (label.empty()) return;
    const std::string subtext = trim_blanks(c.app.value(ADD_BODY + "/Subtext Editor"));
    std::string body;
    // The fragment comes first and the configuration entry second, so an entry is appended only
    // once there is a body for it to name. The body is declared outside the lambda because the
    // editor needs it after the dialog has been submitted.
    const bool added = submit_add_dialog(c, ADD_SECTION_DIALOG, "Section", c.site_frame.get(), [&](std::string* error) {
        const std::string id = unique_section_id(c.edits.path, slugify(label));
        body = create_section_fragment(open_config_folder(c), id);
        if (body.empty()) {
            *error = "Could not create the section's content file.";
            return false;
        }
        ordered_json section = ordered_json::object();
        section["type"] = "custom";
        section["id"] = id;
        section["label"] = label;
        // The icon and subtext keys are left out when empty rather than written as blank strings.
        if (!state_of(c).add_icon.empty()) section["icon"] = state_of(c).add_icon;
        if (!subtext.empty()) section["subtext"] = subtext;
        section["body"] = body;
        if (append_home_section(c.edits.path, section)) return true;
        *error = "Could not update the site configuration.";
        return false;
    });
    if (added) open_section_editor(c, body, label);
}

}  // namespace

// A missing or wrongly typed "home" or "sections" gives an empty list and shows the Empty State,
// not an error.
void load_home_sections(Configurator& c, const ordered_json& site, const std::string& site_folder) {
    // Emptied before anything else, so an id from an earlier load that no longer stands for a
    // section is refused by on_section_intent.
    state_of(c).targets.clear();
    Lumora::ListEntries entries;
    auto home = site.find("home");
    if (home != site.end() && home->is_object()) {
        auto sections = home->find("sections");
        if (sections != home->end() && sections->is_array()) {
            for (std::size_t n = 0; n < sections->size(); ++n) {
                const ordered_json& section = (*sections)[n];
                if (!section.is_object()) continue;
                const std::string type = config_value_text(section, "type");
                Lumora::ListEntry entry;
                // The id takes the array index, gaps included: for description, an unknown type
                // and socials the ids are home-0 and home-2, so each still points at its own
                // element in the file.
                entry.id = "home-" + std::to_string(n);
                HomeSectionTarget target{type, "", "", ""};
                if (type == "description") {
                    entry.fields = {{"title", "Website Description"},
                                    {"subtext", "Display the configured description text"},
                                    {"is_description", "1"}};
                    target.label = "Website Description";
                } else if (type == "projects") {
                    entry.fields = {
                        {"title", "Projects"}, {"subtext", "Display the project cards"}, {"is_projects", "1"}};
                    target.label = "Projects";
                } else if (type == "socials") {
                    entry.fields = {{"title", "Socials"}, {"subtext", "Display the social cards"}, {"is_socials", "1"}};
                    target.label = "Socials";
                } else if (type == "custom") {
                    const std::string label = config_value_text(section, "label");
                    // Without a label the list shows "Custom section", while the remove prompt
                    // below reads "Remove 'this section' from the home page?".
                    target.title = label.empty() ? "Custom section" : label;
                    entry.fields = {
                        {"title", target.title}, {"subtext", config_value_text(section, "subtext")}, {"custom", "1"}};
                    const std::string icon = resolve_site_asset(site_folder, config_value_text(section, "icon"));
                    if (!icon.empty()) entry.fields["icon"] = icon;
                    target.label = label.empty() ? "this section" : label;
                    target.body = config_value_text(section, "body");
                } else {
                    continue;  // kept in the file, not listed
                }
                // The target is stored before the entry is moved into the list, as its key is the
                // entry's id.
                state_of(c).targets[entry.id] = target;
                entries.push_back(std::move(entry));
            }
        }
    }
    c.app.set_visible(HOME_LAYOUT_PATH + "/Empty State", entries.empty());
    // The first section cannot go up nor the last one down: their buttons say so.
    for (std::size_t i = 0; i < entries.size(); ++i) {
        // First and last are counted among the listed rows, so a single section has both buttons
        // disabled.
        const std::string card = HOME_LAYOUT_PATH + "/Section List/" + entries[i].id;
        c.app.set_node_state(card + "/Up Button", "Disabled", i == 0);
        c.app.set_node_state(card + "/Down Button", "Disabled", i + 1 == entries.size());
    }
    // The entries are moved away here, so the Empty State and the button states have to be worked
    // out before this call.
    c.app.set_list("homeSections", std::move(entries));
}

// The built-in sections have an empty body, so "edit" on one of them ends here.
void open_section_editor(Configurator& c, const std::string& body, const std::string& label) {
    if (c.edits.path.empty() || body.empty()) return;
    // The body is text from the configuration, so it has to resolve to a path inside the site's
    // folder. Otherwise a message names it and the dialog stays closed.
    const std::optional<std::string> file = site_path_inside(open_config_folder(c), body);
    if (!file) {
        show_message(c.message, "Couldn't Open Section", outside_site_message("The section's content file", body));
        return;
    }
    load_file_into_editor(c.app, *state_of(c).editor, *file);
    c.app.set_text_override(EDIT_SECTION_DIALOG + "/Titlebar/Title",
                            label.empty() ? "Edit Section Content" : "Edit: " + label);
    c.app.set_visible(EDIT_SECTION_DIALOG, true);
}

void install_home_sections(const std::shared_ptr<Configurator>& c) {
    Lumora::VApp& app = c->app;
    app.set_visible(EDIT_SECTION_DIALOG, false);
    // The name given here is the one close_edit_dialog looks the guard up by, so the two must stay
    // the same.
    wire_panel_editor(app, *c->site_frame, state_of(*c).editor, EDITOR_GROUP + "/File Status Bar",
                      EDITOR_GROUP + "/File Editor", "Content file not found", SECTION_EDITOR);
    for (const char* button : {"/Titlebar/Exit Button", "/Body/Done Row/Done Button"})
        app.on_click(EDIT_SECTION_DIALOG + button, [c] { close_edit_dialog(*c); });

    app.on_intent("homeSections", [c](const std::string&, const std::string& id, const std::string& action) {
        on_section_intent(c, id, action);
    });

    app.set_visible(ADD_SECTION_DIALOG, false);
    app.on_click(HOME_LAYOUT_PATH + "/Layout Header/Add Button", [c] { open_add_section_dialog(*c); });
    for (const Preset& preset : PRESETS) {
        const std::string type = preset.type;
        app.on_click(ADD_BODY + preset.button, [c, type] { add_preset(*c, type); });
    }
    // The picked icon lands in the state's add_icon, and create_custom_section reads it from there
    // when the dialog is submitted. The images folder and the site folder are fixed when the
    // picker opens.
    app.on_click(ADD_BODY + "/Icon Row/Browse Button", [c] {
        if (c->edits.path.empty()) return;
        const std::string site_folder = open_config_folder(*c);
        const std::string images = (fs::path(site_folder) / "images").string();
        std::weak_ptr<Configurator> weak = c;
        c->app.pick_file(image_pick_request("Select a section icon (copied into your site)", images, site_folder,
                                            ImagesStart::WhenFolder),
                         [weak, images](const std::string& picked) {
                             if (auto self = weak.lock())
                                 apply_picked_icon(self->app, self->edits, state_of(*self).add_icon, ICON_HINT, images,
                                                   picked);
                         });
    });
    // Cancelling writes nothing to the configuration; open_add_section_dialog clears what was
    // typed the next time.
    for (const char* button : {"/Titlebar/Exit Button", "/Body/Actions/Cancel Button"})
        app.on_click(ADD_SECTION_DIALOG + button, [&app] { app.set_visible(ADD_SECTION_DIALOG, false); });
    app.on_click(ADD_BODY + "/Actions/Create Button", [c] { create_custom_section(*c); });
}

}  // namespace Quillmark
