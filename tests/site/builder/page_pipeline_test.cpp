// The page pipeline: batches on its threads, and every line in the order of a run one task after the other.
#include "site/builder/page_pipeline.h"

#include "tests/support/recording_logger.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace Quillmark;
using Level = Logger::Level;

// A batch whose task i takes a little time of its own and gives the line "<name> <i>"; it ends with "<name> end".
// A prepared batch learns its count in its first task on the pipeline, as a version folder's listing does.
PageBatch batch_of(const std::string& name, std::size_t count, bool prepared = false) {
    auto lines = std::make_shared<std::vector<std::string>>(count);
    PageBatch batch;
    if (prepared)
        batch.prepare = [count] {
            std::this_thread::sleep_for(std::chrono::microseconds(count * 20));
            return count;
        };
    else
        batch.count = count;
    batch.run = [lines, name](std::size_t first, std::size_t last) {
        for (std::size_t i = first; i < last; ++i) {
            std::this_thread::sleep_for(std::chrono::microseconds((i * 7919) % 300));
            (*lines)[i] = name + " " + std::to_string(i);
        }
    };
    batch.close = [lines, name] {
        LogLines out;
        for (const std::string& line : *lines) out.emplace_back(line, Level::Info);
        out.emplace_back(name + " end", Level::Error);
        return out;
    };
    return batch;
}

TEST(PagePipeline, LinesKeepTheOrderOfARunOneTaskAfterTheOther) {
    testsupport::RecordingLogger log;
    std::vector<std::string> expected;
    {
        PagePipeline pipeline(log.logger, 4);
        for (int round = 0; round < 20; ++round) {
            const std::string name = "b" + std::to_string(round);
            pipeline.run_lines().info("before " + name);
            expected.push_back("before " + name);
            const std::size_t count = round % 5 == 0 ? 0 : 10 + round;
            pipeline.submit(batch_of(name, count, round % 3 == 1));
            for (std::size_t i = 0; i < count; ++i) expected.push_back(name + " " + std::to_string(i));
            expected.push_back(name + " end");
        }
        pipeline.run_lines().info("last");
        expected.push_back("last");
        pipeline.finish();
        ASSERT_EQ(log.lines.size(), expected.size());
        // With nothing left to wait for, a line of the run goes straight through.
        pipeline.run_lines().info("after");
        expected.push_back("after");
    }
    std::vector<std::string> texts;
    for (const auto& line : log.lines) texts.push_back(line.text);
    EXPECT_EQ(texts, expected);
    EXPECT_EQ(log.logger.errors_logged(), 20);
}

// The run waits at a path only for the batches that write there or around it, a link at the path counting
// as itself when the run replaces it.
TEST(PagePipeline, SettlingWaitsOnlyForTheBatchesThatWriteThere) {
    testsupport::TempDir dir;
    fs::create_directories(dir / "docs/1.0");
    fs::create_directories(dir / "docs/2.0");
    fs::create_directory_symlink("1.0", dir / "docs/latest");
    testsupport::RecordingLogger log;
    std::mutex mutex;
    std::condition_variable released;
    bool release = false;
    std::atomic<bool> done{false};
    PagePipeline pipeline(log.logger, 2);
    PageBatch held;
    held.folder = dir / "docs/1.0";
    held.count = 1;
    held.run = [&](std::size_t, std::size_t) {
        std::unique_lock<std::mutex> lock(mutex);
        released.wait_for(lock, std::chrono::seconds(5), [&] { return release; });
        done = true;
    };
    held.close = [] { return LogLines{}; };
    pipeline.submit(std::move(held));
    std::atomic<bool> other_done{false};
    PageBatch other = batch_of("other", 3);
    other.folder = dir / "docs/2.0/more";
    other.close = [&other_done, close = other.close] {
        other_done = true;
        return close();
    };
    pipeline.submit(std::move(other));

    pipeline.settle(dir / "docs/2.0");  // above the other batch's folder
    pipeline.settle(dir / "docs/latest", false);
    EXPECT_FALSE(done);
    EXPECT_TRUE(other_done);  // waited for; its lines wait for the held batch's
    std::thread releaser([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        {
            const std::lock_guard<std::mutex> lock(mutex);
            release = true;
        }
        released.notify_all();
    });
    pipeline.settle(dir / "docs/latest/page.html");  // through the link, into the held batch's folder
    EXPECT_TRUE(done);
    releaser.join();
}

}  // namespace
