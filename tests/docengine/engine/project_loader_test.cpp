// Loading a project configuration with the build manifest of its source root.
#include "docengine/engine/project_loader.h"
#include "tests/support/recording_logger.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace Quillmark {
namespace {

using testsupport::RecordingLogger;
using Level = Logger::Level;

// The UTF-8 bytes of U+2014. As a constant of its own, its last hex escape can't swallow letters
// or digits that follow in a message.
const char* const EM_DASH = "\xE2\x80\x94";

// Each test gets its own temporary folder, configuration and recorder. No file exists until the
// test writes one, so a test controls exactly which of the two files the loader finds.
class ProjectLoad : public ::testing::Test {
protected:
    void SetUp() override {
        project = dir.path() / "site" / "p";
        config_path = (project / ".quillmark-project").string();
        // A marker: a successful load overwrites it, a refused one must leave it.
        config.name = "previous";
    }

    void write_config(const std::string& text) { testsupport::write_file(config_path, text); }

    // An empty source_root leaves the choice to the project configuration's "source_path"; without
    // that the manifest is looked for beside the configuration.
    bool load(const std::string& version = "2.1", const std::string& source_root = "") {
        return load_project_config(recorder.logger, config_path, version, source_root, config);
    }

    // Write the files first, then call this. It demands one error with exactly this text, no other
    // line at any level, and a configuration whose name is unchanged. Clearing the lines lets
    // several refusals share one test.
    void expect_refused(const std::string& message) {
        SCOPED_TRACE(message);
        recorder.lines.clear();
        EXPECT_FALSE(load());
        EXPECT_EQ(recorder.texts(Level::Error), std::vector<std::string>{message});
        EXPECT_EQ(recorder.lines.size(), 1u);
        EXPECT_EQ(config.name, "previous");
    }

    testsupport::TempDir dir;
    fs::path project;
    std::string config_path;
    ProjectConfig config;
    RecordingLogger recorder;
};

TEST_F(ProjectLoad, FillsTheConfigurationFromBothFiles) {
    // The last fact labelled exactly "License" wins, so the result is "Apache-2.0", not "MIT". The
    // stray string, the lower-case label and the numeric label are passed over.
    write_config(R"({
  "name": "Widgets",
  "facts": [ {"label": "License", "value": "MIT"}, "stray", {"label": "license", "value": "lower"},
             {"label": 7, "value": "numeric"}, {"label": "License", "value": "Apache-2.0"} ],
  "build": { "source_path": "../src" }
})");
    // Entries of the wrong type are skipped one by one: 42 in includes, 3 in files. A topic needs
    // both slug and source. A group without a name is dropped with its children, so "Dropped"
    // doesn't move up a level.
    testsupport::write_file(dir.path() / "site" / "src" / ".quillmark", R"({
  "format": 1,
  "build": {
    "includes": ["include", "/abs/include", 42, "../shared"],
    "external": ["third_party"],
    "defines": ["A", "B=2", "include"],
    "readme": "README.md",
    "license": "",
    "topics": [
      {"slug": "intro", "label": "Intro", "title": "Introduction", "intro": "Start here", "source": "docs/intro.md"},
      {"slug": "no-source"},
      {"source": "docs/no-slug.md"},
      "not an object"
    ],
    "api_groups": [
      {"name": "Core", "files": ["include/core.h", 3], "groups": [{"name": "Inner"}, {"name": "", "files": ["x.h"]}]},
      {"name": "", "groups": [{"name": "Dropped"}]},
      {"name": "NoFiles"}
    ]
  },
  "ignored": true
})");
    ASSERT_TRUE(load());
    EXPECT_TRUE(recorder.lines.empty());
    const ProjectConfig& c = config;
    EXPECT_EQ(c.config_path, config_path);
    EXPECT_EQ(c.name, "Widgets");
    EXPECT_EQ(c.version, "2.1");
    EXPECT_EQ(c.license_name, "Apache-2.0");
    EXPECT_EQ(c.logo, "");
    // Paths hang off the source root as configured (relative here), normalised.
    EXPECT_EQ(c.includes, (std::vector<std::string>{"../src/include", "/abs/include", "../shared"}));
    EXPECT_EQ(c.external, (std::vector<std::string>{"../src/third_party"}));
    // Defines are no paths: "include" stays as it is here, though the same word in includes
    // becomes "../src/include".
    EXPECT_EQ(c.defines, (std::vector<std::string>{"A", "B=2", "include"}));
    EXPECT_EQ(c.readme, "../src/README.md");
    // An empty path stays empty rather than turning into the source root itself.
    EXPECT_EQ(c.license, "");
    ASSERT_EQ(c.topics.size(), 1u);
    EXPECT_EQ(c.topics[0].slug, "intro");
    EXPECT_EQ(c.topics[0].label, "Intro");
    EXPECT_EQ(c.topics[0].title, "Introduction");
    EXPECT_EQ(c.topics[0].intro, "Start here");
    EXPECT_EQ(c.topics[0].source, "../src/docs/intro.md");
    ASSERT_EQ(c.api_groups.size(), 2u);
    EXPECT_EQ(c.api_groups[0].name, "Core");
    EXPECT_EQ(c.api_groups[0].files, (std::vector<std::string>{"../src/include/core.h"}));
    ASSERT_EQ(c.api_groups[0].groups.size(), 1u);
    EXPECT_EQ(c.api_groups[0].groups[0].name, "Inner");
    EXPECT_EQ(c.api_groups[1].name, "NoFiles");
    EXPECT_TRUE(c.api_groups[1].files.empty());
    // Output hangs off the project folder and the version, not off the source root.
    EXPECT_EQ(c.output, (project / "versions" / "2.1").string());
    EXPECT_EQ(c.source_root, "../src");

    // The relative source root still works from any working folder: the engine resolves against the config.
    EXPECT_EQ(resolve_config_relative(c.config_path, c.includes[0]), (project / "../src/include").string());
}

