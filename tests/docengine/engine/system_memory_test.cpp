// The machine's physical memory, which bounds the parse pool.
#include "docengine/engine/system_memory.h"

#include <gtest/gtest.h>

namespace Quillmark {
namespace {

TEST(SystemMemory, MeminfoTotal) {
    struct Case {
        std::string text;
        std::uint64_t bytes;
    };
    // The kB figure is multiplied by 1024, so 2048 gives 2097152, wherever the line stands. Zero
    // means unknown: no such line, no number, another key that merely ends in MemTotal, or a
    // number too big for 64 bits.
    const Case cases[] = {
        {"MemTotal:       16314628 kB\nMemFree:         1000 kB\n", 16314628ull * 1024},
        {"MemFree:         1000 kB\nMemTotal:\t2048 kB\n", 2048ull * 1024},
        {"MemFree:         1000 kB\n", 0},
        {"MemTotal:       lots kB\n", 0},
        {"XMemTotal: 5 kB\n", 0},
        {"MemTotal: 99999999999999999999 kB\n", 0},
        {"", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(meminfo_total_bytes(c.text), c.bytes) << c.text;
}

// Zero would mean the lookup failed.
TEST(SystemMemory, ThisMachineReportsItsMemory) { EXPECT_GT(physical_memory_bytes(), 0u); }

}  // namespace
}  // namespace Quillmark
