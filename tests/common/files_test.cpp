// Whole files: replacing writes, what they leave alone and their leftovers, the record of what a run
// wrote, and digests.
#include "common/files.h"

#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <set>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Quillmark::replace_file_no_follow;
using Quillmark::replace_with_copy;
using Quillmark::sha256_file;
using testsupport::names_in;
using testsupport::read_file;
using testsupport::sha256sum;

// Replaces a page, then makes two writes fail, one from a size limit and one from a missing
// folder, and checks the bytes and the error text.
TEST(ReplaceFileNoFollow, ThePathHoldsTheOldBytesOrAllOfTheNewOnes) {
    testsupport::TempDir dir;
    const fs::path page = dir / "page.html";
    std::string error;
    EXPECT_TRUE(replace_file_no_follow(page, "first", &error)) << error;
    EXPECT_TRUE(replace_file_no_follow(page, "second"));
    EXPECT_EQ(read_file(page), "second");

    const std::string big(100000, 'x');
    {
        // 100000 bytes cannot fit under the limit of 4096, so the write breaks off part way. The
        // block ends the limit before the checks and the later writes.
        testsupport::FileSizeLimit limit(4096);
        EXPECT_FALSE(replace_file_no_follow(page, big, &error));
    }
    EXPECT_EQ(error,
              "cannot write " + page.string() + ": " + std::make_error_code(std::errc::file_too_large).message());
    EXPECT_EQ(read_file(page), "second");
    // Nothing of the failed write is left beside the page.
    EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{"page.html"});

    // A missing parent folder is not created; the caller has to make it first.
    EXPECT_FALSE(replace_file_no_follow(dir / "missing/page.html", "x", &error));
    EXPECT_EQ(error, "cannot write " + (dir / "missing/page.html").string() + ": " +
                         std::make_error_code(std::errc::no_such_file_or_directory).message());
}

// The new bytes must land in a plain file at the path itself, so a link left in an output folder
// cannot redirect a write to the file it points at.
TEST(ReplaceFileNoFollow, ALinkAtThePathIsReplacedNotWrittenThrough) {
    testsupport::TempDir dir;
    testsupport::write_file(dir / "elsewhere.txt", "kept");
    fs::create_symlink(dir / "elsewhere.txt", dir / "page.html");
    EXPECT_TRUE(replace_file_no_follow(dir / "page.html", "new"));
    EXPECT_FALSE(fs::is_symlink(dir / "page.html"));
    EXPECT_EQ(read_file(dir / "page.html"), "new");
    EXPECT_EQ(read_file(dir / "elsewhere.txt"), "kept");
}

TEST(ReplaceWithCopy, PrefixThenTheSourceWithItsPermissions) {
    testsupport::TempDir dir;
    std::string bytes(200000, '\0');
    // The pattern repeats every 251 bytes, which does not divide a power of two. A block that is
    // lost, doubled or swapped while copying would therefore shift the bytes and show up.
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i % 251);
    testsupport::write_file(dir / "tool.sh", bytes);
    fs::permissions(dir / "tool.sh", fs::perms(0750));
    testsupport::write_file(dir / "out.sh", "old");
    std::error_code error;
    EXPECT_TRUE(replace_with_copy(dir / "tool.sh", dir / "out.sh", error, "/* b */\n")) << error.message();
    EXPECT_EQ(read_file(dir / "out.sh"), "/* b */\n" + bytes);
    // The mode comes from the source, not from the old out.sh that was replaced.
    EXPECT_EQ(fs::status(dir / "out.sh").permissions(), fs::perms(0750));

    EXPECT_FALSE(replace_with_copy(dir / "none", dir / "out.sh", error));
    EXPECT_EQ(error, std::errc::no_such_file_or_directory);
    // A folder cannot serve as the source. Both failures leave the earlier copy whole and no
    // temporary file beside it.
    EXPECT_FALSE(replace_with_copy(dir.path(), dir / "out.sh", error));
    EXPECT_EQ(read_file(dir / "out.sh"), "/* b */\n" + bytes);
    EXPECT_EQ(names_in(dir.path()), (std::vector<std::string>{"out.sh", "tool.sh"}));
}

