// A fixed set of threads that run queued tasks, for work that a run hands off and goes on.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace Quillmark {

// The hardware thread count, at least 1.
std::size_t hardware_threads();

class TaskPool {
public:
    // At most `threads` threads (at least one); fewer when the system starts no more, and with none at all
    // every task runs inside submit.
    explicit TaskPool(std::size_t threads);
    // Runs what is queued, then stops the threads.
    ~TaskPool();
    TaskPool(const TaskPool&) = delete;
    TaskPool& operator=(const TaskPool&) = delete;

    // Queues the task; tasks start in the order queued. A task must not throw.
    void submit(std::function<void()> task);
    // Runs every task, on the pool's threads and the calling one, and returns once all have run. The caller
    // itself takes each task that no thread has started yet, so it never waits behind tasks queued before.
    void run_all(const std::vector<std::function<void()>>& tasks);

private:
    void work();

    std::mutex mutex;
    std::condition_variable wake;
    std::deque<std::function<void()>> queue;
    bool stopping = false;
    std::vector<std::thread> threads;
};

}  // namespace Quillmark
