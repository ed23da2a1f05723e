// Open and New Website.
#include "studio/app/home_screen.h"

#include <filesystem>

#include "common/site_scaffold.h"
#include "studio/app/app_paths.h"
#include "studio/app/open_configs.h"
#include "studio/config/text_helpers.h"

namespace Quillmark {
namespace {

const std::string TITLE_EDITOR = NEW_WEBSITE_DIALOG + "/Body/Title Editor";
const std::string LOCATION_EDITOR = NEW_WEBSITE_DIALOG + "/Body/Location Row/Location Editor";

// Each failure returns with the dialog still open and its texts in place, so the user can correct
// them and press Create again. The dialog closes only once the site is made.
void create_website(const std::shared_ptr<Configurator>& c) {
    Lumora::VApp& app = c->app;
    // A title of blanks alone counts as empty and becomes "My Site"; the location is taken exactly
    // as entered.
    std::string title = trim_blanks(app.value(TITLE_EDITOR));
    if (title.empty()) title = "My Site";
    const std::string location = app.value(LOCATION_EDITOR);
    if (location.empty()) {
        show_message(c->message, "Couldn't Create Site", "Choose a location for the new site.");
        return;
    }
    std::string error;
    if (!scaffold_site(location, title, &error)) {
        show_message(c->message, "Couldn't Create Site", error);
        return;
    }
    app.set_visible(NEW_WEBSITE_DIALOG, false);
    // Opens the site through the same call as the Open button, with the configuration named inside
    // the chosen folder.
    open_config(c, (std::filesystem::path(location) / ".quillmark-site").string());
}

}  // namespace

void install_home_screen(const std::shared_ptr<Configurator>& c) {
    Lumora::VApp& app = c->app;
    app.on_click(APP_PANE_PATH + "/Home/Open Button", [c] {
        Lumora::PickRequest request{"file", "Open Configuration",
                                    "Quillmark Configs (*.quillmark-site *.quillmark-project);;All Files (*)", "", true};
        // The picker may answer after the configurator is gone, so its callback holds it weakly;
        // an empty path opens nothing.
        std::weak_ptr<Configurator> weak = c;
        c->app.pick_file(request, [weak](const std::string& path) {
            auto self = weak.lock();
            if (self && !path.empty()) open_config(self, path);
        });
    });
    app.on_click(APP_PANE_PATH + "/Home/New Website Button", [&app] {
        // Both fields are reset at each opening, so texts from a cancelled attempt do not return.
        set_field_text(app, TITLE_EDITOR, "My Site");
        set_field_text(app, LOCATION_EDITOR, "");
        app.set_visible(NEW_WEBSITE_DIALOG, true);
    });
    app.on_click(NEW_WEBSITE_DIALOG + "/Body/Location Row/Browse Button", [c] {
        std::weak_ptr<Configurator> weak = c;
        // The chosen folder just goes into the field; create_website reads it from there, whether
        // picked or typed.
        c->app.pick_file(Lumora::PickRequest{"dir", "Choose Location", "", "", false}, [weak](const std::string& path) {
            auto self = weak.lock();
            if (self && !path.empty()) set_field_text(self->app, LOCATION_EDITOR, path);
        });
    });
    app.on_click(NEW_WEBSITE_DIALOG + "/Body/Actions/Create Button", [c] { create_website(c); });
    for (const char* button : {"/Body/Actions/Cancel Button", "/Titlebar/Exit Button"})
        app.on_click(NEW_WEBSITE_DIALOG + button, [&app] { app.set_visible(NEW_WEBSITE_DIALOG, false); });
}

}  // namespace Quillmark
