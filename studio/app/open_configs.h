// Open configurations: each a tab in the left of the title bar, one of them current and shown in the
// site or project frame, with a guard against leaving unsaved text behind.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "studio/app/app_state.h"

namespace Quillmark {

void open_config(const std::shared_ptr<Configurator>& c, const std::string& path);
void open_project_card(const std::shared_ptr<Configurator>& c, const std::string& config_path, const std::string& label,
                       const std::vector<ConfigMember>& members);
void close_config(const std::shared_ptr<Configurator>& c, const std::string& id);
// Runs the continuation now, or once the user has saved or agreed to discard the active frame's unsaved
// text or the edits that could not be written; the reason ends the question ("Leaving this configuration
// will discard them.").
void confirm_leave_config(const std::shared_ptr<Configurator>& c, const std::string& consequence,
                          std::function<void()> continuation);
// The one road of every quit the user asks for (the window's close control, the window manager's close):
// true when nothing would be lost and the program may end now; otherwise it asks (Save, Discard, Cancel)
// and ends the run itself through the model's quit once the user chose Save or Discard.
bool request_quit(const std::shared_ptr<Configurator>& c);
void refresh_open_config_tabs(Configurator& c);
void sync_config_tab(Configurator& c);
// The current configuration's tab takes the title (a site) or name (a project) as it is typed; empty
// names it after its folder, as on opening.
void rename_config_tab(Configurator& c, const std::string& name);

// The "leftTabs" intents, the save at quit, and the configurations passed on at start.
void install_open_configs(const std::shared_ptr<Configurator>& c);
void open_configs_at_start(const std::shared_ptr<Configurator>& c);

// The canonical form of a path, else its absolute form without touching the disk.
std::string normalized_config_path(const std::string& path);

}  // namespace Quillmark
