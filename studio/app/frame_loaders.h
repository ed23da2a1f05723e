// The first step of both frames' loaders (the site loader and the project loader): the configuration
// file into the pending-edit record and the Text view.
#pragma once

#include <memory>
#include <string>

#include "studio/app/app_state.h"

namespace Quillmark {

// Reads the file into EditState (pending edits dropped, revision advanced) and the frame's Text view,
// whose status becomes Clean. An unreadable file reads as empty text.
void load_frame_file(Configurator& c, Shell& frame, const std::string& path);

// The existing file that the reference names inside the site folder, else empty; a reference that leads
// out is not looked at, and the refusal says so ("<what> ... leads outside the site folder ...").
std::string existing_site_file(const std::string& site_folder, const std::string& reference, const std::string& what,
                               std::string& refusal);

}  // namespace Quillmark
