// Project facts.
#include "studio/app/project_facts.h"

#include <string>
#include <vector>

#include "studio/app/add_dialogs.h"
#include "studio/app/field_checks.h"
#include "studio/app/field_edits.h"
#include "studio/app/list_ids.h"
#include "studio/app/project_paths.h"
#include "studio/config/list_additions.h"
#include "studio/config/removals.h"
#include "studio/config/text_helpers.h"

namespace Quillmark {
namespace {

// Shows a project's facts as editable rows and handles adding and removing them. Each load
// rebuilds the rows and their input handlers, and a fact's position ties together its row id, its
// remembered label and the path its edits are recorded under. Adding and removing write to the
// configuration file, and a removal then reloads the project frame, so that the positions match
// again.
const std::string BODY = ADD_FACT_DIALOG + "/Body";
// The order matters: create_fact reads label, value, link and note by their index here.
const std::string EDITORS[] = {BODY + "/Label Editor", BODY + "/Value Editor", BODY + "/Href Editor",
                                BODY + "/Note Editor"};

}  // namespace

struct FactsState {
    std::vector<std::string> labels;  // of the rows of the last load, for the removal prompt
};

namespace {

std::vector<std::string>& labels_of(Configurator& c) { return c.states.get<FactsState>().labels; }

// A tag "v2.1" without a release date is shown as "v2.1"; a known date follows in parentheses.
// Without a tag a fixed text takes its place.
std::string stable_release_text(const LatestVersion& latest) {
    if (latest.tag.empty()) return "Derived from the latest build";
    return latest.release_date.empty() ? latest.tag : latest.tag + " (" + latest.release_date + ")";
}

void on_fact_row_intent(const std::shared_ptr<Configurator>& c, const std::string& id, const std::string& action) {
    std::size_t n = 0;
    if (action != "remove" || !list_entry_index(id, "fact-", n)) return;
    // The id's number is checked against the last load, so a row that is no longer there is
    // ignored.
    if (c->edits.path.empty() || n >= labels_of(*c).size()) return;
    std::string label = labels_of(*c)[n];
    if (label.empty()) label = "this fact";
    std::weak_ptr<Configurator> weak = c;
    show_confirm(c->confirm, "Remove Fact", "Remove fact '" + label + "'?", "Remove", [weak, n] {
        auto self = weak.lock();
        if (!self) return;
        // Pending edits name facts by position, so they are written before the removal shifts the
        // later ones down.
        save_pending_edits(*self);
        if (remove_array_item(self->edits.path, "facts", n) && self->project_frame->reload)
            self->project_frame->reload();
    });
}

void open_add_fact_dialog(Configurator& c) {
    if (c.current.kind != ConfigKind::Project || c.edits.path.empty()) return;
    for (const std::string& editor : EDITORS) set_field_text(c.app, editor, "");
    c.app.set_visible(ADD_FACT_DIALOG, true);
}

void create_fact(Configurator& c) {
    if (c.edits.path.empty()) return;
    FactEntry fact;
    fact.label = trim_blanks(c.app.value(EDITORS[0]));
    fact.value = trim_blanks(c.app.value(EDITORS[1]));
    // Label and value are required; link and note may stay empty.
    if (required_field_missing(c.message, "Couldn't Add Fact", {{fact.label, "label"}, {fact.value, "value"}})) return;
    fact.href = trim_blanks(c.app.value(EDITORS[2]));
    fact.note = trim_blanks(c.app.value(EDITORS[3]));
    submit_add_dialog(c, ADD_FACT_DIALOG, "Fact", c.project_frame.get(),
                      [&](std::string* error) { return add_fact(c.edits.path, fact, error); });
}

}  // namespace

void fill_project_facts(const std::shared_ptr<Configurator>& c, const ordered_json& document,
                        const LatestVersion& latest, bool overview) {
    Lumora::VApp& app = c->app;
    // Cleared before the document is looked at, so one without facts leaves no old labels that a
    // removal could refer to.
    labels_of(*c).clear();
    struct Row {
        bool locked;
        std::string value;
    };
    std::vector<Row> rows;
    Lumora::ListEntries entries;
    if (document.is_object()) {
        auto facts = document.find("facts");
        if (facts != document.end() && facts->is_array()) {
            for (const ordered_json& fact : *facts) {
                // The value of such a fact is derived from the latest version, so its row is
                // locked and any "value" in the configuration is not shown.
                const bool locked = config_value_text(fact, "preset") == "stable_release";
                rows.push_back({locked, locked ? stable_release_text(latest) : config_value_text(fact, "value")});
                labels_of(*c).push_back(config_value_text(fact, "label"));
                Lumora::ListEntry entry;
                // No element of the array is skipped, so the number is also the fact's index in
                // the configuration: the third gets "fact-2".
                entry.id = "fact-" + std::to_string(entries.size());
                entry.fields["label"] = labels_of(*c).back();
                if (locked) entry.fields["locked"] = "1";  // the row shows why it cannot be typed into
                entries.push_back(std::move(entry));
            }
        }
    }
    // Taken before the entries are moved into the list, after which they can't be relied on.
    const bool any = !entries.empty();
    app.set_list("factRows", std::move(entries));
    app.set_visible(PROJECT_PANEL_PATH + "/Facts Label", !overview);
    app.set_visible(FACTS_FORM_PATH, any && !overview);
    app.set_visible(PROJECT_PANEL_PATH + "/Add Fact Button", !overview);

    // A second pass, because the value fields belong to rows that exist only once the list is set.
    for (std::size_t n = 0; n < rows.size(); ++n) {
        const std::string path = FACTS_FORM_PATH + "/fact-" + std::to_string(n) + "/Value Field";
        set_field_text(app, path, rows[n].value);
        app.set_node_state(path, "Locked", rows[n].locked);
        if (rows[n].locked) {
            // Typing into a locked row records nothing, so the derived text can't reach the
            // configuration as a value.
            app.on_input(path, [](const std::string&) {});
        } else {
            app.on_input(path, [c, n](const std::string& text) {
                record_config_edit(c, "/facts/" + std::to_string(n) + "/value", text);
            });
        }
    }
}

void install_project_facts(const std::shared_ptr<Configurator>& c) {
    Lumora::VApp& app = c->app;
    app.on_intent("factRows", [c](const std::string&, const std::string& id, const std::string& action) {
        on_fact_row_intent(c, id, action);
    });
    app.set_visible(ADD_FACT_DIALOG, false);
    app.on_click(PROJECT_PANEL_PATH + "/Add Fact Button", [c] { open_add_fact_dialog(*c); });
    for (const std::string& button : {ADD_FACT_DIALOG + "/Titlebar/Exit Button", BODY + "/Actions/Cancel Button"})
        app.on_click(button, [&app] { app.set_visible(ADD_FACT_DIALOG, false); });
    app.on_click(BODY + "/Actions/Create Button", [c] { create_fact(*c); });
}

}  // namespace Quillmark
