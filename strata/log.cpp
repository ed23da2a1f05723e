// Diagnostics go to the hook when one is set, else to standard output.
#include "strata/log.h"

#include <iostream>
#include <utility>

namespace Strata {

namespace {
LogHook& hook() {
    static LogHook instance;
    return instance;
}
}  // namespace

LogHook set_strata_log_hook(LogHook next) { return std::exchange(hook(), std::move(next)); }

void strata_log(const std::string& message) {
    if (const LogHook& h = hook()) {
        h(message);
        return;
    }
    std::cout << "strata." << message << '\n' << std::flush;
}

}  // namespace Strata
