// Filling a frame for the configuration shown: the file into the pending-edit record and the Text view.
// The panels' own loaders build on these.
#pragma once

#include <memory>
#include <string>

#include "studio/app/app_state.h"

namespace Quillmark {

// Reads the file into EditState (pending edits dropped, revision advanced) and the frame's Text view,
// whose status becomes Clean. An unreadable file reads as empty text.
void load_frame_file(Configurator& c, Shell& frame, const std::string& path);

// The project frame's show and reload (the site frame's are the site loader's).
void install_frame_loaders(const std::shared_ptr<Configurator>& c);

}  // namespace Quillmark
