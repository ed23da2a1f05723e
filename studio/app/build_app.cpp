// The configurator on the application model, wired once in its fixed order: the window and settings menu,
// the dialogs, the frames, the edits, the Text views, the open configurations and the home screen, then
// the configurations passed on at start. Later panels register at their places in this order.
#include "studio/app/build_app.h"

#include "lumora/desktop/menu/settings_menu.h"
#include "studio/app/app_paths.h"
#include "studio/app/builds.h"
#include "studio/app/dependencies_panel.h"
#include "studio/app/downloads_panel.h"
#include "studio/app/families.h"
#include "studio/app/favicon_panel.h"
#include "studio/app/frame.h"
#include "studio/app/frame_loaders.h"
#include "studio/app/home_screen.h"
#include "studio/app/home_sections_panel.h"
#include "studio/app/open_configs.h"
#include "studio/app/policies_panel.h"
#include "studio/app/project_facts.h"
#include "studio/app/project_loader.h"
#include "studio/app/project_panel.h"
#include "studio/app/projects_panel.h"
#include "studio/app/readme_license_panels.h"
#include "studio/app/shortcuts.h"
#include "studio/app/site_loader.h"
#include "studio/app/socials_panel.h"
#include "studio/app/source_panel.h"
#include "studio/app/text_view.h"
#include "studio/app/topics_panel.h"
#include "studio/app/versions.h"
#include "studio/app/website_panel.h"

namespace Quillmark {

std::shared_ptr<Configurator> build_configurator(Lumora::VApp& app) {
    app.set_root(ROOT_PATH);
    auto c = std::make_shared<Configurator>(app);
    c->title_tabs = install_settings_menu(app, ROOT_PATH, WINDOW_NAME, {}, {});
    install_dialogs(*c);
    install_frames(*c);
    for (const std::shared_ptr<Shell>& frame : {c->site_frame, c->project_frame}) {
        set_view(app, *frame, "editor");
        app.set_node_state(frame->text_save_button_path, "Disabled", true);
    }
    install_website_panel(c);
    install_policies_panel(c);
    install_favicon_section(c);
    install_site_loader(c);
    install_text_views(c);
    install_site_build_panel(c);
    // The project frame's panels.
    install_readme_license_panels(c);
    install_topics_panel(c);
    install_project_build_panel(c);
    install_versions_panel(c);
    install_project_fields(c);
    install_source_panel(c);
    install_add_topic_dialog(c);
    install_dependencies_panel(c);
    install_project_facts(c);
    install_downloads_panel(c);
    install_project_loader(c);
    install_project_logo(c);
    install_open_configs(c);
    install_project_card_intents(c);
    install_family_tabs(c);
    install_social_card_intents(c);
    install_home_sections(c);
    install_add_social_dialog(c);
    install_family_dialogs(c);
    install_home_screen(c);
    install_shortcuts(c);
    open_configs_at_start(c);
    return c;
}

}  // namespace Quillmark

namespace Lumora {

// The configurator lives on in the handlers it registered.
void build_app(VApp& app) { Quillmark::build_configurator(app); }

}  // namespace Lumora
