// The Policies panel: one policy of the site at a time, chosen in a selector, with its name, title and
// file and an editor on its Markdown file; the Add Policy dialog (which can add a footer link and starts
// the file) and the removal of the policy shown.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "studio/app/app_state.h"

namespace Quillmark {

// Refills the panel from the parsed site configuration; the selection survives reloads of one site.
void load_policies(Configurator& c, const ordered_json& site);

// The position of the policy shown.
std::uint64_t shown_policy(Configurator& c);

// The file that a policy's "file" names inside the site folder (leading slashes dropped, lexically
// normal); empty for an empty reference or no open configuration; nothing when it leads out.
std::optional<std::string> config_relative_path(const Configurator& c, const std::string& reference);

// The panel's fields, selector and buttons, its file editor (a guard of the site frame) and the dialog.
void install_policies_panel(const std::shared_ptr<Configurator>& c);

}  // namespace Quillmark
