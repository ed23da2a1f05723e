// The files of published versions, written on a pool of threads while the projects step goes on, with
// every line logged in the order a run one file after the other writes it.
//
// The lines form segments in order: the run's own lines (through run_lines) fill the open segment; a batch
// takes the next segment, and the run's later lines the one after it. A segment is logged once it is
// complete and every segment before it has been logged. The run's lines go straight through while no batch
// is waiting before them.
#pragma once

#include "common/logger.h"
#include "common/paths.h"
#include "common/task_pool.h"

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace Quillmark {

using LogLines = std::vector<std::pair<std::string, Logger::Level>>;

// A batch of `count` tasks that write below `folder` only. run(first, last) runs tasks [first, last) with
// state of its own (several runs of one batch go at once) and keeps what each gives by its index; close(),
// called once all have run, returns the batch's lines in order. With `prepare`, that runs first, on a thread
// of the pipeline, and gives the count of tasks in place of `count`.
struct PageBatch {
    std::filesystem::path folder;
    std::size_t count = 0;
    std::function<std::size_t()> prepare;
    std::function<void(std::size_t first, std::size_t last)> run;
    std::function<LogLines()> close;
};

class PagePipeline {
public:
    PagePipeline(Logger& target, std::size_t threads);
    // finish(), then the threads stop.
    ~PagePipeline();
    PagePipeline(const PagePipeline&) = delete;
    PagePipeline& operator=(const PagePipeline&) = delete;

    // Where the run's own lines go while the pipeline lives.
    Logger& run_lines() { return staged; }
    // Queues the batch after everything logged so far; waits first while too many batches are unfinished,
    // so that memory stays bounded.
    void submit(PageBatch batch);
    // Waits for every batch and logs every line.
    void finish();
    // Before the run itself reads or writes at the path: waits for the batches still running that write at
    // it, inside it or above it, so the run sees and leaves what a run one file after the other would. With
    // `follow_link` false, a link at the path counts as itself, for a step that replaces the link.
    void settle(const std::filesystem::path& path, bool follow_link = true);
    // Runs a task on the pipeline's threads that writes nothing a batch or the run reads and logs nothing;
    // it starts before any batch submitted after it.
    void post(std::function<void()> task) { pool.submit(std::move(task)); }
    // TaskPool::run_all on the pipeline's threads.
    void run_all(const std::vector<std::function<void()>>& tasks) { pool.run_all(tasks); }

private:
    struct Segment {
        LogLines lines;
        bool complete = false;
    };
    struct Running;

    // The path with links resolved as far as it exists, "/"-separated; without `follow_link`, a link at the
    // path itself is not resolved.
    std::string resolved(const std::filesystem::path& path, bool follow_link = true);
    void stage(const std::string& text, Logger::Level level);
    // Hands the batch's tasks to the pool in runs, or completes it when it has none.
    void dispatch(const std::shared_ptr<Running>& running, std::size_t count);
    void complete(Running& running, LogLines lines);
    // Logs the complete segments at the front; the caller holds the mutex.
    void flush();

    Logger& target;
    Logger staged;
    std::mutex mutex;
    std::condition_variable batch_done;
    std::deque<Segment> segments;  // the last one is the open segment of the run's own lines
    std::size_t unfinished = 0;
    std::vector<std::string> folders;  // of the unfinished batches, resolved; one entry per batch
    RealPlaces places;
    std::size_t threads;
    TaskPool pool;  // last: its threads stop before the rest goes
};

}  // namespace Quillmark
