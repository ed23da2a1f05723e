// The configurator on the application model: its window, the standard settings menu and the home pane.
// Later panels register here in their fixed order.
#include "studio/app/build_app.h"

#include "lumora/desktop/menu/settings_menu.h"
#include "studio/app/app_paths.h"

namespace Lumora {

void build_app(VApp& app) {
    app.set_root(Quillmark::kRootPath);
    const std::shared_ptr<WindowTabs> title_tabs = install_settings_menu(app, Quillmark::kRootPath, Quillmark::kWindowName, {}, {});
    (void)title_tabs;  // the open-configuration tabs join this group
    app.set_visible(Quillmark::kConfigPanePath, false);
}

}  // namespace Lumora
