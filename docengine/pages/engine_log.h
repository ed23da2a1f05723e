// The doc build's own lines: each headed by "[Engine] ".
#pragma once

#include "common/logger.h"

namespace Quillmark {

inline PrefixedLog engine_log(Logger& logger) { return PrefixedLog(logger, "[Engine] "); }

}  // namespace Quillmark
