#include "docengine/parser/system_include_probe.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace Quillmark {
namespace {

// Three folders are expected from this text. The carriage return, tabs and trailing blanks are
// trimmed, while the blank line, the framework folder and the line after the end marker are
// dropped.
const std::string GOOD_OUTPUT =
    "clang version 14\n"
    "#include \"...\" search starts here:\n"
    "#include <...> search starts here:\n"
    " /usr/include/c++/12\r\n"
    "\t/usr/local/include \t\n"
    "   \n"
    " /System/Library/Frameworks (framework directory)\n"
    " /usr/include\n"
    "End of search list.\n"
    " /after/the/end\n";

TEST(SystemIncludeProbe, SearchList) {
    struct Case {
        std::string output;
        std::vector<std::string> expected;
    };
    // A folder listed twice stays twice. Without both the start and the end marker the list is
    // empty, even if folder lines are there.
    const Case cases[] = {
        {GOOD_OUTPUT, {"/usr/include/c++/12", "/usr/local/include", "/usr/include"}},
        {"#include <...> search starts here:\n /a\n /a\nEnd of search list.\n", {"/a", "/a"}},
        {"#include <...> search starts here:\n /a\n", {}},
        {" /a\nEnd of search list.\n", {}},
        {"", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(parse_include_search_list(c.output), c.expected) << c.output;
}

struct FakeDriver {
    int status;
    std::string output;
};

std::vector<std::string> probe_with(const FakeDriver& clang, const FakeDriver& gxx, std::vector<std::string>& calls) {
    return detect_system_include_paths([&](const std::vector<std::string>& argv, std::vector<std::string>& lines) {
        calls.push_back(argv[0]);
        // Each driver sees an argument vector with the null device as input, never a shell line.
        EXPECT_EQ(argv, (std::vector<std::string>{argv[0], "-v", "-x", "c++", "-fsyntax-only", "/dev/null"}));
        const FakeDriver& driver = argv[0] == "clang" ? clang : gxx;
        // Returns before handing over a line, as from a driver that gave no output at all.
        if (driver.status < 0) return -1;
        std::size_t from = 0;
        while (from < driver.output.size()) {
            std::size_t to = driver.output.find('\n', from);
            // Lets a last line without a newline through; output that ends in one adds no empty
            // line.
            if (to == std::string::npos) to = driver.output.size();
            lines.push_back(driver.output.substr(from, to - from));
            from = to + 1;
        }
        return driver.status;
    });
}

TEST(SystemIncludeProbe, FallsBackToSecondDriver) {
    const std::string gxx_output = "#include <...> search starts here:\n /gxx\nEnd of search list.\n";
    struct Case {
        FakeDriver clang;
        FakeDriver gxx;
        std::vector<std::string> calls;
        std::vector<std::string> expected;
    };
    // A clang that exits with 1 is passed over even with a good list, and so is one that exits
    // with 0 but prints none. The list of g++, asked last, is taken even when it exits with 1.
    const Case cases[] = {
        {{0, GOOD_OUTPUT}, {0, gxx_output}, {"clang"}, {"/usr/include/c++/12", "/usr/local/include", "/usr/include"}},
        {{1, GOOD_OUTPUT}, {0, gxx_output}, {"clang", "g++"}, {"/gxx"}},
        {{0, "no search list here\n"}, {0, gxx_output}, {"clang", "g++"}, {"/gxx"}},
        {{-1, ""}, {1, gxx_output}, {"clang", "g++"}, {"/gxx"}},
        {{-1, ""}, {-1, ""}, {"clang", "g++"}, {}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> calls;
        EXPECT_EQ(probe_with(c.clang, c.gxx, calls), c.expected);
        EXPECT_EQ(calls, c.calls);
    }
}

// Needs a working driver on the machine, since an empty list fails the test.
TEST(SystemIncludeProbe, FindsTheMachineDriver) {
    const auto directories = detect_system_include_paths();
    ASSERT_FALSE(directories.empty());
    for (const auto& directory : directories) EXPECT_TRUE(std::filesystem::is_directory(directory)) << directory;
}

}  // namespace
}  // namespace Quillmark
