/*
 * Runs batches of page work on a thread pool while the log reads as if they had run one after
 * another. submit() closes the open log segment, adds one for the batch and opens a new one;
 * dispatch() splits the batch into runs, and the last run to end calls complete(), which hands
 * over the batch's lines. flush() then writes finished segments from the front. settle() waits for
 * batches working at or around a path, finish() for all of them. Segments, folders and the
 * unfinished count are shared under one mutex.
 */
#include "site/builder/page_pipeline.h"

#include "common/paths.h"

#include <algorithm>
#include <atomic>
#include <memory>

namespace Quillmark {

namespace {

// One of the two at or inside the other.
bool overlaps(const std::string& a, const std::string& b) { return lies_within(a, b) || lies_within(b, a); }

}  // namespace

// Without follow_link only the parent is resolved and the last name is kept, so a link stands for
// its own place and not for its target.
std::string PagePipeline::resolved(const std::filesystem::path& path, bool follow_link) {
    const std::filesystem::path normal = path.lexically_normal();
    if (!follow_link && normal.has_parent_path() && normal.has_filename())
        return resolved(normal.parent_path()) + "/" + normal.filename().generic_string();
    const auto real = places.of(normal);
    return (real ? *real : normal).generic_string();
}

// Each pool task holds a shared pointer to this, which keeps the batch alive until its last run
// has ended.
struct PagePipeline::Running {
    PageBatch batch;
    std::string folder;
    Segment* segment = nullptr;
    std::atomic<std::size_t> runs_left{0};
};

// The pool takes the member, not the parameter of the same name, which may be 0.
PagePipeline::PagePipeline(Logger& target, std::size_t threads)
    : target(target), threads(std::max<std::size_t>(threads, 1)), pool(this->threads) {
    segments.emplace_back();
    staged.set_sink([this](const std::string& text, Logger::Level level) { stage(text, level); });
}

// Queued tasks use this object, so it must not go before they are done.
PagePipeline::~PagePipeline() { finish(); }

void PagePipeline::stage(const std::string& text, Logger::Level level) {
    std::lock_guard<std::mutex> lock(mutex);
    if (segments.size() == 1)
        target.log(text, level);  // nothing waits before it
    else
        segments.back().lines.emplace_back(text, level);
}

void PagePipeline::submit(PageBatch batch) {
    auto running = std::make_shared<Running>();
    running->folder = resolved(batch.folder);
    running->batch = std::move(batch);
    {
        std::unique_lock<std::mutex> lock(mutex);
        // A few batches for each thread keep every thread busy while the run prepares the next ones.
        batch_done.wait(lock, [this] { return unfinished < 2 * threads; });
        // From one open segment A this makes A (complete), B (the batch) and C (open). Lines
        // logged from now on go to C and wait for B.
        segments.back().complete = true;
        running->segment = &segments.emplace_back();
        segments.emplace_back();
        ++unfinished;
        folders.push_back(running->folder);
        flush();
    }
    if (running->batch.prepare) {
        pool.submit([this, running] { dispatch(running, running->batch.prepare()); });
        return;
    }
    dispatch(running, running->batch.count);
}

void PagePipeline::dispatch(const std::shared_ptr<Running>& running, std::size_t count) {
    if (count == 0) {
        complete(*running, running->batch.close());
        return;
    }
    // Runs of a few tasks each, so that one slow file does not hold a whole share of the batch.
    const std::size_t size = std::max<std::size_t>(1, (count + 2 * threads - 1) / (2 * threads));
    // Set before the first run is submitted; a quick run could otherwise bring the counter to 0
    // while others are still to come.
    running->runs_left = (count + size - 1) / size;
    for (std::size_t first = 0; first < count; first += size) {
        const std::size_t last = std::min(count, first + size);
        pool.submit([this, running, first, last] {
            running->batch.run(first, last);
            if (--running->runs_left == 0) complete(*running, running->batch.close());
        });
    }
}

void PagePipeline::complete(Running& running, LogLines lines) {
    {
        std::lock_guard<std::mutex> lock(mutex);
        running.segment->lines = std::move(lines);
        running.segment->complete = true;
        --unfinished;
        // Several batches may share a folder, so just one entry is taken out and settle() keeps
        // waiting for the others.
        folders.erase(std::find(folders.begin(), folders.end(), running.folder));
        flush();
    }
    batch_done.notify_all();
}

void PagePipeline::settle(const std::filesystem::path& path, bool follow_link) {
    {
        const std::lock_guard<std::mutex> lock(mutex);
        if (folders.empty()) return;
    }
    const std::string at = resolved(path, follow_link);
    // Reads folders, so the mutex must be held; wait() holds it whenever it calls this.
    const auto clear = [&] {
        return std::none_of(folders.begin(), folders.end(),
                            [&](const std::string& folder) { return overlaps(folder, at); });
    };
    std::unique_lock<std::mutex> lock(mutex);
    if (clear()) return;
    batch_done.wait(lock, clear);
    flush();
}

void PagePipeline::finish() {
    std::unique_lock<std::mutex> lock(mutex);
    batch_done.wait(lock, [this] { return unfinished == 0; });
    flush();
}

// The caller holds the mutex. An unfinished batch stops the loop: if the second batch ends before
// the first, its lines stay until the first is complete.
void PagePipeline::flush() {
    while (!segments.empty()) {
        Segment& front = segments.front();
        if (segments.size() == 1) {  // the open segment, now first: its lines go, it stays open
            for (const auto& [text, level] : front.lines) target.log(text, level);
            front.lines.clear();
            return;
        }
        if (!front.complete) return;
        for (const auto& [text, level] : front.lines) target.log(text, level);
        segments.pop_front();
    }
}

}  // namespace Quillmark
