// The engine's source collection and concurrent parse run.
#include "docengine/engine/doc_engine.h"
#include "docengine/engine/parse_run.h"
#include "docengine/pages/reference_pages.h"
#include "tests/support/recording_logger.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace fs = std::filesystem;

namespace Quillmark {
namespace {

using testsupport::RecordingLogger;
using Level = Logger::Level;

TEST(DocEngineFiles, SourceAndHeaderExtensions) {
    struct Case {
        std::string path;
        bool source;
        bool header;
    };
    const Case cases[] = {
        {"a.h", true, true},          {"dir/a.hpp", true, true},   {"a.cpp", true, false},
        {"a.hh", false, true},        {"a.hxx", false, true},      {"a.txt", false, false},
        {"a.H", false, false},        {"a.CPP", false, false},     {".h", false, false},
        {"dir.h/file", false, false}, {"a.tar.h", true, true},     {"noext", false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(is_source_file(c.path), c.source) << c.path;
        EXPECT_EQ(is_header_file(c.path), c.header) << c.path;
    }
}

TEST(DocEngineFiles, CollectsSourceFilesDepthFirst) {
    testsupport::TempDir dir;
    const fs::path root = dir / "src";
    for (const char* name : {"a.h", "b.hpp", "c.cpp", "d.hh", "e.hxx", "f.txt", "G.H", ".h", "sub/x.h", "sub/deeper/y.hpp"})
        testsupport::write_file(root / name, "");
    fs::create_symlink(root / "gone.h", root / "dangling.h");
    fs::create_symlink(root / "sub", root / "linked");

    std::vector<std::string> files;
    RecordingLogger recorder;
    collect_source_files(root.string(), files, &recorder.logger);
    std::sort(files.begin(), files.end());
    const std::string r = root.string();
    EXPECT_EQ(files, (std::vector<std::string>{r + "/a.h", r + "/b.hpp", r + "/c.cpp", r + "/linked/deeper/y.hpp",
                                               r + "/linked/x.h", r + "/sub/deeper/y.hpp", r + "/sub/x.h"}));
    EXPECT_TRUE(recorder.lines.empty());

    struct Case {
        std::string path;
        std::vector<std::string> expected;
    };
    const Case single[] = {
        {r + "/a.h", {r + "/a.h"}},
        {r + "/f.txt", {}},
        {r + "/G.H", {}},
        {r + "/missing", {}},
        {r + "/dangling.h", {}},
    };
    for (const auto& c : single) {
        std::vector<std::string> out;
        collect_source_files(c.path, out);
        EXPECT_EQ(out, c.expected) << c.path;
    }
}

TEST(DocEngineFiles, FileSystemErrorsAreReportedAndTheWalkGoesOn) {
    testsupport::TempDir dir;
    const fs::path root = dir / "src";
    testsupport::write_file(root / "a.h", "");
    testsupport::write_file(root / "sub" / "b.h", "");
    // A link pair that can never resolve, and a folder link back to an ancestor.
    fs::create_symlink(root / "loop2.h", root / "loop1.h");
    fs::create_symlink(root / "loop1.h", root / "loop2.h");
    fs::create_directory_symlink(root, root / "sub" / "up");

    std::vector<std::string> files;
    RecordingLogger recorder;
    collect_source_files(root.string(), files, &recorder.logger);
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (std::vector<std::string>{(root / "a.h").string(), (root / "sub" / "b.h").string()}));
    const auto errors = recorder.texts(Level::Error);
    EXPECT_EQ(errors.size(), 3u);
    EXPECT_EQ(recorder.texts_starting(Level::Error, "[Engine] Cannot read " + (root / "loop1.h").string() + ": ").size(), 1u);
    EXPECT_EQ(recorder.texts_starting(Level::Error, "[Engine] Cannot read " + (root / "loop2.h").string() + ": ").size(), 1u);
    EXPECT_EQ(recorder.texts_starting(Level::Error, "[Engine] Skipping folder link that loops back: " +
                                                        (root / "sub" / "up").string())
                  .size(),
              1u);
}

TEST(DocEngineFiles, ParseOptionsFromTheConfiguration) {
    testsupport::TempDir dir;
    testsupport::write_file(dir / "include" / "lib.h", "");
    ProjectConfig config;
    config.config_path = (dir / ".quillmark-project").string();
    config.defines = {"A", "B=2"};
    config.includes = {"include/lib.h", "/abs/src"};
    config.external = {"third"};
    const ParseOptions options = parse_options(config, {"/sys/one"});
    EXPECT_EQ(options.defines, config.defines);
    // Includes before externals; an entry naming a file contributes its folder.
    EXPECT_EQ(options.include_dirs,
              (std::vector<std::string>{(dir / "include").string(), "/abs/src", (dir / "third").string()}));
    EXPECT_EQ(options.system_include_dirs, std::vector<std::string>{"/sys/one"});
}

class ParseRun : public ::testing::Test {
protected:
    void SetUp() override {
        root = dir.path() / "lib";
        // The first file is the slowest to parse, so later files finish before it.
        testsupport::write_file(root / "a_heavy.h", "#include <map>\n#include <regex>\n#include <string>\n"
                                                    "/// Heavy\nstruct Heavy { std::map<std::string, std::regex> m; };\n");
        testsupport::write_file(root / "b_light.h", "struct Light { int x; };\nstruct Light2 { int y; };\n");
        testsupport::write_file(root / "c_macros.h", "#define ONLY_MACROS 1\nstruct Forward;\n");
        testsupport::write_file(root / "d_broken.h", "struct Broken { Missing m; int n; };\n");
        testsupport::write_file(root / "nested" / "e.hpp", "enum class Mode { On };\n");
        testsupport::write_file(root / "nested" / "f.cpp", "int helper(int v) { return v; }\n");
        testsupport::write_file(root / "nested" / "g.hh", "struct NotCollected { int z; };\n");
        config.config_path = (dir.path() / "project.quillmark").string();
    }

