// Project families: new projects in a site or in a family (the Add Project dialog), switching between the
// members of the open family, and promoting a project to a family (the Promote dialog).
#pragma once

#include <memory>

#include "studio/app/app_state.h"

namespace Quillmark {

// The "familyTabs" intents.
void install_family_tabs(const std::shared_ptr<Configurator>& c);
// The Add Project dialog with the Add Project and Add Member buttons, and the Promote dialog.
void install_family_dialogs(const std::shared_ptr<Configurator>& c);

}  // namespace Quillmark
