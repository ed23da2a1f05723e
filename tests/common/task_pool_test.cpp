/*
 * Checks the two ways of giving work to a TaskPool: submit queues a single task, and run_all
 * returns when its whole list has run. Destroying the pool finishes what is still queued, and the
 * tests use the end of a block for that. Whatever the tasks capture by reference therefore has to
 * be declared before the pool.
 */
#include "common/task_pool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <vector>

namespace {

using Quillmark::TaskPool;

TEST(TaskPool, EveryTaskRunsOnceBeforeThePoolIsGone) {
    // A pool of 0 threads is valid too and must still run each task once.
    for (std::size_t threads : {0u, 1u, 4u}) {
        std::vector<std::atomic<int>> runs(500);
        {
            TaskPool pool(threads);
            for (std::size_t i = 0; i < runs.size(); ++i) pool.submit([&runs, i] { ++runs[i]; });
        }
        for (std::size_t i = 0; i < runs.size(); ++i) EXPECT_EQ(runs[i], 1) << threads << " threads, task " << i;
    }
    EXPECT_GE(Quillmark::hardware_threads(), 1u);
}

// run_all returns once every task has run; with every thread busy, the caller runs them all itself, so it
// never waits behind what was queued before.
TEST(TaskPool, RunAllRunsEveryTaskAndNeverWaitsBehindTheQueue) {
    for (std::size_t threads : {0u, 1u, 4u}) {
        std::vector<std::atomic<int>> runs(200);
        std::vector<std::function<void()>> tasks;
        for (std::size_t i = 0; i < runs.size(); ++i) tasks.push_back([&runs, i] { ++runs[i]; });
        TaskPool pool(threads);
        pool.run_all(tasks);
        for (std::size_t i = 0; i < runs.size(); ++i) EXPECT_EQ(runs[i], 1) << threads << " threads, task " << i;
    }

    std::mutex mutex;
    std::condition_variable released;
    bool release = false;
    const auto start = std::chrono::steady_clock::now();
    {
        TaskPool pool(2);
        // One blocking task for each of the two threads. The limit of 5 seconds lets the test end
        // with a failure and not hang if run_all does wait for them.
        for (int i = 0; i < 2; ++i)
            pool.submit([&] {
                std::unique_lock<std::mutex> lock(mutex);
                released.wait_for(lock, std::chrono::seconds(5), [&] { return release; });
            });
        std::atomic<int> ran{0};
        pool.run_all(std::vector<std::function<void()>>(10, [&ran] { ++ran; }));
        EXPECT_EQ(ran, 10);
        // Waiting behind the blocked threads would take about 5 seconds, so less than 4 shows that
        // the calling thread ran the ten tasks.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(4));
        {
            const std::lock_guard<std::mutex> lock(mutex);
            // Set under the mutex, so that a waiting task cannot miss the change between its test
            // and its sleep. It has to happen before the block ends, where the pool waits for both
            // tasks.
            release = true;
        }
        released.notify_all();
    }
}

}  // namespace
