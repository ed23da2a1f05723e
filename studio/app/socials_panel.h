// The Socials panel: the site's social links as cards that open the link in the browser or leave the
// site, and the Add Social dialog that appends one.
#pragma once

#include <memory>
#include <string>

#include "studio/app/app_state.h"

namespace Quillmark {

// The social cards and their External markers from the parsed site configuration (the last step of
// load_site_cards); the card targets of the previous load are dropped.
void load_social_cards(Configurator& c, const ordered_json& site, const std::string& site_folder);

// The Add Social dialog's icon choice ("/images/..." or empty).
const std::string& social_icon_choice(Configurator& c);

// The "socialCards" intents.
void install_social_card_intents(const std::shared_ptr<Configurator>& c);
// The Add Social button and dialog.
void install_add_social_dialog(const std::shared_ptr<Configurator>& c);

}  // namespace Quillmark