// Bytes already in place are not written again, so the file keeps its modification time; any other length,
// byte or (for a copy) permissions writes it, and a link is replaced even when what it leads to matches.
TEST(ReplacingWrites, BytesAlreadyInPlaceAreLeftAlone) {
    testsupport::TempDir dir;
    // A write would stamp the file with the current time, so a time still exactly 48 hours back
    // proves that the file was not touched.
    const auto past = fs::file_time_type::clock::now() - std::chrono::hours(48);
    const auto untouched = [&](const fs::path& path) { return fs::last_write_time(path) == past; };
    std::string big(200000, 'a');
    for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>('a' + i % 26);
    std::string big_changed = big;
    // Same length and a difference in the last byte alone: a comparison that stops at the size or
    // after the first block would miss it.
    big_changed.back() = '!';
    struct Case {
        std::string before, after;
        bool left_alone;
    };
    for (const Case& c : {Case{"same", "same", true}, Case{"", "", true}, Case{"same", "samE", false},
                          Case{"same", "same!", false}, Case{big, big, true}, Case{big, big_changed, false}}) {
        const fs::path page = dir / "page.html";
        ASSERT_TRUE(replace_file_no_follow(page, c.before));
        // The time is set after the first write, because that write may itself find its bytes in
        // place from the case before.
        fs::last_write_time(page, past);
        ASSERT_TRUE(replace_file_no_follow(page, c.after));
        EXPECT_EQ(untouched(page), c.left_alone) << c.after.size();
        EXPECT_EQ(read_file(page), c.after);
    }

    testsupport::write_file(dir / "tool.sh", big);
    fs::permissions(dir / "tool.sh", fs::perms(0750));
    const fs::path copy = dir / "out.sh";
    std::error_code error;
    ASSERT_TRUE(replace_with_copy(dir / "tool.sh", copy, error, "/* b */\n"));
    fs::last_write_time(copy, past);
    ASSERT_TRUE(replace_with_copy(dir / "tool.sh", copy, error, "/* b */\n"));
    EXPECT_TRUE(untouched(copy));
    // The bytes still match but the mode is now 0700, so the copy has to bring back the source's
    // 0750.
    fs::permissions(copy, fs::perms(0700));
    ASSERT_TRUE(replace_with_copy(dir / "tool.sh", copy, error, "/* b */\n"));
    EXPECT_EQ(fs::status(copy).permissions(), fs::perms(0750));
    // The call before may have renewed the time, so it is set back again. The new prefix is as
    // long as the old one and differs in one letter, which the size cannot reveal.
    fs::last_write_time(copy, past);
    ASSERT_TRUE(replace_with_copy(dir / "tool.sh", copy, error, "/* c */\n"));
    EXPECT_FALSE(untouched(copy));
    EXPECT_EQ(read_file(copy), "/* c */\n" + big);

    // The target already holds "same", so comparing through the link would wrongly leave the link
    // in place.
    testsupport::write_file(dir / "elsewhere.txt", "same");
    fs::create_symlink(dir / "elsewhere.txt", dir / "link.html");
    ASSERT_TRUE(replace_file_no_follow(dir / "link.html", "same"));
    EXPECT_FALSE(fs::is_symlink(dir / "link.html"));
}

