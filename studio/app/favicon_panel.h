// The favicon section of the Website panel: the site's favicon set, generated into its "favicon" folder
// from the logo (From Logo) or from a picked image on a background colour, with three previews and a
// hint line for every outcome. Generations run in the background; an answer that comes back after its
// site was closed or left is dropped.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "common/json_io.h"
#include "studio/app/app_state.h"

namespace Quillmark {

// A favicon action that makes nothing (From Logo turned off, a site loaded): earlier answers are dropped.
void overtake_favicon_generation(Configurator& c);

// Loader step: the From Logo checkbox, the source, the background (the theme's colour while the file names
// none) and the previews from the parsed site configuration; the logo is the Website panel's.
void load_favicon_section(Configurator& c, const ordered_json& site, const std::string& site_folder,
                          const std::string& logo);

// The image the current set is made from, and the background handed to the generator.
const std::string& favicon_source(Configurator& c);
const std::string& favicon_background(Configurator& c);
// A set made from a new source has settled: later backgrounds regenerate from it.
void set_favicon_source(Configurator& c, const std::string& source);

inline const std::string FAVICON_GENERATED = "Generated into favicon/ (ships with the next build).";

// Generates the site's set from the source on the current background; done gets "" or the message to
// show, on the user-interface thread, unless the site is no longer the one open by then or a later
// favicon action overtook it. The source and answer stay pending until then: a background typed
// meanwhile makes the set again from that source and answers through the same done.
void generate_site_favicons(const std::shared_ptr<Configurator>& c, const std::string& site_folder,
                            const std::string& source, std::function<void(const std::string&)> done);

void show_favicon_hint(Lumora::VApp& app, const std::string& text);
void show_favicon_previews(Lumora::VApp& app, const std::string& site_folder);
// Marks the background field as its text is refused or accepted, as loaded.
void mark_favicon_background(Lumora::VApp& app);
// Drops the previews at once and shows them again 30 ms later, read from the rewritten files.
void refresh_favicon_previews(const std::shared_ptr<Configurator>& c, const std::string& site_folder);
// Writes "favicon_from_logo" (on: true, and "favicon_source" goes; off: removed) straight into the file.
void save_favicon_from_logo(Configurator& c, bool on);

// The Browse button, the From Logo checkbox and the Background field.
void install_favicon_section(const std::shared_ptr<Configurator>& c);

}  // namespace Quillmark
