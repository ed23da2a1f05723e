// Listener ids and the run that tolerates listeners changing the registry.
#include "strata/listener_registry.h"

#include <vector>

namespace Strata {

std::int32_t ListenerRegistry::add(Listener listener) {
    std::int32_t id = next_id_++;
    listeners_.emplace(id, std::move(listener));
    return id;
}

bool ListenerRegistry::remove(std::int32_t id) { return listeners_.erase(id) > 0; }

void ListenerRegistry::run() {
    std::vector<std::int32_t> ids;
    ids.reserve(listeners_.size());
    for (const auto& entry : listeners_) ids.push_back(entry.first);
    for (std::int32_t id : ids) {
        auto it = listeners_.find(id);
        if (it == listeners_.end()) continue;
        // A copy, so that a listener may remove itself while it runs.
        Listener call = it->second;
        if (call) call();
    }
}

}  // namespace Strata
