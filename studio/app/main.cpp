// quillmark: the desktop configurator. Passes the configuration files named on the command line on to the
// builder, installs the favicon generator and runs the desktop runtime.
#include <cstdio>
#include <exception>

#include "lumora/desktop/shell/run_desktop.h"
#include "studio/app/start_up.h"
#include "studio/favicon/favicon_install.h"

int main(int argc, char** argv) {
    try {
        Quillmark::pass_files_to_open(argc, argv);
        Quillmark::install_favicon_generator();
        Lumora::DesktopAppConfig config;
        config.organization_name = "tallosoftware";
        config.application_name = "Quillmark";
        config.window_title = "Quillmark";
        config.window_icon = "logo_quillmark.png";
        config.desktop_file_name = "quillmark";
        config.default_theme_key = "Dark (viravurododazede)";
        config.app_version = QUILLMARK_VERSION;
        config.update_manifest_url = QUILLMARK_UPDATE_MANIFEST_URL;
        config.asset_root = QUILLMARK_ASSET_ROOT;
        config.style_dirs = {QUILLMARK_APP_STYLES};
        config.icon_dirs = {QUILLMARK_APP_ICONS};
        return Lumora::run_desktop(argc, argv, config);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "quillmark: %s\n", error.what());
        return 1;
    }
}
