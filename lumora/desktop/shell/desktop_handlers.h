// The hooks that start-up installs itself: open URL, clipboard, save file, timer, post, store and
// theme saved. Each settings body opens its own settings object and closes it before it returns.
#pragma once

#include <string>
#include <string_view>

#include "lumora/core/vapp.h"

namespace Lumora {

// Installs, in this order, the open-URL, clipboard, save-file, timer and post handlers.
void install_desktop_handlers(VApp& app);
void install_store_handler(VApp& app);
void install_theme_saved_handler(VApp& app);
// Copies every key of the settings group "store" into the model's settings.
void load_stored_settings(VApp& app);

// The number that C's decimal conversion reads from the start of the text: blanks, a sign, digits (0
// when there are none), held within plus or minus one billion.
long long leading_decimal(std::string_view text);

// Only addresses a desktop handler should open from program data: web pages, mail and local files.
bool is_openable_url(const std::string& url);

}  // namespace Lumora
