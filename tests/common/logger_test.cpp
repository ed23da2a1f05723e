/*
 * Follows log messages from a Logger to the one sink it holds. The Logger passes on text and level
 * and keeps its own count of errors, and PrefixedLog goes through an existing Logger, so both
 * share that count. Tests of the Logger install lambdas that record or count what arrives; tests
 * of the two ready-made sinks capture the standard streams or put a pipe in place of standard
 * output.
 */
#include "common/logger.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <iostream>
#include <thread>

using namespace Quillmark;
using testing::internal::CaptureStderr;
using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStderr;
using testing::internal::GetCapturedStdout;

TEST(Logger, CountsOnlyErrorsAndDropsMessagesWithoutSink) {
    Logger logger;
    CaptureStdout();
    CaptureStderr();
    // Counting does not depend on delivery: the error is counted though no sink is there to show
    // it.
    logger.error("lost");
    logger.info("lost too");
    logger.detail("and this");
    EXPECT_EQ(GetCapturedStdout(), "");
    EXPECT_EQ(GetCapturedStderr(), "");
    EXPECT_EQ(logger.errors_logged(), 1);

    std::vector<std::pair<std::string, Logger::Level>> seen;
    logger.set_sink([&](const std::string& t, Logger::Level l) { seen.emplace_back(t, l); });
    // log with the Error level counts just as error does, so the total goes from 1 to 2 and the
    // info message adds nothing.
    logger.log("x", Logger::Level::Error);
    logger.info("y");
    EXPECT_EQ(logger.errors_logged(), 2);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].second, Logger::Level::Error);
    // A null sink is allowed and puts the Logger back to dropping messages.
    logger.set_sink(nullptr);
    logger.info("gone");
    EXPECT_EQ(seen.size(), 2u);
}

TEST(Logger, PrefixedLogHeadsEveryLineAndCountsItsErrors) {
    Logger logger;
    std::vector<std::pair<std::string, Logger::Level>> seen;
    logger.set_sink([&](const std::string& t, Logger::Level l) { seen.emplace_back(t, l); });
    // PrefixedLog refers to the Logger and does not copy it, as the address check below shows, so
    // the Logger has to outlive it. An empty message still gets its prefix.
    const PrefixedLog log(logger, "[Part] ");
    log.info("one");
    log.detail("");
    log.error("three");
    EXPECT_EQ(seen, (std::vector<std::pair<std::string, Logger::Level>>{{"[Part] one", Logger::Level::Info},
                                                                         {"[Part] ", Logger::Level::Detail},
                                                                         {"[Part] three", Logger::Level::Error}}));
    EXPECT_EQ(logger.errors_logged(), 1);
    EXPECT_EQ(&log.logger(), &logger);
}

TEST(Logger, PorcelainSinkWritesOneLetterLinePerLine) {
    struct Case {
        std::string text;
        Logger::Level level;
        std::string expected;
    };
    // Every line gets the level's letter and a tab. A final newline ends the last line and starts
    // no empty one, an empty message still makes one line, a carriage return is kept, and a level
    // outside the enum is written as I.
    const Case cases[] = {
        {"a\n\nb", Logger::Level::Info, "I\ta\nI\t\nI\tb\n"},
        {"", Logger::Level::Error, "E\t\n"},
        {"one\n", Logger::Level::Detail, "A\tone\n"},
        {"cr\r\nx", Logger::Level::Info, "I\tcr\r\nI\tx\n"},
        {"odd", static_cast<Logger::Level>(7), "I\todd\n"},
    };
    for (const auto& c : cases) {
        CaptureStdout();
        CaptureStderr();
        porcelain_sink(c.text, c.level);
        EXPECT_EQ(GetCapturedStdout(), c.expected) << c.text;
        EXPECT_EQ(GetCapturedStderr(), "");
    }
}

// The desktop program reads a build's lines from a pipe as they come: each message leaves at once,
// though standard output is fully buffered there.
TEST(Logger, PorcelainLinesLeaveAtOnceThroughAPipe) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    // Anything still buffered has to leave first, or it would end up in the pipe ahead of the
    // message.
    std::cout.flush();
    const int saved = dup(1);
    ASSERT_GE(dup2(fds[1], 1), 0);
    porcelain_sink("one\ntwo", Logger::Level::Info);
    // If the sink left its text in the buffer, a blocking read would hang the test; this way read
    // returns -1 and the comparison fails on an empty string.
    fcntl(fds[0], F_SETFL, O_NONBLOCK);
    char buffer[64];
    const ssize_t got = read(fds[0], buffer, sizeof buffer);
    // Standard output is put back before the check, so that a failure report goes to the real one.
    dup2(saved, 1);
    close(saved);
    close(fds[0]);
    close(fds[1]);
    EXPECT_EQ(std::string(buffer, got > 0 ? static_cast<std::size_t>(got) : 0), "I\tone\nI\ttwo\n");
}

TEST(Logger, ConsoleSinkColoursDetailAndErrors) {
    CaptureStdout();
    CaptureStderr();
    // Detail goes to standard output in yellow and errors to standard error in red. The unknown
    // level 9 prints nothing here, whereas porcelain_sink falls back to I.
    console_sink("plain", Logger::Level::Info);
    console_sink("note", Logger::Level::Detail);
    console_sink("bad", Logger::Level::Error);
    console_sink("none", static_cast<Logger::Level>(9));
    EXPECT_EQ(GetCapturedStdout(), "plain\n\x1b[33mnote\x1b[0m\n");
    EXPECT_EQ(GetCapturedStderr(), "\x1b[31mbad\x1b[0m\n");
}

TEST(Logger, SinkSwapWhileAnotherThreadLogsLosesNothing) {
    Logger logger;
    std::atomic<int> first{0}, second{0};
    std::atomic<bool> first_retired{false}, late_call{false};
    logger.set_sink([&](const std::string&, Logger::Level) {
        // The flag is raised only once set_sink has returned, so seeing it here means the old sink
        // was called too late.
        if (first_retired) late_call = true;
        ++first;
    });
    constexpr int total = 20000;
    std::thread worker([&] {
        for (int i = 0; i < total; ++i) logger.error("m");
    });
    while (first == 0) std::this_thread::yield();
    // The wait above makes sure that logging has begun and the first sink has had a message before
    // the swap.
    logger.set_sink([&](const std::string&, Logger::Level) { ++second; });
    first_retired = true;  // set after set_sink returned: the old sink must never run again
    worker.join();
    EXPECT_FALSE(late_call);
    // The split between the sinks varies from run to run; only the sum of 20000 is fixed, with no
    // message lost or delivered twice.
    EXPECT_EQ(first + second, total);
    EXPECT_EQ(logger.errors_logged(), total);
}
