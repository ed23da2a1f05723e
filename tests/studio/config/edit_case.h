// A table row for the edit operations: a file before, the operation, and the file and message after.
#pragma once

#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "tests/support/test_support.h"

namespace studiotest {

struct EditCase {
    const char* name;
    const char* before;  // null: no file
    std::function<bool(const std::string& path, std::string* message)> edit;
    bool written;         // the expected result
    std::string after;    // the whole file afterwards; unused when nothing is written
    std::string message;  // the expected message ("" when none)
};

// Runs the row on a file of the given name in a fresh folder; a failing row must leave the file as it
// was (or absent), byte for byte.
inline void run_edit_case(const EditCase& c, const std::string& file_name) {
    testsupport::TempDir dir;
    const std::string path = (dir / file_name).string();
    if (c.before) testsupport::write_file(path, c.before);
    std::string message;
    EXPECT_EQ(c.edit(path, &message), c.written) << c.name;
    EXPECT_EQ(message, c.message) << c.name;
    if (c.written) {
        EXPECT_EQ(testsupport::read_file(path), c.after) << c.name;
    } else if (c.before) {
        EXPECT_EQ(testsupport::read_file(path), c.before) << c.name;
    } else {
        EXPECT_FALSE(std::filesystem::exists(path)) << c.name;
    }
}

}  // namespace studiotest
