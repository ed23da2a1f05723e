// Whole files: their digests.
#include "common/files.h"

#include "tests/support/test_support.h"

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;
using Quillmark::sha256_file;
using testsupport::sha256sum;

TEST(Sha256File, MatchesSha256sumAcrossBlockBoundaries) {
    testsupport::TempDir dir;
    for (std::size_t size : {0u, 65535u, 65536u, 65537u, 1000000u}) {
        std::string bytes(size, '\0');
        for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 131 + 7) % 251);
        const fs::path file = dir / ("f" + std::to_string(size));
        testsupport::write_file(file, bytes);
        EXPECT_EQ(sha256_file(file), sha256sum(file)) << size;
    }
    EXPECT_EQ(sha256_file(dir / "missing"), "");
    // A folder opens but cannot be read: no digest rather than the digest of nothing.
    EXPECT_EQ(sha256_file(dir.path()), "");
}

}  // namespace
