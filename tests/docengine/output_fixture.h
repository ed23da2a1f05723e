// A documentation engine over a temporary project folder, with every log line recorded.
#pragma once

#include "docengine/doc_engine.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace testsupport {

class OutputFixture : public ::testing::Test {
protected:
    OutputFixture();

    // <tmp>/proj/<relative>
    std::filesystem::path project(const std::string& relative = "") const;
    std::filesystem::path out(const std::string& relative = "") const;
    std::string read_out(const std::string& relative) const;
    bool out_exists(const std::string& relative) const;

    // Every recorded line at that level, in order.
    std::vector<std::string> lines(Quillmark::Logger::Level level) const;
    std::vector<std::string> errors() const { return lines(Quillmark::Logger::Level::Error); }
    std::vector<std::string> infos() const { return lines(Quillmark::Logger::Level::Info); }
    bool logged(const std::string& text) const;
    void clear_log() { log.clear(); }

    // Golden comparison against tests/docengine/golden/<name>; QUILLMARK_UPDATE_GOLDEN=1 rewrites the file.
    void expect_golden(const std::string& name, const std::string& actual) const;

    TempDir tmp;
    Quillmark::DocEngine engine;
    std::vector<std::pair<Quillmark::Logger::Level, std::string>> log;
};

}  // namespace testsupport
