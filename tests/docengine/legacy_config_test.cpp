// The legacy single-file configuration: written sorted without a final newline, read back leniently.
#include "tests/docengine/parser/parser_harness.h"

#include <gtest/gtest.h>

namespace Quillmark {
namespace {

using namespace testing_support;
using Level = Logger::Level;

// Each case saves through set_config and compares the file byte for byte: keys sorted, two-space
// indentation, no newline at the end. A field that is not set leaves no key, so the named case has
// neither "includes" nor "output".
TEST(LegacyConfig, WritesOnlyWhatIsSet) {
    testsupport::TempDir dir;
    struct Case {
        ProjectConfig config;
        std::string expected;
    };
    // An untouched configuration is written as the text null rather than an empty object;
    // ReadsLeniently loads that text back without an error.
    ProjectConfig empty;
    ProjectConfig named;
    named.name = "Widgets";
    named.topics = {{"t", "T", "T", "", "t.md"}};  // no place in this form
    // Like the topics, the readme leaves no trace in the expected text, which holds the name
    // alone.
    named.readme = "README.md";
    ProjectConfig full;
    full.name = "Widgets";
    full.version = "1.0";
    full.logo = "logo.png";
    full.output = "out/d\xC3\xA9j\xC3\xA0";
    full.defines = {"A", "B=2"};
    full.includes = {"include", "src/main.h"};
    full.external = {"/usr/include/x"};
    const Case cases[] = {
        {empty, "null"},
        {named, "{\n  \"project\": {\n    \"name\": \"Widgets\"\n  }\n}"},
        {full,
         "{\n  \"defines\": [\n    \"A\",\n    \"B=2\"\n  ],\n  \"external\": [\n    \"/usr/include/x\"\n  ],\n"
         "  \"includes\": [\n    \"include\",\n    \"src/main.h\"\n  ],\n  \"output\": \"out/d\xC3\xA9j\xC3\xA0\",\n"
         "  \"project\": {\n    \"logo\": \"logo.png\",\n    \"name\": \"Widgets\",\n    \"version\": \"1.0\"\n  }\n}"},
    };
    for (const auto& c : cases) {
        DocEngine engine;
        // The path is put into a copy because the cases are const. All cases save to the same
        // file, so each write must replace the previous text completely.
        ProjectConfig config = c.config;
        config.config_path = (dir / "Widgets.quillmark").string();
        engine.set_config(config);
        EXPECT_EQ(testsupport::read_file(config.config_path), c.expected);
        EXPECT_EQ(engine.config.name, c.config.name);
    }
}

// A second engine does the reading, so values still held in the writer's memory cannot hide a
// field that never reached the file.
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
    DocEngine writer;
    writer.set_config(written);

    RecordingEngine reader;
    reader.engine.load_legacy_config(written.config_path);
    const ProjectConfig& read = reader.engine.config;
    // The path is not stored in the file; it comes from the argument of load_legacy_config.
    EXPECT_EQ(read.config_path, written.config_path);
    EXPECT_EQ(read.name, "W");
    EXPECT_EQ(read.version, "3.2");
    EXPECT_EQ(read.logo, "l.svg");
    EXPECT_EQ(read.output, "docs");
    EXPECT_EQ(read.defines, written.defines);
    EXPECT_EQ(read.includes, written.includes);
    EXPECT_EQ(read.external, written.external);
    EXPECT_TRUE(reader.lines.empty());
}

// Values of the wrong type are skipped one by one: ["a", 1, null, "b"] gives a and b, and an
// output of 5 stays empty. The name survives unless "project" is an object; then it is replaced,
// and a name of 3 turns "kept" into "". A format that is too new stops the load, so its includes
// are not taken.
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
        // Removing the file first makes an empty text mean a missing file and keeps the previous
        // case's text out of this one.
        std::filesystem::remove(path, ec);
        if (!c.text.empty()) testsupport::write_file(path, c.text);
        RecordingEngine recorder;
        recorder.engine.config.name = "kept";
        recorder.engine.load_legacy_config(path);
        // The path is taken over even when nothing else is, as with a missing file or a rejected
        // format.
        EXPECT_EQ(recorder.engine.config.config_path, path);
        EXPECT_EQ(recorder.engine.config.includes, c.includes);
        EXPECT_EQ(recorder.engine.config.name, c.name);
        EXPECT_EQ(recorder.engine.config.output, c.output);
        EXPECT_EQ(recorder.texts(Level::Error), c.errors);
    }
}

TEST(LegacyConfig, InvalidJsonIsReportedOnce) {
    testsupport::TempDir dir;
    const std::string path = (dir / "bad.quillmark").string();
    testsupport::write_file(path, "{\"includes\": [");
    RecordingEngine recorder;
    recorder.engine.load_legacy_config(path);
    const auto errors = recorder.texts(Level::Error);
    // This must be fatal, since the next check reads errors[0].
    ASSERT_EQ(errors.size(), 1u);
    // With position 0, rfind can match only at the very start, so this tests the prefix and leaves
    // the parser's own wording after the colon open.
    EXPECT_EQ(errors[0].rfind("[Engine] Invalid JSON in " + path + ": ", 0), 0u);
    EXPECT_TRUE(recorder.engine.config.includes.empty());
}

}  // namespace
}  // namespace Quillmark
