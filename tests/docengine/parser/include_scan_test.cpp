// What the include lines of a small library say each file's unit reads first, and which lines many share.
#include "docengine/parser/shared_includes.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>

namespace fs = std::filesystem;

namespace Quillmark {
namespace {

std::vector<std::string> lines_of(const FileIncludes& file) {
    std::vector<std::string> out;
    for (const CertainInclude& include : file.includes) out.push_back(include.line);
    return out;
}

class IncludeScan : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* header : {"vector", "string", "optional", "cmath", "map", "sysdep/dep.h", "sysdep/other.h"})
            testsupport::write_file(sys / header, "");
        // A library found through a system folder, as a distribution installs it: its own headers there
        // beside each other are system headers to the compiler too.
        testsupport::write_file(sys / "dist/top.h",
                                "#pragma once\n#include \"inner.h\"\n#include <map>\nnamespace dist { int top(); }\n");
        testsupport::write_file(sys / "dist/inner.h", "#pragma once\n#include <string>\n");
        write("core.h", R"(#ifndef LIB_CORE_H
#define LIB_CORE_H
#include <vector>
#define LIB_API
#define LIB_INLINE inline
#define LIB_VERSION 3
/* #include <map> */
#if defined(LIB_USE_STD)
#include <optional>
#elif !defined(LIB_EXTERNAL)
#include "bundled.h"
#else
#include <sysdep/dep.h>
#endif
#ifdef _WIN32
#include <windows.h>
#endif
#endif
)");
        write("bundled.h", "#pragma once\n#include <optional>\n");
        write("a.h", "#pragma once\n#include \"core.h\"\n#include <string>\nnamespace lib { int a(); }\n");
        write("b.h", "#pragma once\n#define _USE_MATH_DEFINES\n#include <cmath>\n#include \"a.h\"\n");
        write("c.h", "#pragma once\n#ifndef LIB_HEADER_ONLY\n#include \"a.h\"\n#endif\n");
        write("d.h",
              "#pragma once\n#include \"core.h\"\n#if LIB_VERSION >= 2 && __cplusplus >= 201703L\n#include "
              "<map>\n#endif\n");
        write("e.h",
              "#pragma once\n#if __has_include(<sysdep/other.h>)\n#include <sysdep/other.h>\n#endif\n"
              "#if __has_include(<missing.h>) || defined(FOO)\n#include <string>\n#endif\n");
        write("f.h",
              "#pragma once\n#include <dist/top.h>\n#ifdef SOMETHING_ELSE\n#include \"a.h\"\n#endif\n#include <map>\n");
        write("g.h", "#pragma once\n#include <map>\nnamespace lib { int g(); }\n#include <string>\n");
        // Include lines only: its includes stand for it.
        write("all.h", "#pragma once\n#include \"d.h\"\n#include \"g.h\"\n");
        write("os.h",
              "#pragma once\n#ifdef _WIN32\n#include <windows.h>\n#elif defined(__linux__) && __GNUC__ >= 4\n"
              "#include <sysdep/dep.h>\n#endif\n#include <string>\n#ifdef __GLIBC__\n#include <map>\n#endif\n");
        for (const char* name : {"dist/top.h", "dist/inner.h"}) files.push_back((sys / name).string());
        settings.include_dirs = {lib.string(), (sys / "dist").string()};
        settings.system_dirs = {sys.string()};
        settings.defines = {"LIB_EXTERNAL"};
        settings.predefined = {{"__linux__", "1"}, {"__GNUC__", "4"}};
    }

    void write(const std::string& name, const std::string& text) {
        testsupport::write_file(lib / name, text);
        files.push_back((lib / name).string());
    }
    std::string own(const std::string& name) const { return "\"" + (lib / name).string() + "\""; }
    // The lists of the files written last, one expected list each.
    void expect_last_lists(const std::vector<FileIncludes>& per_file,
                           const std::vector<std::vector<std::string>>& expected) const {
        for (std::size_t i = 0; i < expected.size(); ++i) {
            const std::size_t at = files.size() - expected.size() + i;
            EXPECT_EQ(lines_of(per_file[at]), expected[i]) << files[at];
        }
    }

    testsupport::TempDir dir;
    fs::path lib = dir / "lib";
    fs::path sys = dir / "sys";
    std::vector<std::string> files;
    IncludeScanSettings settings;
};

