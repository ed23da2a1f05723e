// The home page's sections in the Website panel: the built-in description, projects and socials blocks
// and custom sections with their content fragments, moved, removed and edited from the list; the Add
// Section dialog (a missing block, or a custom section with label, subtext and icon) and the Edit Section
// dialog, a file editor on a custom section's fragment.
#pragma once

#include <memory>
#include <string>

#include "studio/app/app_state.h"

namespace Quillmark {

// The list "homeSections" and its targets from the parsed site configuration.
void load_home_sections(Configurator& c, const ordered_json& site, const std::string& site_folder);

// Opens the Edit Section dialog on the fragment that the body names (nothing for an empty body).
void open_section_editor(Configurator& c, const std::string& body, const std::string& label);

// The Edit Section dialog with its file editor (a guard of the site frame), the list's intents and the
// Add Section dialog.
void install_home_sections(const std::shared_ptr<Configurator>& c);

}  // namespace Quillmark
