// The project frame's loader: one member of the open project or family read from disk, with the build
// manifest of its source root, into every panel of the frame; and the family bar of the open members.
#pragma once

#include <cstdint>
#include <memory>

#include "studio/app/app_state.h"

namespace Quillmark {

// Fills the frame from member `index` (clamped to the last); pending field edits are dropped, so callers
// that must keep them save first. Nothing happens for a configuration without members.
void load_project_editor(const std::shared_ptr<Configurator>& c, const OpenConfig& config, std::uint64_t index);

// The list "familyTabs", and the bar shown for two or more members.
void fill_family_bar(Configurator& c, const OpenConfig& config);

// The project frame's show (family bar, then member 0) and reload (the member shown last).
void install_project_loader(const std::shared_ptr<Configurator>& c);

}  // namespace Quillmark
