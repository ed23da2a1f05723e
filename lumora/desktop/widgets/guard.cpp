/*
 * Logs an exception stopped by run_guarded; a null error is reported as "unknown exception".
 */
#include "lumora/desktop/widgets/guard.h"

#include <QtGlobal>

namespace Lumora {

void report_escaped_exception(const char* where, const std::exception* error) {
    qWarning("Lumora: %s stopped: %s", where, error ? error->what() : "unknown exception");
}

}  // namespace Lumora
