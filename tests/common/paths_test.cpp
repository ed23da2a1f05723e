#include "common/paths.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <tuple>
#include <utility>

namespace fs = std::filesystem;
using Quillmark::confine_real_path;
using Quillmark::confine_to_root;
using Quillmark::lies_within;
using Quillmark::name_stays_inside;
using Quillmark::without_trailing_separator;

// Lexical, element by element: a sibling whose name starts like the root is outside, a trailing separator
// counts for nothing, the current folder holds relative paths that do not climb, and forms never mix.
TEST(LiesWithin, ElementByElementInOneForm) {
    // root, path, whether the path lies within the root
    const std::tuple<const char*, const char*, bool> cases[] = {
        {"/src/lib", "/src/lib/a/b.h", true},
        {"/src/lib", "/src/lib", true},
        {"/src/lib", "/src/library/x", false},
        {"/src/lib", "/src", false},
        {"/src/lib", "/etc", false},
        {"/", "/etc", true},
        {"/src/lib/", "/src/lib/a", true},
        {"/src/lib/", "/src/lib", true},
        {"/src/lib", "/src/lib/a/", true},
        {"include", "include/a.h", true},
        {"../include", "../include/a.h", true},
        {"../include", "../include2/a.h", false},
        {".", "a.h", true},
        {".", "../a.h", false},
        {"", "a.h", true},
        {"", "", true},
        {".", "", true},
        {"include", "", false},
        {"/src/lib", "", false},
        {"", "/etc", false},
        {".", "/etc", false},
        {"/src/lib", "src/lib/a.h", false},
        {"src/lib", "/src/lib/a.h", false},
    };
    for (const auto& [root, path, within] : cases) EXPECT_EQ(lies_within(root, path), within) << root << " | " << path;
}

// A relative name that climbs nowhere, even where a lexical fold would cancel the climb (a link on the way
// would not).
TEST(NameStaysInside, NoRootAndNoClimb) {
    const std::pair<const char*, bool> cases[] = {
        {"", true},    {"a", true},     {"a/b/c.html", true}, {"./a", true},     {"a/", true},  {"..a/b..", true},
        {"..", false}, {"../a", false}, {"a/../b", false},    {"a/b/..", false}, {"/a", false}, {"/", false},
    };
    for (const auto& [name, inside] : cases) EXPECT_EQ(name_stays_inside(name), inside) << name;
}

TEST(WithoutTrailingSeparator, DropsTheEmptyLastElementOnly) {
    const std::pair<const char*, const char*> cases[] = {
        {"a/b/", "a/b"}, {"/a/b/", "/a/b"}, {"a/b", "a/b"}, {"a//", "a"}, {"/", "/"}, {"", ""}, {"a", "a"}, {"./", "."},
    };
    for (const auto& [path, expected] : cases) EXPECT_EQ(without_trailing_separator(path).string(), expected) << path;
}

TEST(ConfineToRoot, KeepsPathsInsideAndRefusesEscapes) {
    struct Case {
        const char* root;
        const char* path;
        const char* expected;  // nullptr: refused
    };
    const Case cases[] = {
        {"/src/lib", "/src/lib/README.md", "/src/lib/README.md"},
        {"/src/lib/", "/src/lib/docs/../README.md", "/src/lib/README.md"},
        {"/src/lib", "/src/lib/./a/./b.png", "/src/lib/a/b.png"},
        {"/src/lib", "/src/lib", "/src/lib"},
        {"/src/lib", "/src/lib/../secret", nullptr},
        {"/src/lib", "/src/lib/a/../../lib2/x", nullptr},
        {"/src/lib", "/src/library/x", nullptr},  // a sibling whose name starts like the root
        {"/src/lib", "/etc/passwd", nullptr},
        {"/src/./lib/..", "/src/x", "/src/x"},
        {"/src/lib", "", nullptr},
        {"", "/src/lib/x", nullptr},
    };
    for (const Case& c : cases) {
        auto got = confine_to_root(c.root, c.path);
        if (c.expected == nullptr) {
            EXPECT_FALSE(got.has_value()) << c.root << " | " << c.path;
        } else {
            ASSERT_TRUE(got.has_value()) << c.root << " | " << c.path;
            EXPECT_EQ(got->string(), c.expected);
        }
    }
}

TEST(ConfineToRoot, RelativePathsAreTakenAgainstTheCurrentFolder) {
    fs::path cwd = fs::current_path();
    EXPECT_EQ(confine_to_root(cwd, "a/b.md").value(), cwd / "a/b.md");
    EXPECT_FALSE(confine_to_root(cwd, "../outside.md").has_value());
}

TEST(ConfineRealPath, RefusesLinksThatLeadOut) {
    testsupport::TempDir tmp;
    fs::create_directories(tmp / "root/docs");
    fs::create_directories(tmp / "outside");
    testsupport::write_file(tmp / "outside/secret.txt", "secret");
    testsupport::write_file(tmp / "root/docs/inside.md", "inside");
    fs::create_symlink(tmp / "outside/secret.txt", tmp / "root/docs/link.md");
    fs::create_directory_symlink(tmp / "outside", tmp / "root/out");
    fs::create_symlink(tmp / "root/docs/inside.md", tmp / "root/inner-link.md");

    const fs::path root = tmp / "root";
    EXPECT_TRUE(confine_real_path(root, root / "docs/inside.md").has_value());
    EXPECT_TRUE(confine_real_path(root, root / "inner-link.md").has_value());
    EXPECT_TRUE(confine_real_path(root, root / "docs/missing.md").has_value());  // absence is the caller's message
    EXPECT_FALSE(confine_real_path(root, root / "docs/link.md").has_value());
    EXPECT_FALSE(confine_real_path(root, root / "out/secret.txt").has_value());
    EXPECT_FALSE(confine_real_path(root, root / "out/missing.txt").has_value());
    // The lexical test still applies.
    EXPECT_FALSE(confine_real_path(root, root / "../outside/secret.txt").has_value());
    // A root that is itself reached through a link is compared by its real location.
    fs::create_directory_symlink(root, tmp / "root-link");
    EXPECT_TRUE(confine_real_path(tmp / "root-link", tmp / "root-link/docs/inside.md").has_value());
}
