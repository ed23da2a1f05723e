#include "common/task_pool.h"

#include <algorithm>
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
        task();
    }
}

}  // namespace Quillmark
