#include "common/task_pool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <vector>

namespace {

using Quillmark::TaskPool;

TEST(TaskPool, EveryTaskRunsOnceBeforeThePoolIsGone) {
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

}  // namespace
