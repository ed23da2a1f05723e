// Independent tasks on a bounded number of threads: task i for every i below a count, each exactly once,
// the calling thread taking its share. Callers keep what each task produces by its index, so results can be
// used in index order whatever order the tasks ran in.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <system_error>
#include <thread>
#include <vector>

namespace Quillmark {

// The hardware thread count, at least 1.
inline std::size_t hardware_threads() { return std::max(1u, std::thread::hardware_concurrency()); }

// At most `threads` threads (at least one, never more than there are tasks) take part; each calls
// make_worker() once, before its first task (so concurrently with the others), and runs every task it
// takes as worker(i). Returns when every task has run. Neither may throw. Where no thread can be started
// the calling thread runs them all.
template <class MakeWorker>
void run_bounded(std::size_t count, std::size_t threads, MakeWorker&& make_worker) {
    std::atomic<std::size_t> next{0};
    auto work = [&] {
        std::size_t i = next++;
        if (i >= count) return;
        auto worker = make_worker();
        for (; i < count; i = next++) worker(i);
    };
    const std::size_t wanted = std::min(std::max<std::size_t>(threads, 1), count);
    std::vector<std::thread> helpers;
    for (std::size_t i = 1; i < wanted; ++i) {
        try {
            helpers.emplace_back(work);
        } catch (const std::system_error&) {
            break;  // fewer helpers: the tasks still all run
        }
    }
    work();
    for (std::thread& helper : helpers) helper.join();
}

}  // namespace Quillmark
