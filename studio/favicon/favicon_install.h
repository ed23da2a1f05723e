// Plugs the favicon set generator into the configurator's favicon hook; the one call the desktop
// program's main makes of it, without the imaging headers.
#pragma once

namespace Quillmark {

// Stores generate_favicon_set into favicon_hook, replacing what was there.
void install_favicon_generator();

}  // namespace Quillmark
