// Dependencies panel.
#include "studio/app/dependencies_panel.h"

#include <memory>
#include <string>
#include <vector>

#include "studio/app/add_dialogs.h"
#include "studio/app/field_checks.h"
#include "studio/app/field_edits.h"
#include "studio/app/link_cards.h"
#include "studio/app/picked_icons.h"
#include "studio/app/project_paths.h"
#include "studio/config/asset_paths.h"
#include "studio/config/list_additions.h"
#include "studio/config/text_helpers.h"

namespace Quillmark {
namespace {

// Shows the configuration's "requires" array as cards and adds new elements to it through a
// dialog. fill_dependency_cards rebuilds the rows that the click handler reads, the list of cards
// and their External markers from one pass over the document, so all three share one numbering.
// The dialog's picked icon waits in the shared panel state between Browse and Create. Creating
// passes the gathered entry and the edited file's path to add_dependency, inside
// submit_add_dialog.
const std::string BODY = ADD_DEPENDENCY_DIALOG + "/Body";
const std::string NAME_EDITOR = BODY + "/Name Editor";
const std::string URL_EDITOR = BODY + "/URL Editor";
const std::string ICON_HINT = BODY + "/Icon Row/Icon Hint";
const std::string EXTERNAL_CHECKBOX = BODY + "/External Row/External Checkbox";

}  // namespace

// A type of its own because the shared states are looked up by type: the Downloads panel derives
// another from the same base, and the two keep separate rows and icons.
struct DependenciesState : LinkCardRows {};

namespace {

DependenciesState& state_of(Configurator& c) { return c.states.get<DependenciesState>(); }

// The "dep-" prefix is the one fill_dependency_cards puts before each index, so the two must
// change together.
const LinkCards CARDS{"dep-",
                       "requires",
                       "Remove Dependency",
                       "this dependency",
                       [](const std::string& label) { return "Remove dependency '" + label + "'?"; }};

void open_add_dependency_dialog(Configurator& c) {
    if (c.current.kind != ConfigKind::Project || c.edits.path.empty()) return;
    set_field_text(c.app, NAME_EDITOR, "");
    set_field_text(c.app, URL_EDITOR, "");
    // The string behind the pointer is emptied, not the pointer replaced, since browse_icon is
    // given this same pointer. Without this, the last icon picked would go into the next
    // dependency.
    state_of(c).icon->clear();
    c.app.set_text_override(ICON_HINT, "No icon selected.");
    c.app.set_checked(EXTERNAL_CHECKBOX, true);
    c.app.set_visible(ADD_DEPENDENCY_DIALOG, true);
}

void create_dependency(Configurator& c) {
    if (c.edits.path.empty()) return;
    DependencyEntry entry;
    entry.name = trim_blanks(c.app.value(NAME_EDITOR));
    entry.url = trim_blanks(c.app.value(URL_EDITOR));
    // The values are trimmed before this test, so a name or address made only of blanks counts as
    // missing.
    if (required_field_missing(c.message, "Couldn't Add Dependency", {{entry.name, "name"}, {entry.url, "address"}})) return;
    entry.icon = *state_of(c).icon;
    entry.external = c.app.is_checked(EXTERNAL_CHECKBOX);
    // The lambda holds entry by reference, so it must run before create_dependency returns.
    submit_add_dialog(c, ADD_DEPENDENCY_DIALOG, "Dependency", c.project_frame.get(),
                      [&](std::string* error) { return add_dependency(c.edits.path, entry, error); });
}

}  // namespace

// Each array element yields one row and one card, even when its name or address is empty. Skipping
// one would shift the numbering: the third element must be both "dep-2" and rows[2]. A document
// without the array still replaces the old cards with an empty list.
void fill_dependency_cards(Configurator& c, const ordered_json& document, const std::string& config_folder) {
    state_of(c).rows.clear();
    Lumora::ListEntries entries;
    std::vector<bool> external;
    if (document.is_object()) {
        auto requires_list = document.find("requires");
        if (requires_list != document.end() && requires_list->is_array()) {
            for (const ordered_json& element : *requires_list) {
                Lumora::ListEntry entry;
                entry.id = "dep-" + std::to_string(entries.size());
                const std::string name = config_value_text(element, "name"), url = config_value_text(element, "url");
                entry.fields["name"] = name;
                if (!url.empty()) entry.fields["url"] = url;
                const std::string icon = resolve_project_asset(config_folder, config_value_text(element, "icon"));
                if (!icon.empty()) entry.fields["icon"] = icon;
                state_of(c).rows.push_back(DepRow{name, url});
                auto flag = element.is_object() ? element.find("external") : element.end();
                // Only a real boolean true marks the card; a missing flag, the text "true" or an
                // element that is no object gives false. The object test is repeated so that flag
                // is used only where it came from a lookup.
                external.push_back(element.is_object() && flag != element.end() && flag->is_boolean() &&
                                   flag->get<bool>());
                entries.push_back(std::move(entry));
            }
        }
    }
    // The list is set before the markers because the loop below addresses cards by the ids set
    // here. The flags have their own vector, as entries has been moved away by then.
    c.app.set_list("depCards", std::move(entries));
    for (std::size_t n = 0; n < external.size(); ++n)
        c.app.set_visible(DEP_CARDS_PATH + "/dep-" + std::to_string(n) + "/External", external[n]);
}

void install_dependencies_panel(const std::shared_ptr<Configurator>& c) {
    Lumora::VApp& app = c->app;
    // The rows are fetched from the state at each action rather than captured, so a click after a
    // reload sees the refilled rows.
    app.on_intent("depCards", [c](const std::string&, const std::string& id, const std::string& action) {
        handle_link_card(c, CARDS, state_of(*c).rows, id, action);
    });
    app.on_click(DEPENDENCIES_PANEL_PATH + "/Add Dependency Button", [c] { open_add_dependency_dialog(*c); });
    for (const std::string& button : {ADD_DEPENDENCY_DIALOG + "/Titlebar/Exit Button", BODY + "/Actions/Cancel Button"})
        app.on_click(button, [&app] { app.set_visible(ADD_DEPENDENCY_DIALOG, false); });
    app.on_click(BODY + "/Icon Row/Browse Button", [c] {
        browse_icon(c, "Select a dependency icon (copied into your site)", state_of(*c).icon, ICON_HINT);
    });
    app.on_click(BODY + "/Actions/Create Button", [c] { create_dependency(*c); });
}

}  // namespace Quillmark
