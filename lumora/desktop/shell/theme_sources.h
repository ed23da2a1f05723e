// Theme directories besides the installed themes: those the user added (kept in the settings under
// "themes/directories") and the one named by LUMORA_THEME_DIR, published to the layouts as the list
// "themeSources" with the intent "themeSources" (actions "add" and "remove").
#pragma once

#include <QString>

#include "lumora/core/vapp.h"

namespace Lumora {

// Reads the stored and environment directories, installs the intent handler as the model's fallback and
// publishes the list. The themes the model holds now count as installed: a directory that overrode one
// of them gives it back when removed.
void install_theme_sources(VApp& app);

// "dir:" and the path: the source's key and its list entry's id.
std::string theme_source_key(const QString& dir);

}  // namespace Lumora