    static std::vector<std::string> header_files(const ApiModel& model) {
        std::vector<std::string> out;
        for (const auto& header : model.headers) out.push_back(header.file);
        return out;
    }

    testsupport::TempDir dir;
    fs::path root;
    ProjectConfig config;
    RecordingLogger recorder;
};

TEST_F(ParseRun, MergesInPathOrderAndCountsMergedFiles) {
    // A folder and one of its subfolders overlap; an empty entry and a missing one add nothing.
    config.includes = {"lib", "", (root / "nested").string(), "does-not-exist"};
    const ApiModel model = parse_sources(config, recorder.logger);
    const std::string r = root.string();
    const std::vector<std::string> merged = {r + "/a_heavy.h", r + "/b_light.h", r + "/d_broken.h", r + "/nested/e.hpp",
                                             r + "/nested/f.cpp"};
    EXPECT_EQ(model.parsed_files, merged);
    EXPECT_EQ(header_files(model), merged);
    std::vector<std::string> classes;
    for (const auto& info : model.classes) classes.push_back(info.name);
    EXPECT_EQ(classes, (std::vector<std::string>{"Heavy", "Light", "Light2", "Broken"}));

    // The broken header gives its one error line; every other file still parses.
    const auto errors = recorder.texts(Level::Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].rfind("[Parser] " + r + "/d_broken.h:1:17: error: unknown type name 'Missing'", 0), 0u);
    EXPECT_EQ(recorder.texts_starting(Level::Info, "[Engine] "),
              (std::vector<std::string>{"[Engine] Parsing complete: 4 classes from 5 files"}));
    EXPECT_EQ(recorder.texts_starting(Level::Info, "[Parser] Parsing: ").size(), 6u);  // c_macros.h parsed, not merged
}

TEST_F(ParseRun, FailedFilesAreDropped) {
    const CppParser parser(recorder.logger, {});
    const ApiModel model = parse_all(
        parser, {(root / "b_light.h").string(), (root / "missing.h").string(), (root / "nested/e.hpp").string()},
        recorder.logger);
    EXPECT_EQ(header_files(model),
              (std::vector<std::string>{(root / "b_light.h").string(), (root / "nested/e.hpp").string()}));
    EXPECT_EQ(recorder.texts_starting(Level::Info, "[Engine] ").back(), "[Engine] Parsing complete: 2 classes from 2 files");
}

TEST(ParsePool, WorkersAreBoundedByThreadsAndMemory) {
    constexpr std::uint64_t MiB = 1ull << 20;
    struct Case {
        std::size_t threads;
        std::uint64_t budget;
        std::uint64_t unit;
        std::size_t workers;
    };
    const Case cases[] = {
        {64, 4096 * MiB, 140 * MiB, 29},  // many cores, little memory
        {15, 5888 * MiB, 30 * MiB, 15},   // the threads bound first
        {15, 0, 140 * MiB, 15},           // memory unknown
        {8, 1024 * MiB, 2048 * MiB, 1},   // a unit larger than the budget still parses
        {8, 1024 * MiB, 0, 8},            // nothing measured
        {0, 1024 * MiB, 1 * MiB, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(parse_worker_limit({c.threads, c.budget}, c.unit), c.workers) << c.threads << " " << c.budget;
}

// With room for one unit, the files are parsed one after the other, and the model is the same.
TEST_F(ParseRun, AMemoryBudgetForOneUnitParsesOneFileAtATime) {
    const CppParser parser(recorder.logger, {});
    const std::vector<std::string> files = {(root / "a_heavy.h").string(), (root / "b_light.h").string(),
                                            (root / "nested/e.hpp").string()};
    const ApiModel serial = parse_all(parser, files, recorder.logger, {4, 1});
    std::vector<std::string> order;
    for (const auto& line : recorder.lines) {
        if (line.text.rfind("[Parser] Parsing: ", 0) == 0) order.push_back("parse");
        if (line.text == "[Parser] Cleanup complete") order.push_back("done");
    }
    EXPECT_EQ(order, (std::vector<std::string>{"parse", "done", "parse", "done", "parse", "done"}));
    const ApiModel parallel = parse_all(parser, files, recorder.logger, {4, 0});
    EXPECT_EQ(serial.parsed_files, parallel.parsed_files);
    EXPECT_EQ(serial.classes.size(), parallel.classes.size());
}

TEST_F(ParseRun, EmptyProjectStillRunsEveryOutputStep) {
    config.includes = {"nothing-here"};
    config.output = (dir.path() / "out").string();
    DocEngine engine;
    recorder.listen_to(engine.logger());
    engine.generate(config);
    EXPECT_EQ(recorder.texts_starting(Level::Info, "[Engine] "),
              (std::vector<std::string>{"[Engine] Parsing complete: 0 classes from 0 files",
                                        "[Engine] Generated: api.json", "[Engine] Doc comment coverage:"}));
    EXPECT_EQ(testsupport::read_file(dir.path() / "out" / "api.json"), "[]\n");
}

TEST_F(ParseRun, SpecialisationsLeaveThePrimaryTemplatesPage) {
    testsupport::write_file(dir.path() / "fmt" / "format.h", R"(#pragma once
/// The primary.
template <class T> struct formatter { void format(const T& value); };
struct bigint { int digits; };
/// A specialisation.
template <> struct formatter<bigint> { void format_big(); };
template <int N, class T> struct vec { T data[N]; };
template struct vec<1, float>;
)");
    config.includes = {"fmt"};
    config.output = (dir.path() / "out").string();
    DocEngine engine;
    recorder.listen_to(engine.logger());
    engine.generate(config);
    const fs::path out = dir.path() / "out";
    const std::string primary = testsupport::read_file(out / "formatter.html");
    EXPECT_NE(primary.find("The primary."), std::string::npos);
    EXPECT_EQ(primary.find("format_big"), std::string::npos);
    EXPECT_NE(testsupport::read_file(out / "vec.html").find("data"), std::string::npos);
    EXPECT_FALSE(fs::exists(out / "formatter-2.html"));
    EXPECT_FALSE(fs::exists(out / "vec-2.html"));
    EXPECT_TRUE(recorder.texts(Level::Error).empty());
    EXPECT_TRUE(recorder.texts_starting(Level::Info, "[Engine] Classes ").empty());
}

}  // namespace
}  // namespace Quillmark
