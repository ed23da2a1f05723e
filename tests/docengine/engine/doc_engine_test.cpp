// The engine's source collection and concurrent parse run.
#include "docengine/engine/doc_engine.h"
#include "docengine/engine/parse_run.h"
#include "docengine/engine/shared_road.h"
#include "docengine/pages/page_file.h"
#include "docengine/pages/reference_pages.h"
#include "tests/support/recording_logger.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>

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
        {"a.h", true, true},    {"dir/a.hpp", true, true},    {"a.cpp", true, false},  {"a.hh", false, true},
        {"a.hxx", false, true}, {"a.txt", false, false},      {"a.H", false, false},   {"a.CPP", false, false},
        {".h", false, false},   {"dir.h/file", false, false}, {"a.tar.h", true, true}, {"noext", false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(is_source_file(c.path), c.source) << c.path;
        EXPECT_EQ(is_header_file(c.path), c.header) << c.path;
    }
}

TEST(DocEngineFiles, CollectsSourceFilesDepthFirst) {
    testsupport::TempDir dir;
    const fs::path root = dir / "src";
    for (const char* name :
         {"a.h", "b.hpp", "c.cpp", "d.hh", "e.hxx", "f.txt", "G.H", ".h", "sub/x.h", "sub/deeper/y.hpp"})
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
        {r + "/a.h", {r + "/a.h"}}, {r + "/f.txt", {}}, {r + "/G.H", {}}, {r + "/missing", {}}, {r + "/dangling.h", {}},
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
    EXPECT_EQ(
        recorder.texts_starting(Level::Error, "[Engine] Cannot read " + (root / "loop1.h").string() + ": ").size(), 1u);
    EXPECT_EQ(
        recorder.texts_starting(Level::Error, "[Engine] Cannot read " + (root / "loop2.h").string() + ": ").size(), 1u);
    EXPECT_EQ(recorder
                  .texts_starting(Level::Error,
                                  "[Engine] Skipping folder link that loops back: " + (root / "sub" / "up").string())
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
        testsupport::write_file(root / "a_heavy.h",
                                "#include <map>\n#include <regex>\n#include <string>\n"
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
    // A folder and one of its subfolders overlap; an empty entry adds nothing, a missing one is an error.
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
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0], "[Engine] Include folder not found: " + (dir.path() / "does-not-exist").string());
    EXPECT_EQ(errors[1].rfind("[Parser] " + r + "/d_broken.h:1:17: error: unknown type name 'Missing'", 0), 0u);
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
    EXPECT_EQ(recorder.texts_starting(Level::Info, "[Engine] ").back(),
              "[Engine] Parsing complete: 2 classes from 2 files");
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

// A misspelt include folder, or one that holds no source file, fails the build before anything is written.
TEST_F(ParseRun, AnEmptyBuildFailsAndWritesNothing) {
    testsupport::write_file(dir.path() / "docs" / "notes.txt", "not a header");
    struct Case {
        std::vector<std::string> includes;
        std::vector<std::string> errors;
    };
    const std::string missing = (dir.path() / "inlcude").string();
    const Case cases[] = {
        {{"inlcude"},
         {"[Engine] Include folder not found: " + missing,
          "[Engine] No .h, .hpp or .cpp file under the include entries (inlcude); nothing was written"}},
        {{"docs", ""}, {"[Engine] No .h, .hpp or .cpp file under the include entries (docs, ); nothing was written"}},
    };
    for (const Case& c : cases) {
        config.includes = c.includes;
        config.output = (dir.path() / "out").string();
        DocEngine engine;
        RecordingLogger run;
        run.listen_to(engine.logger());
        bool asked = false;
        EXPECT_FALSE(engine.generate(config, [&] { return asked = true; }));
        EXPECT_FALSE(asked) << "nothing is about to be written";
        EXPECT_EQ(run.texts(Level::Error), c.errors);
        EXPECT_TRUE(run.texts_starting(Level::Info, "[Engine] ").empty());
        EXPECT_FALSE(fs::exists(dir.path() / "out" / "api.json"));
    }
}

// Headers come from the release: an include entry, or a link under one, that leads out of the source root
// fails the version by name before anything is written. Links that stay inside are followed; a legacy
// configuration keeps its absolute entries.
TEST(DocEngineConfinement, HeadersOutsideTheSourceRootFailTheRunAndWriteNothing) {
    testsupport::TempDir dir;
    const fs::path src = dir / "src";
    const fs::path outside = dir / "outside";
    testsupport::write_file(outside / "secret.h", "/// the database password is hunter2\nstruct Secret {};\n");
    testsupport::write_file(outside / "lib" / "zlib.h", "struct Z {};\n");
    testsupport::write_file(src / "include" / "a.h", "struct A {};\n");
    testsupport::write_file(src / "include" / "sub" / "b.h", "struct B {};\n");
    testsupport::write_file(src / "other" / "c.h", "struct C {};\n");
    fs::create_symlink(src / "include" / "a.h", src / "include" / "alias.h");       // inside: fine
    fs::create_directory_symlink(src / "other", src / "include" / "others");        // inside: fine
    fs::create_symlink(outside / "secret.h", src / "include" / "nested-leak.txt");  // not a source: not asked
    testsupport::write_file(src / "planted" / "ok.h", "struct Ok {};\n");
    fs::create_symlink(outside / "secret.h", src / "planted" / "leak.h");
    fs::create_directory_symlink(outside / "lib", src / "planted" / "ext");
    fs::create_directory_symlink(outside, src / "linked-out");

    const std::string s = src.string();
    const std::string o = outside.string();
    struct Case {
        std::vector<std::string> includes;
        std::vector<std::string> errors;  // empty: the run goes ahead
    };
    const Case cases[] = {
        {{s + "/planted"},
         {"[Engine] Header lies outside the source root " + s + ": " + s + "/planted/leak.h",
          "[Engine] Include folder lies outside the source root " + s + ": " + s + "/planted/ext"}},
        {{s + "/include", o + "/lib/zlib.h"},
         {"[Engine] Header lies outside the source root " + s + ": " + o + "/lib/zlib.h"}},
        {{s + "/../outside"}, {"[Engine] Include folder lies outside the source root " + s + ": " + s + "/../outside"}},
        {{s + "/linked-out/secret.h"},
         {"[Engine] Header lies outside the source root " + s + ": " + s + "/linked-out/secret.h"}},
        {{s + "/include"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.includes.front());
        ProjectConfig config;
        config.config_path = (dir / "site" / ".quillmark-project").string();
        config.source_root = s;
        config.confine_includes = true;
        config.includes = c.includes;
        config.output = (dir / "out").string();
        fs::remove_all(dir / "out");
        DocEngine engine;
        RecordingLogger run;
        run.listen_to(engine.logger());
        bool asked = false;
        const bool written = engine.generate(config, [&] { return asked = true; });
        std::vector<std::string> errors = run.texts(Level::Error);
        std::sort(errors.begin(), errors.end());  // the walk goes in the file system's order
        EXPECT_EQ(errors, c.errors);
        EXPECT_EQ(written, c.errors.empty());
        EXPECT_EQ(asked, c.errors.empty()) << "nothing is written after a refusal";
        EXPECT_EQ(fs::exists(dir / "out" / "api.json"), c.errors.empty());
    }
    // The links inside the root were followed.
    std::vector<std::string> expected = {s + "/include/a.h", s + "/include/alias.h", s + "/include/others/c.h",
                                         s + "/include/sub/b.h"};
    ProjectConfig inside;
    inside.source_root = s;
    inside.confine_includes = true;
    inside.includes = {s + "/include"};
    RecordingLogger recorder;
    EXPECT_EQ(collect_sources(inside, recorder.logger), expected);

    // A legacy configuration's absolute entries are the user's own: they are read where they are.
    ProjectConfig legacy;
    legacy.config_path = (dir / "legacy.quillmark").string();
    legacy.includes = {o + "/lib/zlib.h", s + "/planted"};
    bool outside_found = true;
    EXPECT_EQ(collect_sources(legacy, recorder.logger, &outside_found),
              (std::vector<std::string>{o + "/lib/zlib.h", s + "/planted/ext/zlib.h", s + "/planted/leak.h",
                                        s + "/planted/ok.h"}));
    EXPECT_FALSE(outside_found);
    EXPECT_TRUE(recorder.texts(Level::Error).empty());
}

// A file that could not be written is never logged as generated: on a full disk no "Generated" line at all,
// and with only LICENSE.md failing, every other file's line and not that one.
TEST(DocEngineWrites, OnlyWrittenFilesAreLoggedAsGenerated) {
    testsupport::TempDir dir;
    testsupport::write_file(dir / "include" / "w.h", "/// A widget.\nstruct Widget { int n; };\n");
    testsupport::write_file(dir / "README.md", "# W\n");
    testsupport::write_file(dir / "LICENSE", "terms\n");
    testsupport::write_file(dir / "guide.md", "guide\n");
    ProjectConfig config;
    config.config_path = (dir / ".quillmark-project").string();
    config.includes = {"include"};
    config.readme = "README.md";
    config.license = "LICENSE";
    config.topics = {{"guide", "Guide", "", "", "guide.md"}};
    config.output = (dir / "out").string();
    const std::string out = (dir / "out").string();
    struct Case {
        std::string failing;  // the file name whose writes fail; empty: every file of the output
        std::vector<std::string> generated;
    };
    const Case cases[] = {
        {"", {}},
        {"LICENSE.md",
         {"[Engine] Generated: widget.html", "[Engine] Generated: w.h.html", "[Engine] Generated: api.json",
          "[Engine] Generated: guide.html", "[Engine] Generated: topics.json", "[Engine] Generated: README.md",
          "[Engine] Generated: license.html"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.failing);
        set_output_write_fault([&](const std::string& path) {
            return path.rfind(out + "/", 0) == 0 && (c.failing.empty() || fs::path(path).filename() == c.failing);
        });
        DocEngine engine;
        RecordingLogger run;
        run.listen_to(engine.logger());
        EXPECT_FALSE(engine.generate(config));
        set_output_write_fault(nullptr);
        EXPECT_EQ(run.texts_starting(Level::Info, "[Engine] Generated: "), c.generated);
        if (!c.failing.empty()) {
            EXPECT_TRUE(run.logged("[Engine] Cannot write " + out + "/LICENSE.md: No space left on device"));
        }
    }
}

// The small library of tests/fixtures/docengine/mini: every type it defines gets a page, specialisations
// under their written arguments, with C++ signatures, trailing comments, and links to the right class.
TEST_F(ParseRun, MiniLibraryDocumentsEveryTypeItDefines) {
    const fs::path project = dir.path() / "mini";
    fs::copy(fs::path(QUILLMARK_SOURCE_DIR) / "tests" / "fixtures" / "docengine" / "mini", project,
             fs::copy_options::recursive);
    config.config_path = (project / "mini.quillmark").string();
    config.includes = {"include"};
    config.output = (project / "out").string();
    config.name = "mini";
    config.version = "1.0";
    DocEngine engine;
    recorder.listen_to(engine.logger());
    ASSERT_TRUE(engine.generate(config));
    EXPECT_TRUE(recorder.texts(Level::Error).empty());

    const fs::path out = project / "out";
    auto entry = [](const std::string& name, const std::string& href) {
        return "  {\n    \"name\": \"" + name + "\",\n    \"kind\": \"struct\",\n    \"href\": \"" + href +
               "\",\n    \"header\": \"mini.h.html\"\n  },\n";
    };
    EXPECT_EQ(testsupport::read_file(out / "api.json"),
              "[\n  {\n    \"name\": \"Box\",\n    \"kind\": \"class\",\n    \"href\": \"box.html\",\n    \"header\": "
              "\"mini.h.html\"\n  },\n" +
                  entry("convert<int>", "convert-int.html") + entry("error", "error.html") +
                  entry("fast_tag", "fast_tag.html") + entry("hash<mini::Box>", "hash-mini-box.html") +
                  entry("holder", "holder.html") + entry("holder<bool>", "holder-bool.html") +
                  entry("probe", "probe.html") + entry("probe", "probe-2.html") + entry("vec<3, T>", "vec-3-t.html") +
                  "  {\n    \"name\": \"mini.h\",\n    \"kind\": \"header\",\n    \"href\": \"mini.h.html\"\n  }\n]\n");

    auto page = [&](const std::string& name) { return testsupport::read_file(out / name); };
    auto has = [&](const std::string& name, const std::string& text) {
        EXPECT_NE(page(name).find(text), std::string::npos) << name << " lacks " << text;
    };
    const std::pair<const char*, const char*> titles[] = {
        {"convert-int.html", "convert&lt;int&gt; Struct - mini 1.0"},
        {"vec-3-t.html", "vec&lt;3, T&gt; Struct Template - mini 1.0"},
        {"hash-mini-box.html", "hash&lt;mini::Box&gt; Struct - mini 1.0"},
        {"fast_tag.html", "fast_tag Struct - mini 1.0"},
    };
    for (const auto& [name, title] : titles) has(name, std::string("<title>") + title + "</title>");

    // Signatures as C++ writes them, each with its trailing comment.
    for (const char* text :
         {"using <b class=\"hl_member_name\">error</b> = <a class=\"page_link\" href=\"error.html\">detail::error</a>",
          "<p>Its error type.</p>", "<b class=\"hl_member_name\">Box</b>(int n)", "<p>Makes a box.</p>",
          "\n            <b class=\"hl_member_name\">operator bool</b>()\n", "<p>True when not empty.</p>",
          "template&lt;typename U&gt;<br><b class=\"hl_member_name\">operator U</b>()", "<p>Converts to U.</p>",
          "<p>A box.</p>\n<p>It holds things.\nMore text.</p>"})
        has("box.html", text);
    EXPECT_EQ(page("box.html").find("type-parameter"), std::string::npos);
    EXPECT_EQ(page("box.html").find("bool operator"), std::string::npos);

    // The primary lists its specialisation; the probe in detail inherits from the one in detail2.
    has("holder.html",
        "<td><a class=\"page_link hl_member_name\" href=\"holder-bool.html\">holder&lt;bool&gt;</a></td>");
    has("probe-2.html",
        "<td>Inherits:</td>\n            <td>\n              <a class=\"page_link\" href=\"probe.html\">probe</a>");
    has("probe.html",
        "<td>Inherited By:</td>\n            <td>\n              <a class=\"page_link\" "
        "href=\"probe-2.html\">probe</a>");
    EXPECT_FALSE(fs::exists(out / "vec-3-float.html"));
}

// Headers that several files include are parsed once; the pages are the very pages of a run without.
TEST_F(ParseRun, SharedHeadersAreParsedOnceWithTheSamePages) {
    const fs::path lib = dir.path() / "shared" / "lib";
    testsupport::write_file(lib / "common.h",
                            "#pragma once\n#include <map>\n#include <string>\n"
                            "namespace lib {\n/// The base.\nstruct Base { std::string name; };\n}\n");
    for (const char* name : {"a", "b", "c"})
        testsupport::write_file(
            lib / (std::string(name) + ".h"),
            std::string("#pragma once\n#include \"common.h\"\n#include <vector>\nnamespace lib {\n/// ") + name +
                "\nstruct " + name +
                "_part : Base { std::map<std::string, std::vector<int>> m; };\n"
                "void use(const " +
                name + "_part& part); ///< Uses it.\n}\n");
    config.includes = {(dir.path() / "shared").string()};
    auto run = [&](const char* output, bool share) {
        if (share)
            unsetenv("QUILLMARK_PARSE_PREAMBLE");
        else
            setenv("QUILLMARK_PARSE_PREAMBLE", "0", 1);
        config.output = (dir.path() / output).string();
        DocEngine engine;
        RecordingLogger run_log;
        run_log.listen_to(engine.logger());
        EXPECT_TRUE(engine.generate(config));
        unsetenv("QUILLMARK_PARSE_PREAMBLE");
        EXPECT_TRUE(run_log.texts(Level::Error).empty());
        return run_log.texts_starting(Level::Detail, "[Parser] Precompiled ");
    };
    EXPECT_EQ(run("shared-out", true), (std::vector<std::string>{"[Parser] Precompiled 4 shared include lines"}));
    EXPECT_TRUE(run("alone-out", false).empty());
    std::vector<std::string> pages;
    for (const auto& entry : fs::directory_iterator(dir.path() / "alone-out")) {
        const std::string name = entry.path().filename().string();
        pages.push_back(name);
        EXPECT_EQ(testsupport::read_file(dir.path() / "shared-out" / name), testsupport::read_file(entry.path()))
            << name;
    }
    EXPECT_EQ(pages.size(), 9u);  // api.json, four classes, four headers
}

// The preamble builds take the parses' unit slots: with one slot among four workers, files that wait for
// their preamble give theirs up, so the run ends, with the model of a run without preambles.
TEST_F(ParseRun, PreambleBuildsTakeTheParsesSlots) {
    const fs::path lib = dir.path() / "slots";
    testsupport::write_file(lib / "common.h",
                            "#pragma once\n#include <map>\n#include <string>\nstruct Base { std::string n; };\n");
    std::vector<std::string> files = {(lib / "common.h").string()};
    for (const char* name : {"a", "b", "c", "d"}) {
        files.push_back((lib / (std::string(name) + ".h")).string());
        testsupport::write_file(files.back(),
                                std::string("#pragma once\n#include \"common.h\"\n#include <vector>\nstruct ") + name +
                                    "_part : Base { std::vector<int> v; };\n");
    }
    ParseOptions options;
    options.include_dirs = {lib.string()};
    const CppParser plain(recorder.logger, options);
    const ApiModel alone = parse_all(plain, files, recorder.logger, {4, 0});
    const ParsePoolLimits one_slot{4, 1};
    UnitSlots slots(one_slot);
    SharedRoad road(plain, files, recorder.logger, slots);
    const ApiModel shared = parse_all(plain, files, recorder.logger, one_slot, &road, &slots);
    EXPECT_EQ(recorder.texts_starting(Level::Detail, "[Parser] Precompiled ").size(), 1u);
    EXPECT_EQ(shared.parsed_files, alone.parsed_files);
    ASSERT_EQ(shared.classes.size(), alone.classes.size());
    for (std::size_t i = 0; i < alone.classes.size(); ++i) EXPECT_EQ(shared.classes[i].name, alone.classes[i].name);
}

// Every file under `root`, by its path below it, with its text.
std::map<std::string, std::string> tree_of(const fs::path& root) {
    std::map<std::string, std::string> out;
    for (const auto& entry : fs::recursive_directory_iterator(root))
        if (entry.is_regular_file())
            out[fs::relative(entry.path(), root).string()] = testsupport::read_file(entry.path());
    return out;
}

// The shared road writes the tree and the Error lines of one unit per header, on the fixtures; inl_trap holds
// an -inl header whose include of its own class header hides behind a macro that a shared header defines.
// Where a header opens with another's include, the other is documented from its unit unless it would read
// otherwise there: in guests, a later declaration's comment, the host's guard macro and the host included
// back leave three to their own units; in inl_trap, the -inl header that its class header includes back.
// trust holds a partial specialisation for arrays after <type_traits>, whose members libclang may spell
// with the standard library's names, by what the unit or its preamble made first.
TEST_F(ParseRun, SharedHeadersNeverChangeAPageOfTheFixtures) {
    struct Case {
        const char* fixture;
        std::size_t pages;
        std::vector<std::string> guest_lines;  // of the shared run, sorted, shortened
    };
    const std::vector<std::string> inl_trap = {
        "Not read in the unit of trap/sinks/base_sink-inl.h: trap/sinks/base_sink.h (what it reads names "
        "base_sink-inl.h)",
        "Parsing: trap/common.h (in the unit of trap/sinks/base_sink-inl.h)"};
    const std::vector<std::string> guests = {
        "Not read in the unit of guests/guarded_host.h: guests/reads_guard.h (what it reads names GUARDED_HOST_H)",
        "Not read in the unit of guests/loop_host.h: guests/loop_guest.h (what it reads names loop_host.h)",
        "Not read in the unit of guests/redeclares.h: guests/declares.h (a later declaration holds a comment)",
        "Parsing: guests/middle.h (in the unit of guests/outer.h)"};
    for (const Case& c :
         {Case{"inl_trap", 13, inl_trap}, Case{"mini", 12, {}}, Case{"guests", 18, guests}, Case{"trust", 22, {}}}) {
        SCOPED_TRACE(c.fixture);
        const fs::path project = dir.path() / c.fixture;
        fs::copy(fs::path(QUILLMARK_SOURCE_DIR) / "tests" / "fixtures" / "docengine" / c.fixture, project,
                 fs::copy_options::recursive);
        config.config_path = (project / (std::string(c.fixture) + ".quillmark")).string();
        config.includes = {"include"};
        config.name = c.fixture;
        config.version = "1.0";
        std::vector<std::string> guest_lines;
        auto run = [&](const char* output, bool share) {
            if (share)
                unsetenv("QUILLMARK_PARSE_PREAMBLE");
            else
                setenv("QUILLMARK_PARSE_PREAMBLE", "0", 1);
            config.output = (project / output).string();
            DocEngine engine;
            RecordingLogger run_log;
            run_log.listen_to(engine.logger());
            EXPECT_TRUE(engine.generate(config));
            unsetenv("QUILLMARK_PARSE_PREAMBLE");
            guest_lines.clear();
            for (const Level level : {Level::Info, Level::Detail})
                for (std::string line : run_log.texts(level)) {
                    if (line.find("in the unit of") == std::string::npos) continue;
                    const std::string folder = (project / "include").string() + "/";
                    for (std::size_t at; (at = line.find(folder)) != std::string::npos;) line.erase(at, folder.size());
                    guest_lines.push_back(line.substr(line.find("] ") + 2));
                }
            std::sort(guest_lines.begin(), guest_lines.end());
            std::vector<std::string> errors = run_log.texts(Level::Error);
            std::sort(errors.begin(), errors.end());
            return errors;
        };
        const std::vector<std::string> alone_errors = run("out-alone", false);
        EXPECT_TRUE(guest_lines.empty());
        EXPECT_EQ(run("out-shared", true), alone_errors);
        EXPECT_EQ(guest_lines, c.guest_lines);
        EXPECT_TRUE(alone_errors.empty()) << alone_errors.front();
        const auto alone = tree_of(project / "out-alone");
        const auto shared = tree_of(project / "out-shared");
        EXPECT_EQ(alone.size(), c.pages);
        std::vector<std::string> alone_names, shared_names;
        for (const auto& [name, text] : alone) alone_names.push_back(name);
        for (const auto& [name, text] : shared) {
            shared_names.push_back(name);
            if (alone.count(name)) {
                EXPECT_EQ(text, alone.at(name)) << name;
            }
        }
        EXPECT_EQ(shared_names, alone_names);
    }
}

// A unit with errors documents none of its guests: each reports its own errors in its own unit, as one unit
// per header does.
TEST_F(ParseRun, AHostWithErrorsLeavesItsGuestToItsOwnUnit) {
    const fs::path lib = dir.path() / "broken" / "lib";
    testsupport::write_file(lib / "guest.h", "#pragma once\nstruct Broken { missing_type field; };\n");
    testsupport::write_file(lib / "host.h", "#pragma once\n#include \"guest.h\"\nstruct Host { Broken part; };\n");
    config.includes = {(dir.path() / "broken").string()};
    auto errors_of = [&](const char* output, bool share) {
        if (!share) setenv("QUILLMARK_PARSE_PREAMBLE", "0", 1);
        config.output = (dir.path() / output).string();
        DocEngine engine;
        RecordingLogger run_log;
        run_log.listen_to(engine.logger());
        engine.generate(config);
        unsetenv("QUILLMARK_PARSE_PREAMBLE");
        EXPECT_EQ(run_log.texts_starting(Level::Detail, "[Parser] Not read in the unit of ").size(), share ? 1u : 0u);
        std::vector<std::string> errors = run_log.texts(Level::Error);
        std::sort(errors.begin(), errors.end());
        return errors;
    };
    const std::vector<std::string> alone = errors_of("alone-out", false);
    EXPECT_EQ(alone.size(), 2u);  // the guest's error, in its unit and in the host's
    EXPECT_EQ(errors_of("shared-out", true), alone);
    EXPECT_EQ(tree_of(dir.path() / "shared-out"), tree_of(dir.path() / "alone-out"));
}

// A one-class library with a README (and its image), a licence and a topic: every file the run writes.
// Any one of them not written fails the run; the other files are still written and each failure is named.
TEST_F(ParseRun, AnyFileThatIsNotWrittenFailsTheRun) {
    const fs::path project = dir.path() / "one";
    testsupport::write_file(project / "include/widget.h",
                            "#pragma once\n/// A widget.\nstruct Widget { int size; };\n");
    testsupport::write_file(project / "README.md", "# One\n![logo](logo.png)\n");
    testsupport::write_file(project / "logo.png", "png");
    testsupport::write_file(project / "LICENSE", "terms");
    testsupport::write_file(project / "guide.md", "# Guide\n");
    config.config_path = (project / "one.quillmark").string();
    config.includes = {"include"};
    config.readme = "README.md";
    config.license = "LICENSE";
    config.topics = {{"guide", "Guide", "", "", "guide.md"}};
    struct ClearFault {
        ~ClearFault() { set_output_write_fault(nullptr); }
    } clear_fault;

    // The caller's last word before the first write can stop the run with nothing written.
    config.output = (dir.path() / "out-stopped").string();
    EXPECT_FALSE(DocEngine().generate(config, [] { return false; }));
    EXPECT_FALSE(fs::exists(config.output));

    const char* const files[] = {"widget.html", "widget.h.html", "api.json",   "guide.md",    "guide.html",
                                 "topics.json", "README.md",     "LICENSE.md", "license.html"};
    for (const char* failing : {"", "widget.html", "widget.h.html", "api.json", "guide.md", "guide.html", "topics.json",
                                "README.md", "LICENSE.md", "license.html", "logo.png"}) {
        SCOPED_TRACE(failing);
        const fs::path out = dir.path() / ("out-" + std::string(*failing ? failing : "none"));
        config.output = out.string();
        const std::string failing_path = (out / failing).string();
        set_output_write_fault([&](const std::string& path) { return path == failing_path; });
        // An image cannot be copied where a folder has its name.
        if (std::string(failing) == "logo.png") fs::create_directories(out / "logo.png" / "x");
        DocEngine engine;
        RecordingLogger run;
        run.listen_to(engine.logger());
        const bool written = engine.generate(config);
        const std::vector<std::string> errors = run.texts(Level::Error);
        if (!*failing) {
            EXPECT_TRUE(written);
            EXPECT_TRUE(errors.empty()) << errors.front();
            for (const char* file : files) EXPECT_GT(fs::file_size(out / file), 0u) << file;
            continue;
        }
        EXPECT_FALSE(written);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find(failing), std::string::npos) << errors[0];
        for (const char* file : files) {
            if (std::string(file) != failing) {
                EXPECT_GT(fs::file_size(out / file), 0u) << file;
            }
        }
    }
}

}  // namespace
}  // namespace Quillmark
