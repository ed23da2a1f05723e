// A site made at test time: a folder with the site configuration, a private templates tree, and a builder
// whose every log line is kept.
#pragma once

#include "site/builder/site_builder.h"
#include "tests/support/recording_logger.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace buildertest {

namespace fs = std::filesystem;
using Quillmark::json;
using Level = Quillmark::Logger::Level;

// Logged by a run whose framework or page components do not load (the fixture's framework folder is empty).
inline const char* const RENDERER_FAILED =
    "[Site] framework/page styles failed to load — pages will emit without their Universal Lumora chrome.";

class SiteTest : public ::testing::Test {
protected:
    SiteTest();

    // A file below the test folder, its folders created.
    void file(const std::string& relative, const std::string& text);
    // Writes site/.quillmark-site and loads it with `options`; the output folder is site/out unless the config
    // names one.
    bool load(json config);

    fs::path site() const { return dir / "site"; }
    fs::path out() const { return dir / "site/out"; }
    fs::path templates() const { return dir / "templates"; }
    fs::path content() const { return dir / "templates/site/content"; }

    std::vector<std::string> errors() const { return log.texts(Level::Error); }
    std::vector<std::string> infos() const { return log.texts(Level::Info); }
    // Every line of both levels, in order.
    std::vector<std::string> lines() const;

    testsupport::TempDir dir;
    // The private templates tree and an empty framework folder unless a test says otherwise before `load`.
    Quillmark::SiteBuilderOptions options;
    Quillmark::SiteBuilder builder;
    testsupport::RecordingLogger log;
};

// The files below a folder, "/"-separated and sorted.
std::vector<std::string> files_below(const fs::path& folder);

}  // namespace buildertest
