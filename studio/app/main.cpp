// quillmark: the desktop configurator. Passes the configuration files named on the command line on to the
// builder, installs the favicon generator and runs the desktop runtime.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <string>
#include <system_error>

#include "lumora/desktop/shell/run_desktop.h"
#include "studio/favicon/favicon_install.h"

namespace {

// The existing regular files among the arguments, joined by line feeds; arguments starting with "-" are
// not options, they are skipped.
std::string files_to_open(int argc, char** argv) {
    std::string list;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg.empty() || arg[0] == '-') continue;
        std::error_code error;
        if (!std::filesystem::is_regular_file(std::filesystem::path(arg), error) || error) continue;
        if (!list.empty()) list += '\n';
        list += arg;
    }
    return list;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        const std::string open = files_to_open(argc, argv);
        if (!open.empty()) setenv("QUILLMARK_DEV_OPEN", open.c_str(), 1);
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
