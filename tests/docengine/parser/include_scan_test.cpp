// What the include lines of a small library say each file includes for certain, and which lines many share.
#include "docengine/parser/include_scan.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace Quillmark {
namespace {

std::vector<std::string> lines_of(const std::vector<CertainInclude>& includes) {
    std::vector<std::string> out;
    for (const CertainInclude& include : includes) out.push_back(include.line.empty() ? "(" + include.path + ")" : include.line);
    return out;
}

class IncludeScan : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* header : {"vector", "string", "optional", "cmath", "map", "sysdep/dep.h", "sysdep/other.h"})
            testsupport::write_file(sys / header, "");
        // A library found through a system folder, as a distribution installs it: its own headers there
        // beside each other are system headers to the compiler too.
        testsupport::write_file(sys / "dist/top.h", "#pragma once\n#include \"inner.h\"\n#include <map>\n");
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
        write("a.h", "#pragma once\n#include \"core.h\"\n#include <string>\n");
        write("b.h", "#pragma once\n#define _USE_MATH_DEFINES\n#include <cmath>\n#include \"a.h\"\n");
        write("c.h", "#pragma once\n#ifndef LIB_HEADER_ONLY\n#include \"a.h\"\n#endif\n");
        write("d.h", "#pragma once\n#include \"core.h\"\n#if LIB_VERSION >= 2 && __cplusplus >= 201703L\n#include <map>\n#endif\n");
        write("e.h", "#pragma once\n#if __has_include(<sysdep/other.h>)\n#include <sysdep/other.h>\n#endif\n"
                     "#if __has_include(<missing.h>) || defined(FOO)\n#include <string>\n#endif\n");
        write("f.h", "#pragma once\n#ifdef SOMETHING_ELSE\n#include \"a.h\"\n#endif\n#include <dist/top.h>\n");
        for (const char* name : {"dist/top.h", "dist/inner.h"}) files.push_back((sys / name).string());
        settings.include_dirs = {lib.string(), (sys / "dist").string()};
        settings.system_dirs = {sys.string()};
        settings.defines = {"LIB_EXTERNAL"};
    }

    void write(const std::string& name, const std::string& text) {
        testsupport::write_file(lib / name, text);
        files.push_back((lib / name).string());
    }
    std::string own(const std::string& name) const { return "\"" + (lib / name).string() + "\""; }

    testsupport::TempDir dir;
    fs::path lib = dir / "lib";
    fs::path sys = dir / "sys";
    std::vector<std::string> files;
    IncludeScanSettings settings;
};

TEST_F(IncludeScan, FollowsEachFileAsItsUnitWould) {
    const auto per_file = certain_includes(files, settings);
    ASSERT_EQ(per_file.size(), files.size());
    const std::vector<std::vector<std::string>> expected = {
        // core.h: the defined LIB_EXTERNAL picks the last branch; _WIN32 is unknown, a comment is no line.
        {"<vector>", "<sysdep/dep.h>"},
        {"<optional>"},
        {own("core.h"), "<vector>", "<sysdep/dep.h>", "<string>"},
        // After `_USE_MATH_DEFINES`, <cmath> and all that comes after in the file may differ.
        {},
        // LIB_HEADER_ONLY is named like the library's own macros and nothing defines it.
        {own("a.h"), own("core.h"), "<vector>", "<sysdep/dep.h>", "<string>"},
        // LIB_VERSION is known from core.h by the time d.h tests it.
        {own("core.h"), "<vector>", "<sysdep/dep.h>", "<map>"},
        {"<sysdep/other.h>"},
        // A header beside a system one has no line of its own: only its includer brings it in the same way.
        {"<dist/top.h>", "(" + (sys / "dist/inner.h").string() + ")", "<string>", "<map>"},
        // Its own unit enters it by its path: a file of the library's own, whatever folder holds it.
        {"\"" + (sys / "dist/inner.h").string() + "\"", "<string>", "<map>"},
        {"<string>"},
    };
    for (std::size_t i = 0; i < files.size(); ++i) EXPECT_EQ(lines_of(per_file[i]), expected[i]) << files[i];
    EXPECT_TRUE(per_file[0][0].system);
    EXPECT_FALSE(per_file[2][0].system);
    EXPECT_EQ(per_file[2][0].path, (lib / "core.h").string());
}

TEST_F(IncludeScan, SharedLinesAreWhatMostFilesHoldWhole) {
    const auto sets = shared_includes(files, certain_includes(files, settings));
    ASSERT_FALSE(sets.empty());
    // core.h with what it brings is held by a.h, c.h and d.h; core.h itself cannot load its own parse.
    EXPECT_EQ(sets[0].lines, (std::vector<std::string>{own("core.h"), "<vector>", "<sysdep/dep.h>"}));
    EXPECT_EQ(sets[0].holders, (std::vector<std::size_t>{2, 4, 5}));
    for (const SharedIncludes& set : sets) EXPECT_GE(set.holders.size(), 2u);

    EXPECT_TRUE(shared_includes({"x.h", "y.h"}, {{{"<a>", "/a", true}}, {{"<b>", "/b", true}}}).empty());
    EXPECT_EQ(shared_includes({"x.h", "y.h", "z.h"}, {{{"<a>", "/a", true}}, {{"<a>", "/a", true}}, {}}, 0).size(), 0u);
}

}  // namespace
}  // namespace Quillmark
