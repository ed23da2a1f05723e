// The page pipeline: batches on its threads, and every line in the order of a run one task after the other.
#include "site/builder/page_pipeline.h"

#include "tests/support/recording_logger.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace Quillmark;
using Level = Logger::Level;

// A batch whose task i takes a little time of its own and gives the line "<name> <i>"; it ends with "<name> end".
PageBatch batch_of(const std::string& name, std::size_t count) {
    auto lines = std::make_shared<std::vector<std::string>>(count);
    PageBatch batch;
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
            pipeline.submit(batch_of(name, count));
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

}  // namespace
