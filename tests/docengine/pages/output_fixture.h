// The output steps over a temporary project folder: a configuration, an API model and a Logger whose
// every line is recorded.
#pragma once

#include "common/project_config.h"
#include "docengine/model/api_model.h"
#include "tests/support/recording_logger.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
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
    std::vector<std::string> lines(Quillmark::Logger::Level level) const { return recorder.texts(level); }
    std::vector<std::string> errors() const { return lines(Quillmark::Logger::Level::Error); }
    std::vector<std::string> infos() const { return lines(Quillmark::Logger::Level::Info); }
    bool logged(const std::string& text) const { return recorder.logged(text); }
    void clear_log() { recorder.lines.clear(); }

    // Golden comparison against tests/docengine/golden/<name>; QUILLMARK_UPDATE_GOLDEN=1 rewrites the file.
    void expect_golden(const std::string& name, const std::string& actual) const;

    TempDir tmp;
    RecordingLogger recorder;
    Quillmark::Logger& logger = recorder.logger;
    Quillmark::ProjectConfig config;
    Quillmark::ApiModel model;
};

}  // namespace testsupport