TEST_F(IncludeScan, ListsWhatEachUnitReadsFirst) {
    const auto per_file = certain_includes(files, settings);
    ASSERT_EQ(per_file.size(), files.size());
    const std::vector<std::vector<std::string>> expected = {
        // core.h: its first macro ends what comes first; the defined LIB_EXTERNAL would pick <sysdep/dep.h>.
        {"<vector>"},
        {"<optional>"},
        // A header is listed once its inclusion is complete, after what it includes.
        {"<vector>", own("core.h"), "<string>"},
        // A macro before anything else.
        {},
        // LIB_HEADER_ONLY is named like the library's own macros and nothing defines it.
        {"<vector>", own("core.h"), "<string>", own("a.h")},
        // LIB_VERSION is known from core.h by the time d.h tests it.
        {"<vector>", own("core.h"), "<map>"},
        // __has_include of a header that exists holds; one of unknown condition ends the list.
        {"<sysdep/other.h>"},
        // A header beside a system one comes with its includer only, and nothing is listed inside it after it.
        {"<dist/top.h>"},
        {"<map>"},
        // d.h is include lines only too: the headers it brings stand for it.
        {"<vector>", own("core.h"), "<map>", own("g.h")},
        // The compiler's own macros are known, and a platform it does not name is not this one; __GLIBC__ is
        // what a system header defines: unknown.
        {"<sysdep/dep.h>", "<string>"},
        // Its own unit enters it by its path; inner.h is include lines only and stands for nothing itself.
        {"<string>", "<map>"},
        {"<string>"},
    };
    for (std::size_t i = 0; i < files.size(); ++i) EXPECT_EQ(lines_of(per_file[i]), expected[i]) << files[i];
    EXPECT_TRUE(per_file[0].includes[0].system);
    EXPECT_FALSE(per_file[2].includes[1].system);
    EXPECT_EQ(per_file[2].includes[1].path, (lib / "core.h").string());
    EXPECT_EQ(per_file[2].path, (lib / "a.h").string());
}

// A listed header is read before the unit begins, so it may not set what the unit tested before reading it:
// an -inl header that includes its class header only while a macro is undefined stops before the header that
// defines the macro. Undefining what is undefined sets nothing.
TEST_F(IncludeScan, NoListedHeaderChangesWhatTheUnitTestedBeforeIt) {
    write("mode.h",
          "#pragma once\n#include <string>\n#ifndef LIB_COMPILED\n#define LIB_HEADER_ONLY\n#endif\n"
          "namespace lib { int mode(); }\n");
    write("sink.h",
          "#pragma once\n#include \"mode.h\"\n#include <vector>\nnamespace lib { struct sink {}; }\n"
          "#ifdef LIB_HEADER_ONLY\n#include \"sink-inl.h\"\n#endif\n");
    write("sink-inl.h",
          "#pragma once\n#ifndef LIB_HEADER_ONLY\n#include \"sink.h\"\n#endif\n#include \"mode.h\"\n"
          "namespace lib { inline void flush() {} }\n");
    write("compiled.h", "#pragma once\n#include <string>\n#undef LIB_HEADER_ONLY\nnamespace lib { int built(); }\n");
    write("compiled-inl.h", "#pragma once\n#ifndef LIB_HEADER_ONLY\n#include \"compiled.h\"\n#endif\n");
    // A diagnostic pragma may change how what follows reads; a message does not.
    write("quiet.h", "#pragma once\n#pragma GCC diagnostic push\n#include \"mode.h\"\n#pragma GCC diagnostic pop\n");
    write("noted.h", "#pragma once\n#pragma message(\"noted\")\n#include \"mode.h\"\n");
    const auto per_file = certain_includes(files, settings);
    ASSERT_EQ(per_file.size(), files.size());
    const std::vector<std::vector<std::string>> expected = {
        {"<string>"},
        {"<string>", own("mode.h"), "<vector>"},
        {"<string>"},
        {"<string>"},
        {"<string>", own("compiled.h")},
        {},
        {"<string>", own("mode.h")},
    };
    expect_last_lists(per_file, expected);
}

// A system header without a guard that the unit reads again, past other system headers, moves before the unit
// with them, and what follows is listed too; the list names it once, where the unit first reads it. A macro
// that a library header between the two reads defines is still defined when the unit reads it again.
TEST_F(IncludeScan, ASystemHeaderReadAgainMovesWithWhatCameBetween) {
    write("port.h",
          "#pragma once\n#include <string>\n#include <vector>\n#include <string>\n#include <map>\n"
          "namespace lib { int port(); }\n");
    write("tuning.h", "#pragma once\n#define _LIB_TUNING 1\n");
    write("tuned.h", "#pragma once\n#include <string>\n#include \"tuning.h\"\n#include <string>\n#include <map>\n");
    const auto per_file = certain_includes(files, settings);
    expect_last_lists(per_file, {{"<string>", "<vector>", "<map>"}, {}, {"<string>", own("tuning.h"), "<map>"}});
}

// A header read once all the same is listed whole: one that gathers others but first includes an unguarded
// file, and one whose guard macro is defined a few lines in. A guard that a library header comes before may
// let that header bring the file in again: the file is not read once, and nothing after it is listed.
TEST_F(IncludeScan, HeadersReadOnceWithoutAPlainGuardAreListedWhole) {
    write("fixes.h", "#include <cmath>\n#ifdef max\n#undef max\n#endif\n");
    write("gather.h", "#include \"fixes.h\"\n#pragma once\n#include \"a.h\"\n#include <map>\n");
    write("user.h", "#pragma once\n#include \"gather.h\"\n#include <vector>\nnamespace lib { int user(); }\n");
    write("late.h",
          "#ifndef LIB_LATE_H\n#include <string>\n#define LIB_LATE_VERSION 2\n#define LIB_LATE_H\n"
          "namespace lib { int late(); }\n#endif\n");
    write("late_user.h", "#pragma once\n#include \"late.h\"\n#include <map>\n");
    write("cycle.h", "#ifndef LIB_CYCLE_H\n#include \"g.h\"\n#define LIB_CYCLE_H\n#endif\n");
    write("cycle_user.h", "#pragma once\n#include \"cycle.h\"\n#include <map>\n");
    const auto per_file = certain_includes(files, settings);
    ASSERT_EQ(per_file.size(), files.size());
    const std::vector<std::vector<std::string>> expected = {
        {"<cmath>"},
        // Its own unit: fixes.h comes first and is read anew by every line that names it.
        {},
        {own("gather.h"), "<vector>"},
        {"<string>"},
        {"<string>", own("late.h"), "<map>"},
        {"<map>", own("g.h")},
        {},
    };
    expect_last_lists(per_file, expected);
}

