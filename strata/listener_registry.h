// An ordered set of callbacks, run at destruction and at value and link changes of the layout tree.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>

namespace Strata {

class ListenerRegistry {
public:
    using Listener = std::function<void()>;

    // Returns the id under which the listener runs (ids ascend in the order of adding).
    std::int32_t add(Listener listener);
    // Returns whether a listener with that id was there.
    bool remove(std::int32_t id);
    // Calls every listener present when the run starts, in id order; one removed meanwhile is skipped
    // and one added meanwhile waits for the next run.
    void run();

    std::size_t size() const { return listeners_.size(); }
    bool empty() const { return listeners_.empty(); }

private:
    std::int32_t next_id_ = 0;
    std::map<std::int32_t, Listener> listeners_;
};

}  // namespace Strata