TEST_F(ProjectLoad, SourceRootFromTheCaller) {
    // The caller's source root wins over this "source_path".
    write_config(R"({"name": "W", "build": {"source_path": "ignored"}})");
    const fs::path snapshot = dir.path() / "snapshot" / "lib";
    testsupport::write_file(snapshot / ".quillmark", R"({"build": {"includes": ["../include", "inc"], "readme": "/abs/README.md"}})");
    ASSERT_TRUE(load("10.20", snapshot.string()));
    // "../include" seen from snapshot/lib normalises to snapshot/include; the absolute readme
    // below is taken as it is.
    EXPECT_EQ(config.includes,
              (std::vector<std::string>{(dir.path() / "snapshot" / "include").string(), (snapshot / "inc").string()}));
    EXPECT_EQ(config.readme, "/abs/README.md");
    EXPECT_EQ(config.source_root, snapshot.string());
    EXPECT_EQ(config.output, (project / "versions" / "10.20").string());
}

TEST_F(ProjectLoad, WithoutSourcePathTheManifestSitsBesideTheConfiguration) {
    // A "build" of the wrong type in the project configuration counts as missing.
    write_config(R"({"name": 5, "build": 12, "facts": {"label": "License"}})");
    testsupport::write_file(project / ".quillmark", R"({"build": {"includes": ["include"], "external": "not-a-list"}})");
    ASSERT_TRUE(load());
    // With no source root there is no prefix to add, so the path stays bare.
    EXPECT_EQ(config.includes, (std::vector<std::string>{"include"}));
    EXPECT_TRUE(config.external.empty());
    // The number 5 counts as no name, and the load replaces "previous" with an empty string.
    EXPECT_EQ(config.name, "");
    EXPECT_EQ(config.license_name, "");
}

TEST_F(ProjectLoad, BareFileNameGivesAbsolutePaths) {
    write_config("{}");
    testsupport::write_file(project / ".quillmark", "{}");
    const fs::path before = fs::current_path();
    // The working folder belongs to the whole process, so it is put back before the assertion: a
    // failing ASSERT_TRUE returns at once and would leave later tests in this folder.
    fs::current_path(project);
    const bool loaded = load_project_config(recorder.logger, ".quillmark-project", "2.1", "", config);
    fs::current_path(before);
    ASSERT_TRUE(loaded);
    // canonical resolves symbolic links, which the temporary folder's path may contain, whereas
    // the working folder may be reported already resolved.
    EXPECT_EQ(config.config_path, (fs::canonical(project) / ".quillmark-project").string());
    EXPECT_EQ(config.output, (fs::canonical(project) / "versions" / "2.1").string());
}