// A settings header moved to the front would come before code that might read its macro: the unit's own
// order keeps the list whole instead of ending it before its first header.
TEST_F(IncludeScan, SettingsAheadOfCodeKeepTheOrderTheUnitReadsThemIn) {
    write("tweak.h", "#pragma once\n#define LIB_TWEAK 1\n");
    write("mutex.h", "#pragma once\n#include <vector>\nnamespace lib { struct mutex {}; }\n");
    write("common.h",
          "#pragma once\n#include \"tweak.h\"\n#ifdef LIB_TWEAK\n#endif\nnamespace lib { int common(); }\n");
    write("sink.h", "#pragma once\n#include \"mutex.h\"\n#include \"common.h\"\nnamespace lib { int sink(); }\n");
    const auto per_file = certain_includes(files, settings);
    ASSERT_EQ(per_file.size(), files.size());
    expect_last_lists(
        per_file, {{}, {"<vector>"}, {own("tweak.h")}, {"<vector>", own("mutex.h"), own("tweak.h"), own("common.h")}});
}

// Each set is how its users' units begin: their library headers in the same order, system headers no later
// than the library header that follows them in the file.
TEST_F(IncludeScan, SharedSetsAreHowTheirUsersBegin) {
    const auto per_file = certain_includes(files, settings);
    const auto sets = shared_includes(per_file);
    ASSERT_FALSE(sets.empty());
    std::vector<int> loads(files.size(), -1);
    for (std::size_t k = 0; k < sets.size(); ++k) {
        const SharedIncludes& set = sets[k];
        if (set.base != SharedIncludes::NONE) {
            ASSERT_LT(set.base, k);
            const auto& base = sets[set.base].lines;
            EXPECT_TRUE(std::equal(base.begin(), base.end(), set.lines.begin())) << "a set begins with its base";
        }
        for (std::size_t user : set.holders) {
            EXPECT_EQ(loads[user], -1) << "a file loads one set";
            loads[user] = static_cast<int>(k);
            std::vector<std::string> own_libraries, set_libraries;
            std::map<std::string, bool> system_of;
            for (const CertainInclude& include : per_file[user].includes) {
                system_of[include.line] = include.system;
                if (!include.system) own_libraries.push_back(include.line);
            }
            std::size_t libraries = 0;
            for (const std::string& line : set.lines) {
                ASSERT_TRUE(system_of.count(line)) << line << " in the set of " << files[user];
                EXPECT_NE(line, "\"" + per_file[user].path + "\"");
                if (!system_of[line]) {
                    ASSERT_LT(libraries, own_libraries.size());
                    EXPECT_EQ(own_libraries[libraries++], line) << files[user];
                }
            }
        }
    }
    // core.h cannot load a set that holds core.h; a.h, c.h and d.h, which begin with it, load one.
    for (std::size_t user : {2, 4, 5}) {
        ASSERT_NE(loads[user], -1) << files[user];
        const auto& lines = sets[loads[user]].lines;
        EXPECT_NE(std::find(lines.begin(), lines.end(), own("core.h")), lines.end()) << files[user];
    }
    if (loads[0] != -1) {
        const auto& lines = sets[loads[0]].lines;
        EXPECT_EQ(std::find(lines.begin(), lines.end(), own("core.h")), lines.end());
    }

    // Nothing shared by two files, or no set allowed.
    auto single = [](const std::string& path, std::vector<CertainInclude> includes) {
        return FileIncludes{path, std::move(includes)};
    };
    EXPECT_TRUE(
        shared_includes({single("/x.h", {{"<a>", "/a", true}}), single("/y.h", {{"<b>", "/b", true}})}).empty());
    EXPECT_TRUE(
        shared_includes({single("/x.h", {{"<a>", "/a", true}}), single("/y.h", {{"<a>", "/a", true}})}, 0).empty());
    // Two files whose library headers come in another order share none of them.
    const auto crossed =
        shared_includes({single("/x.h", {{"\"/l/a.h\"", "/l/a.h", false}, {"\"/l/b.h\"", "/l/b.h", false}}),
                         single("/y.h", {{"\"/l/b.h\"", "/l/b.h", false}, {"\"/l/a.h\"", "/l/a.h", false}})});
    EXPECT_TRUE(crossed.empty());
}

}  // namespace
}  // namespace Quillmark
