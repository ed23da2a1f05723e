// Timing helpers of the benchmarks: the median and best of repeated runs, on the wall clock or on this
// thread's CPU clock (which other work on a shared machine does not advance), and tree sizes.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <ctime>
#include <vector>

namespace bench {

struct Timing {
    double median = 0;
    double best = 0;
};

inline double wall_ms() {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

inline double thread_ms() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

// Only run is timed; prepare(i) runs before run(i).
template <class Prepare, class Run>
Timing time_ms(int runs, Prepare&& prepare, Run&& run, double (*clock)() = wall_ms) {
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        prepare(i);
        double start = clock();
        run(i);
        times.push_back(clock() - start);
    }
    std::sort(times.begin(), times.end());
    return {times[times.size() / 2], times.front()};
}

template <class Node>
std::size_t count_nodes(const Node& node) {
    std::size_t count = 1;
    for (const Node& child : node.children) count += count_nodes(child);
    return count;
}

}  // namespace bench