// The steps build on each other: each leaves its file in place for the next, and the manifest
// stays absent until the configuration and the version label have been accepted.
TEST_F(ProjectLoad, Refusals) {
    const std::string manifest = (project / ".quillmark").string();
    expect_refused("[Engine] Cannot open project config: " + config_path);

    write_config("{\"name\": ");
    recorder.lines.clear();
    EXPECT_FALSE(load());
    ASSERT_EQ(recorder.texts(Level::Error).size(), 1u);
    EXPECT_EQ(recorder.texts(Level::Error)[0].rfind("[Engine] Invalid JSON in " + config_path + ": [json.exception.", 0), 0u);

    write_config(R"({"format": 2})");
    expect_refused("[Engine] " + config_path +
                   " declares format 2; this Quillmark reads up to format 1 (update Quillmark to open it)");
    write_config("[1, 2]");
    expect_refused("[Engine] " + config_path + " is not a JSON object");

    write_config(R"({"name": "W"})");
    // Exactly two numbers are accepted: no patch number, prefix, lone major or trailing blank. The
    // manifest is still missing here, yet only the label is reported, so the label is checked
    // first.
    for (const std::string label : {"2.1.0", "v2.1", "2", "2.1 ", ""}) {
        recorder.lines.clear();
        EXPECT_FALSE(load_project_config(recorder.logger, config_path, label, "", config));
        EXPECT_EQ(recorder.texts(Level::Error),
                  std::vector<std::string>{"[Engine] '" + label + "' isn't a major.minor version label (e.g. 2.1)"});
    }

    expect_refused("[Engine] No .quillmark manifest at " + manifest + " " + EM_DASH +
                   " the project's source root declares its own build block (readme/topics/includes) there");
    testsupport::write_file(manifest, R"({"format": "1"})");
    expect_refused("[Engine] " + manifest + " 'format' must be an integer (this Quillmark reads up to format 1)");
    testsupport::write_file(manifest, "\"just text\"");
    expect_refused("[Engine] " + manifest + " is not a JSON object");
    // Stricter than the project configuration, where a "build" of the wrong type merely counts as
    // missing.
    testsupport::write_file(manifest, R"({"build": ["includes"]})");
    expect_refused("[Engine] " + manifest + ": 'build' must be an object");
    testsupport::write_file(manifest, "{ nope");
    recorder.lines.clear();
    EXPECT_FALSE(load());
    ASSERT_EQ(recorder.texts(Level::Error).size(), 1u);
    EXPECT_EQ(recorder.texts(Level::Error)[0].rfind("[Engine] Invalid JSON in " + manifest + ": ", 0), 0u);
    // Clearing the recorded lines doesn't reset this count. It adds up the whole test: four
    // refusals of the configuration, five labels and five of the manifest.
    EXPECT_EQ(recorder.logger.errors_logged(), 14);
}

// A manifest nested past the limit is refused by name, before anything copies its value.
TEST_F(ProjectLoad, DeepDocumentsAreRefused) {
    const std::string manifest = (project / ".quillmark").string();
    // 513 arrays are just past the limit of 512, before the enclosing object is even counted.
    write_config(R"({"name": )" + testsupport::nested_json_arrays(513) + "}");
    expect_refused("[Engine] " + config_path + " is nested too deeply (more than 512 levels)");
    // A valid configuration again, or the load would stop before reaching the manifest.
    write_config(R"({"name": "W"})");
    testsupport::write_file(manifest, R"({"build":{"defines":)" + testsupport::nested_json_arrays(300000) + "}}");
    expect_refused("[Engine] " + manifest + " is nested too deeply (more than 512 levels)");
}

}  // namespace
}  // namespace Quillmark
