// Version precedence of the update check.
#include <gtest/gtest.h>

#include "lumora/desktop/update/update_version.h"

using namespace Lumora;

TEST(UpdateVersion, Precedence) {
    struct Case {
        const char* a;
        const char* b;
        int expected;
    } cases[] = {
        {"1.3.0", "1.2.9", 1},
        {"V1.3.0", "1.3.0", 0},
        {"v1.3", "1.3.0.0", 0},
        {"1.2", "1.2.0", 0},
        {"1.3.0", "1.3.0+build.7", 0},
        {"1.3.0-rc.1", "1.3.0", -1},
        {"1.3.0-beta.2", "1.3.0-beta.11", -1},
        {"1.3.0-alpha", "1.3.0-alpha.1", -1},
        {"1.3.0-1", "1.3.0-alpha", -1},
        {"1.3.0-beta", "1.3.0-alpha", 1},
        {"1.3.0+build-5", "1.3.0", 0},  // a "-" inside the build text starts no pre-release
        {"1.10", "1.9", 1},
        {"1.x.2", "1.0.2", 0},          // a non-numeric core part counts as 0
        {"2", "1.99.99", 1},
        {"", "0", 0},
        {"1..2", "1.0.2", 0},
        {"99999999999999999999.0", "99999999999999999998.9", 1},  // parts of any length
        {"1.0.0-99999999999999999999", "1.0.0-99999999999999999998", 1},
        {"0001.0", "1", 0},
        {"1.0.0-a.b", "1.0.0-a.b", 0},
        {"1.0.0-ab", "1.0.0-a", 1},
    };
    for (const Case& c : cases) {
        // Both checks compare by value, so compare_versions must return exactly -1, 0 or 1;
        // another number of the right sign would fail.
        EXPECT_EQ(compare_versions(c.a, c.b), c.expected) << c.a << " vs " << c.b;
        // Swapping the arguments must negate the result: "1.3.0-rc.1" against "1.3.0" expects -1,
        // so the reverse expects 1, while equal pairs stay at 0.
        EXPECT_EQ(compare_versions(c.b, c.a), -c.expected) << c.b << " vs " << c.a;
    }
}

TEST(UpdateVersion, Pieces) {
    std::string core, pre;
    // The leading "v" is dropped, the core ends at the first "-" and the pre-release ends at the
    // "+", so the later "-" in "exp-7" reaches neither piece.
    split_version("v2.0.0-rc.1+exp-7", core, pre);
    EXPECT_EQ(core, "2.0.0");
    EXPECT_EQ(pre, "rc.1");
    // Empty text gives one empty part, not an empty list. An empty part ranks as 0, which is why
    // Precedence can expect "" to equal "0".
    EXPECT_EQ(split_version_parts(""), (std::vector<std::string>{""}));
    EXPECT_EQ(split_version_parts("1..2"), (std::vector<std::string>{"1", "", "2"}));
    EXPECT_TRUE(is_all_digits("007"));
    // No characters at all does not count as all digits.
    EXPECT_FALSE(is_all_digits(""));
    EXPECT_FALSE(is_all_digits("1a"));
}