// A journal takes the paths written below its folder, left alone or not, and those it is told of; nothing
// outside it, nothing below a temporary name, and nothing once it is closed.
TEST(WriteJournal, RecordsWhatARunWroteBelowItsFolder) {
    testsupport::TempDir dir;
    const fs::path out = dir / "out";
    testsupport::write_file(dir / "source.txt", "s");
    fs::create_directories(out / "sub");
    {
        const Quillmark::WriteJournal journal(out);
        // Two journals are open at once, and each keeps what lies below its own folder. This one
        // stays empty although writes go on around it, and its folder need not exist.
        const Quillmark::WriteJournal other(dir / "other");
        std::error_code error;
        ASSERT_TRUE(replace_file_no_follow(out / "a.html", "x"));
        // The second write finds its bytes in place and is skipped, yet the path still belongs to
        // what the run produced. The set holds it once.
        ASSERT_TRUE(replace_file_no_follow(out / "a.html", "x"));
        ASSERT_TRUE(replace_with_copy(dir / "source.txt", out / "sub/b.txt", error));
        ASSERT_TRUE(replace_file_no_follow(dir / "beside.txt", "x"));
        // The path is normalised before it is recorded, so it appears as "latest".
        Quillmark::note_written(out / "sub/../latest");
        Quillmark::note_written(out / (std::string(Quillmark::STALE_WRITE_PREFIX) + "1-2") / "inside");
        // The journal's own folder is not an entry of itself.
        Quillmark::note_written(out);
        // Entries are relative to the journal's folder. The file beside.txt is absent because it
        // lies outside.
        EXPECT_EQ(journal.paths(), (std::set<std::string>{"a.html", "latest", "sub/b.txt"}));
        EXPECT_EQ(other.paths(), std::set<std::string>{});
    }
    // The journal ended with the block above; writing must go on working without one.
    EXPECT_TRUE(replace_file_no_follow(out / "later.html", "x"));
}

TEST(RemoveStaleWrites, OnlyTheLeftoversOfReplacingWrites) {
    testsupport::TempDir dir;
    // The prefix has to start the name: "x" in front of it makes an ordinary file, which stays.
    const std::string stale = std::string(Quillmark::STALE_WRITE_PREFIX) + "41-7";
    for (const std::string& name : {"out/" + stale, "out/deep/er/" + stale, std::string("out/page.html"),
                                    std::string("out/.quillmark-generated"), "out/x" + stale, "outside/" + stale})
        testsupport::write_file(dir / name, "");
    // The search must not go through this link, or the file of the same name in "outside" would be
    // removed as well.
    fs::create_directory_symlink(dir / "outside", dir / "out/deep/linked");
    // A folder made under such a name goes with what it holds.
    testsupport::write_file(dir / "out/deep" / (stale + "-folder") / ".quillmark-generated", "");
    // The three are the file directly in "out", the one in "deep/er", and the folder, which counts
    // once whatever it holds. The emptied "er" stays, since its name is an ordinary one.
    EXPECT_EQ(Quillmark::remove_stale_writes(dir / "out"), 3);
    EXPECT_EQ(names_in(dir / "out"),
              (std::vector<std::string>{".quillmark-generated", "deep", "page.html", "x" + stale}));
    EXPECT_EQ(names_in(dir / "out/deep"), (std::vector<std::string>{"er", "linked"}));
    EXPECT_EQ(names_in(dir / "out/deep/er"), std::vector<std::string>{});
    EXPECT_EQ(names_in(dir / "outside"), std::vector<std::string>{stale});
    EXPECT_EQ(Quillmark::remove_stale_writes(dir / "missing"), 0);
}

TEST(Sha256File, MatchesSha256sumAcrossBlockBoundaries) {
    testsupport::TempDir dir;
    // The sizes are nothing, one byte below, at and above 65536, and a long file, so that an error
    // at the end of a full or partial block shows.
    for (std::size_t size : {0u, 65535u, 65536u, 65537u, 1000000u}) {
        std::string bytes(size, '\0');
        for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 131 + 7) % 251);
        const fs::path file = dir / ("f" + std::to_string(size));
        testsupport::write_file(file, bytes);
        EXPECT_EQ(sha256_file(file), sha256sum(file)) << size;
        // The digest of the text in memory must agree with the digest of the file.
        EXPECT_EQ(Quillmark::sha256_text(bytes), sha256sum(file)) << size;
    }
    EXPECT_EQ(sha256_file(dir / "missing"), "");
    // A folder opens but cannot be read: no digest rather than the digest of nothing.
    EXPECT_EQ(sha256_file(dir.path()), "");
}

}  // namespace
