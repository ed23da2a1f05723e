/*
 * Checks how program output is cut into lines, and how a program is run straight from an argument
 * list, using sh as the child process.
 */
#include "common/process_runner.h"

#include <gtest/gtest.h>

using namespace Quillmark;

TEST(ProcessRunner, SplitsOutputLikeLineReading) {
    struct Case {
        std::string text;
        std::vector<std::string> lines;
    };
    // A newline ends a line and takes a carriage return before it along; a carriage return with no
    // newline after it stays.
    const Case cases[] = {
        {"", {}},
        {"a", {"a"}},
        {"a\n", {"a"}},
        {"a\r\nb\n\nc", {"a", "b", "", "c"}},
        {"x\r", {"x\r"}},
    };
    for (const auto& c : cases) {
        // The entry put in first shows that lines are appended and the vector is not cleared.
        std::vector<std::string> lines{"kept"};
        split_output_lines(c.text, lines);
        std::vector<std::string> expected{"kept"};
        expected.insert(expected.end(), c.lines.begin(), c.lines.end());
        EXPECT_EQ(lines, expected) << c.text;
    }
}

TEST(ProcessRunner, PassesArgumentsUnchangedAndMergesStandardError) {
    std::vector<std::string> lines;
    // After -c and its script, sh takes the next argument as $0, so the second "sh" fills that
    // place and the odd text becomes $1. It comes back unexpanded because no shell reads the
    // argument list on the way.
    int status = run_command_line({"sh", "-c", "printf '%s\\n' \"$1\"; echo oops >&2; exit 3", "sh", "a b;$(x) *"}, lines);
    EXPECT_EQ(status, 3);
    EXPECT_EQ(lines, (std::vector<std::string>{"a b;$(x) *", "oops"}));
}

TEST(ProcessRunner, MissingProgramIsMinusOneNotShellStatus) {
    std::vector<std::string> lines;
    // A shell would report 127 here, which a program could also return itself; -1 stays distinct
    // from an exit status.
    EXPECT_EQ(run_command_line({"quillmark-no-such-program-here"}, lines), -1);
    EXPECT_TRUE(lines.empty());
    EXPECT_EQ(run_command_line({}, lines), -1);
}
