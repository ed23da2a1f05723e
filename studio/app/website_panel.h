// The Website panel: the site's title, description, address, copyright line and output folder, its logo
// (copied into the site's "images" folder) and the branding of its tab, previewed as a desktop and a
// mobile tab. Its state (what the preview is drawn from) is its own: read elsewhere through tab_preview.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "common/json_io.h"
#include "studio/app/app_state.h"

namespace Quillmark {

// What the two preview tabs are drawn from.
struct PreviewState {
    std::string logo_file;  // the logo's full path when it exists, else empty
    std::string desktop_height;
    std::string mobile_height;
    std::string tab_text;
};

// The five site fields, the two logo heights, the tab text and the logo's Browse button.
void install_website_panel(const std::shared_ptr<Configurator>& c);

// Loader step: the fields, the logo and the preview from the parsed site configuration. Gives the logo
// file shown (empty for none).
std::string load_website_panel(Configurator& c, const ordered_json& site, const std::string& site_folder);

// What the preview shows now.
const PreviewState& tab_preview(Configurator& c);

void fill_preview_tab(Lumora::VApp& app, const std::string& tab_path, int height, const std::string& logo,
                      const std::string& text);

// The answer of the logo's file dialog.
void copy_picked_logo(const std::shared_ptr<Configurator>& c, const std::string& picked);

// Told the full path of every logo the user picks, once the panel shows it (the favicon section listens).
// One listener: a later one takes the place of the first.
using LogoListener = std::function<void(const std::shared_ptr<Configurator>& c, const std::string& logo)>;
void on_site_logo_changed(Configurator& c, LogoListener listener);

}  // namespace Quillmark
