// The desktop program's life after its arguments: the start-up record that `main` fills, and
// run_desktop, which loads the framework into one application model, plugs in the platform services,
// restores the settings, lets the application build itself, and runs the frameless main window.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "lumora/core/vapp.h"

namespace Lumora {

struct DesktopAppConfig {
    std::string organization_name = "tallosoftware";
    std::string application_name = "Lumora";
    std::string window_title = "Lumora";
    std::string window_icon;  // "name.png" in the icon folders, else an icon name whose .svg is used
    std::string desktop_file_name;
    std::string app_version;
    std::string update_manifest_url;  // empty: no update checks
    std::string update_platform_key;  // empty: default_platform_key()
    std::int32_t update_check_hours = 24;
    std::string default_theme_key = "Dark (viravurododazede)";
    std::string asset_root;  // holds themes/, styles/ and icons/
    std::vector<std::string> style_dirs;
    std::vector<std::string> icon_dirs;
    std::vector<std::string> media_roots;
    std::function<void(VApp&)> builder;  // empty: build_app
};

// 1 when the framework cannot be loaded, else the event loop's exit code.
int run_desktop(int argc, char** argv, const DesktopAppConfig& config);

// The application's builder, which the program that links the runtime defines.
void build_app(VApp& app);

// Points the record at the assets installed beside the executable, when there are any.
void resolve_installed_assets(DesktopAppConfig& config);

}  // namespace Lumora
