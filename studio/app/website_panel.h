// The Website panel: the site's title, description, address, copyright line and output folder, its logo
// (copied into the site's "images" folder) and the branding of its tab, previewed as a desktop and a
// mobile tab.
#pragma once

#include <memory>
#include <string>

#include "studio/app/app_state.h"

namespace Quillmark {

// The five site fields and the logo's Browse button.
void install_website_panel(const std::shared_ptr<Configurator>& c);
// The two logo heights and the tab text.
void install_branding_fields(const std::shared_ptr<Configurator>& c);

// Both preview tabs from the preview state.
void update_tab_preview(Configurator& c);
void fill_preview_tab(Lumora::VApp& app, const std::string& tab_path, int height, const std::string& logo,
                      const std::string& text);

// Shows the logo file (empty: none) in the logo picker, with the hint (empty: hidden) beside it.
void show_site_logo(Lumora::VApp& app, const std::string& logo_file, const std::string& hint);

// Marks the logo heights and the favicon background as their texts are refused or accepted, as loaded.
void mark_checked_site_fields(Lumora::VApp& app);

// The answer of the logo's file dialog.
void copy_picked_logo(const std::shared_ptr<Configurator>& c, const std::string& picked);

}  // namespace Quillmark
