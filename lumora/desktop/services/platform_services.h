// The application model's HTTP, upload, file-pick and process hooks, served with Qt. Every completion that
// arrives later from the event loop is followed by the model's change callback.
#pragma once

#include <QString>
#include <cstddef>
#include <string>
#include <vector>

#include "lumora/core/vapp.h"

namespace Lumora {

inline constexpr int HTTP_TIMEOUT_MS = 30000;
// The bounds of a reply whose request names none: past either, the reply ends with status 0 and an error
// text that names the bound. Upload replies get the size cap only.
inline constexpr std::size_t HTTP_MAX_BODY_BYTES = std::size_t(16) << 20;
inline constexpr int HTTP_TIME_LIMIT_MS = 120000;

// Each replaces its hook. The HTTP and upload hooks make their network access manager now, as children of
// the application object; the timeout is the HTTP transfer time-out (silence only).
void install_qt_http(VApp& app, int timeout_ms = HTTP_TIMEOUT_MS);
void install_qt_uploader(VApp& app);
void install_qt_file_pick(VApp& app);
void install_qt_process(VApp& app);

// The chooser filter for an upload's accepted types ("image/*", "video/mp4", ...).
QString upload_file_filter(const std::string& accepted_types);
// The part header's quoted values with quotes and line breaks escaped, so a name cannot add headers.
QString escape_form_value(const QString& value);
// A name with "/" or "\" as it is; else the file beside the executable (then with ".exe") when it is an
// executable file; else the name, for the platform's own lookup.
QString resolve_program_path(const std::string& name);

}  // namespace Lumora
