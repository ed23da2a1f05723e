// Dependencies panel.
#include "studio/app/dependencies_panel.h"

#include "studio/app/field_edits.h"
#include "studio/app/link_cards.h"
#include "studio/app/project_paths.h"
#include "studio/config/asset_paths.h"
#include "studio/config/list_additions.h"
#include "studio/config/text_helpers.h"

namespace Quillmark {
namespace {

const std::string kBody = kAddDependencyDialog + "/Body";
const std::string kNameEditor = kBody + "/Name Editor";
const std::string kUrlEditor = kBody + "/URL Editor";
const std::string kIconHint = kBody + "/Icon Row/Icon Hint";
const std::string kExternalCheckbox = kBody + "/External Row/External Checkbox";

const LinkCards kCards{"dep-",
                       "requires",
                       &ProjectPanels::dependency_rows,
                       "Remove Dependency",
                       "this dependency",
                       [](const std::string& label) { return "Remove dependency '" + label + "'?"; }};

void open_add_dependency_dialog(Configurator& c) {
    if (c.current.kind != ConfigKind::Project || c.edits.path.empty()) return;
    set_field_text(c.app, kNameEditor, "");
    set_field_text(c.app, kUrlEditor, "");
    c.panels.dependency_icon->clear();
    c.app.set_text_override(kIconHint, "No icon selected.");
    c.app.set_checked(kExternalCheckbox, true);
    c.app.set_visible(kAddDependencyDialog, true);
}

void create_dependency(Configurator& c) {
    if (c.edits.path.empty()) return;
    DependencyEntry entry;
    entry.name = trim_blanks(c.app.value(kNameEditor));
    entry.url = trim_blanks(c.app.value(kUrlEditor));
    if (entry.name.empty() || entry.url.empty()) return;
    entry.icon = *c.panels.dependency_icon;
    entry.external = c.app.is_checked(kExternalCheckbox);
    save_pending_edits(c);
    std::string error;
    if (!add_dependency(c.edits.path, entry, &error)) {
        show_message(c.message, "Couldn't Add Dependency", error);
        return;
    }
    c.app.set_visible(kAddDependencyDialog, false);
    if (c.project_frame->reload) c.project_frame->reload();
}

}  // namespace

void fill_dependency_cards(Configurator& c, const ordered_json& document, const std::string& config_folder) {
    c.panels.dependency_rows.clear();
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
                c.panels.dependency_rows.push_back(DepRow{name, url});
                auto flag = element.is_object() ? element.find("external") : element.end();
                external.push_back(element.is_object() && flag != element.end() && flag->is_boolean() &&
                                   flag->get<bool>());
                entries.push_back(std::move(entry));
            }
        }
    }
    c.app.set_list("depCards", std::move(entries));
    for (std::size_t n = 0; n < external.size(); ++n)
        c.app.set_visible(kDepCardsPath + "/dep-" + std::to_string(n) + "/External", external[n]);
}

void install_dependencies_panel(const std::shared_ptr<Configurator>& c) {
    Lumora::VApp& app = c->app;
    app.on_intent("depCards", [c](const std::string&, const std::string& id, const std::string& action) {
        handle_link_card(c, kCards, id, action);
    });
    app.on_click(kDependenciesPanelPath + "/Add Dependency Button", [c] { open_add_dependency_dialog(*c); });
    for (const std::string& button : {kAddDependencyDialog + "/Titlebar/Exit Button", kBody + "/Actions/Cancel Button"})
        app.on_click(button, [&app] { app.set_visible(kAddDependencyDialog, false); });
    app.on_click(kBody + "/Icon Row/Browse Button", [c] {
        browse_icon(c, "Select a dependency icon (copied into your site)", c->panels.dependency_icon, kIconHint);
    });
    app.on_click(kBody + "/Actions/Create Button", [c] { create_dependency(*c); });
}

}  // namespace Quillmark
