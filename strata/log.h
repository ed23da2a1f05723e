// The one outlet of the layout language's diagnostics.
#pragma once

#include <functional>
#include <string>

namespace Strata {

using LogHook = std::function<void(const std::string& message)>;

// Without a hook a message goes to standard output as "strata." and the message. Set the hook before
// any layout is compiled; it is read without synchronisation. Returns the hook it replaces.
LogHook set_strata_log_hook(LogHook hook);
void strata_log(const std::string& message);

}  // namespace Strata
