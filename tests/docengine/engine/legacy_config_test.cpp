// The legacy single-file configuration, read back leniently.
#include "docengine/engine/legacy_config.h"
#include "tests/support/recording_logger.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

namespace Quillmark {
namespace {

using testsupport::RecordingLogger;
using Level = Logger::Level;

// Saves a filled configuration and loads it into a fresh one, so each value that matches must have
// travelled through the file.
TEST(LegacyConfig, RoundTrip) {
    testsupport::TempDir dir;
    ProjectConfig written;
    written.config_path = (dir / "w.quillmark").string();
    written.name = "W";
    written.version = "3.2";
    written.logo = "l.svg";
    written.output = "docs";
    written.defines = {"X"};
    written.includes = {"a", "b"};
    written.external = {"e"};
    ASSERT_TRUE(save_legacy_config(written));

    RecordingLogger reader;
    ProjectConfig read;
    load_legacy_config(reader.logger, written.config_path, read);
    EXPECT_EQ(read.config_path, written.config_path);
    EXPECT_EQ(read.name, "W");
    EXPECT_EQ(read.version, "3.2");
    EXPECT_EQ(read.logo, "l.svg");
    EXPECT_EQ(read.output, "docs");
    EXPECT_EQ(read.defines, written.defines);
    EXPECT_EQ(read.includes, written.includes);
    EXPECT_EQ(read.external, written.external);
    // Checks lines of every level, so a file this program wrote must load without even a warning.
    EXPECT_TRUE(reader.lines.empty());
}

TEST(LegacyConfig, ReadsLeniently) {
    testsupport::TempDir dir;
    struct Case {
        std::string text;  // empty: no file at all
        std::vector<std::string> includes;
        std::string name;
        std::string output;
        std::vector<std::string> errors;
    };
    const std::string path = (dir / "x.quillmark").string();
    // Wrong types are dropped quietly: the list with 1 and null yields {"a", "b"}, and output 5
    // reads as empty. A "project" that is no object leaves the name alone, while a "project"
    // object whose name is 3 empties it. The text null passes like a missing file, but [1] is an
    // error. Format 2 stops the reading, so its "a" never reaches includes.
    const Case cases[] = {
        {"", {}, "kept", "", {}},
        {R"({"includes": "single.h", "output": "out"})", {"single.h"}, "kept", "out", {}},
        {R"({"includes": ["a", 1, null, "b"], "project": "not an object", "output": 5})", {"a", "b"}, "kept", "", {}},
        {R"({"project": {"name": 3, "version": "1"}})", {}, "", "", {}},
        {"null", {}, "kept", "", {}},
        {"[1]", {}, "kept", "", {"[Engine] " + path + " is not a JSON object"}},
        {R"({"format": 2, "includes": ["a"]})", {}, "kept", "",
         {"[Engine] " + path + " declares format 2; this Quillmark reads up to format 1 (update Quillmark to open it)"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::error_code ec;
        // The error_code overload doesn't throw. Removing the previous case's file is what makes
        // an empty text mean "no file".
        std::filesystem::remove(path, ec);
        if (!c.text.empty()) testsupport::write_file(path, c.text);
        RecordingLogger recorder;
        ProjectConfig config;
        // A non-empty start value tells a name left untouched from one reset to "".
        config.name = "kept";
        load_legacy_config(recorder.logger, path, config);
        // Holds for every case, even with no file or a refused one.
        EXPECT_EQ(config.config_path, path);
        EXPECT_EQ(config.includes, c.includes);
        EXPECT_EQ(config.name, c.name);
        EXPECT_EQ(config.output, c.output);
        EXPECT_EQ(recorder.texts(Level::Error), c.errors);
    }
}

TEST(LegacyConfig, InvalidJsonIsReportedOnce) {
    testsupport::TempDir dir;
    const std::string path = (dir / "bad.quillmark").string();
    testsupport::write_file(path, "{\"includes\": [");
    RecordingLogger recorder;
    ProjectConfig config;
    load_legacy_config(recorder.logger, path, config);
    const auto errors = recorder.texts(Level::Error);
    ASSERT_EQ(errors.size(), 1u);
    // rfind from position 0 is a starts-with test; the parser's own wording after the prefix is
    // left open.
    EXPECT_EQ(errors[0].rfind("[Engine] Invalid JSON in " + path + ": ", 0), 0u);
    EXPECT_TRUE(config.includes.empty());
}

}  // namespace
}  // namespace Quillmark
