/*
 * Worker threads sleep on one condition variable and take tasks from the front of a queue guarded
 * by one mutex. submit feeds that queue; run_all uses it only to invite helpers, while the calling
 * thread works through the same list. Destruction sets the stop flag, and the workers leave once
 * the queue is empty.
 */
#include "common/task_pool.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <system_error>
#include <utility>

namespace Quillmark {

std::size_t hardware_threads() { return std::max(1u, std::thread::hardware_concurrency()); }

TaskPool::TaskPool(std::size_t count) {
    for (std::size_t i = 0; i < std::max<std::size_t>(count, 1); ++i) {
        try {
            threads.emplace_back([this] { work(); });
        } catch (const std::system_error&) {
            break;  // fewer threads; with none, submit runs each task itself
        }
    }
}

TaskPool::~TaskPool() {
    {
        std::lock_guard<std::mutex> lock(mutex);
        stopping = true;
    }
    wake.notify_all();
    for (std::thread& thread : threads) thread.join();
}

void TaskPool::submit(std::function<void()> task) {
    if (threads.empty()) {
        task();
        return;
    }
    {
        std::lock_guard<std::mutex> lock(mutex);
        queue.push_back(std::move(task));
    }
    wake.notify_one();
}

void TaskPool::run_all(const std::vector<std::function<void()>>& tasks) {
    // A helper that starts once every task is taken, even after this returned, touches only this.
    struct Shared {
        // Points at the caller's vector, which may be gone when a late helper starts; such a
        // helper draws an index not below count and never follows the pointer.
        const std::vector<std::function<void()>>* tasks = nullptr;
        std::size_t count = 0;
        std::atomic<std::size_t> next{0};
        std::mutex mutex;
        std::condition_variable all_done;
        std::size_t done = 0;
    };
    auto shared = std::make_shared<Shared>();
    shared->tasks = &tasks;
    shared->count = tasks.size();
    const auto take = [](Shared& state) {
        for (std::size_t i = state.next++; i < state.count; i = state.next++) {
            (*state.tasks)[i]();
            const std::lock_guard<std::mutex> lock(state.mutex);
            if (++state.done == state.count) state.all_done.notify_all();
        }
    };
    // The caller is one of the workers, so 10 tasks on 4 threads queue 4 helpers, and 3 tasks
    // queue 2.
    for (std::size_t i = 1; i < std::min(tasks.size(), threads.size() + 1); ++i)
        submit([shared, take] { take(*shared); });
    take(*shared);
    std::unique_lock<std::mutex> lock(shared->mutex);
    // Waits for finished tasks, not taken ones: the last may still be running on a helper.
    shared->all_done.wait(lock, [&] { return shared->done == shared->count; });
}

void TaskPool::work() {
    for (;;) {
        std::function<void()> task;
        {
            std::unique_lock<std::mutex> lock(mutex);
            wake.wait(lock, [this] { return stopping || !queue.empty(); });
            if (queue.empty()) return;  // stopping, and nothing left
            task = std::move(queue.front());
            queue.pop_front();
        }
        // Run without the lock, so other workers can take tasks and this one may call submit.
        task();
    }
}

}  // namespace Quillmark
