// The record of a run's clean batches of version files: what it keeps across runs, and what counts as a
// change of a batch's parts and of its files.
#include "site/builder/batch_records.h"

#include "common/files.h"
#include "site/builder/builder_files.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <ctime>
#include <functional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace Quillmark;
using testsupport::write_file;

BatchRecord batch_with(std::vector<std::pair<std::string, std::string>> parts) {
    BatchRecord batch;
    batch.parts = std::move(parts);
    return batch;
}

// Each part is told by name; a part that is new, gone or of another digest is a change.
TEST(BatchRecords, PartsAreComparedByNameAndDigest) {
    const BatchRecord earlier = batch_with({{"program", "p"}, {"templates", "t"}, {"page data \"site\"", "s"}});
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::string>> parts;
        std::string change;
    };
    const Case cases[] = {
        {"the same", {{"program", "p"}, {"templates", "t"}, {"page data \"site\"", "s"}}, ""},
        {"a digest", {{"program", "p"}, {"templates", "T"}, {"page data \"site\"", "s"}}, "the templates changed"},
        {"a part more",
         {{"program", "p"}, {"templates", "t"}, {"page data \"site\"", "s"}, {"build stamp", "b"}},
         "the build stamp changed"},
        {"a part fewer", {{"program", "p"}, {"templates", "t"}}, "the page data \"site\" changed"},
    };
    for (const Case& c : cases) EXPECT_EQ(parts_change(earlier, batch_with(c.parts)), c.change) << c.name;
}

// A saved batch reads back with its parts, sources and written files, and its folders stamped at the save;
// a batch one of whose folders is gone by then is left out, and so is every batch of a record made for
// another output folder.
TEST(BatchRecords, ABatchReadsBackAsItWasKept) {
    testsupport::TempDir dir;
    const fs::path out = dir / "out";
    write_file(out / "a/docs/1.0/guide.html", "g");
    write_file(out / "a/docs/1.0/more/deep.html", "d");
    write_file(out / "a/docs/2.0/guide.html", "g");
    BatchRecord kept = batch_with({{"program", "p"}, {"templates", "t"}});
    kept.sources = {{"guide.html", *file_with_digest(out / "a/docs/1.0/guide.html")}};
    kept.written = {{"guide.html", *file_with_digest(out / "a/docs/1.0/guide.html")},
                    {"more/deep.html", *file_with_digest(out / "a/docs/1.0/more/deep.html")}};

    BatchRecords records;
    records.start(out);
    records.keep(out / "a/docs/1.0", kept);
    records.keep(out / "a/docs/2.0", kept);
    fs::remove_all(out / "a/docs/2.0/more");  // never made: that batch cannot be stamped whole
    std::string error;
    ASSERT_TRUE(records.save(&error)) << error;

    BatchRecords next;
    next.start(out);
    EXPECT_EQ(next.problem(), "");
    const auto read = next.earlier(out / "a/docs/1.0");
    ASSERT_TRUE(read);
    EXPECT_EQ(read->parts, kept.parts);
    EXPECT_EQ(read->sources, kept.sources);
    EXPECT_EQ(read->written, kept.written);
    ASSERT_EQ(read->folders.size(), 2u);
    EXPECT_EQ(read->folders[0].first, "");
    EXPECT_EQ(read->folders[0].second, *entry_stamp(out / "a/docs/1.0"));
    EXPECT_EQ(read->folders[1].first, "more");
    EXPECT_FALSE(next.earlier(out / "a/docs/2.0"));

    fs::rename(out, dir / "moved");
    BatchRecords moved;
    moved.start(dir / "moved");
    EXPECT_EQ(moved.problem(), "it was made for another output folder");
    EXPECT_FALSE(moved.earlier(dir / "moved/a/docs/1.0"));
}

// What a file shows is its bytes (and its permissions); its times stand in for them only when they prove
// them, so metadata alone is no change and an edit that puts the time back still is.
TEST(BatchRecords, AFileChangesWithItsBytesAndPermissionsOnly) {
    testsupport::TempDir dir;
    const fs::path file = dir / "page.html";
    struct Case {
        const char* name;
        std::function<void()> change;
        std::string reason;
    };
    const auto put_time_back = [&](const std::function<void()>& edit) {
        const auto time = fs::last_write_time(file);
        edit();
        fs::last_write_time(file, time);
    };
    const Case cases[] = {
        {"nothing", [] {}, ""},
        {"the access time set",
         [&] {
             struct timespec times[2] = {{std::time(nullptr) - 3600, 0}, {0, UTIME_OMIT}};
             ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
         },
         ""},
        {"a second name", [&] { fs::create_hard_link(file, dir / "second.html"); }, ""},
        {"the same bytes written anew", [&] { write_file(file, "<p>one</p>\n"); }, ""},
        {"the same bytes in a new file",
         [&] {
             write_file(dir / "new.html", "<p>one</p>\n");
             fs::rename(dir / "new.html", file);
         },
         ""},
        {"other bytes of the same size, the time put back",
         [&] { put_time_back([&] { write_file(file, "<p>two</p>\n"); }); }, "changed"},
        {"longer", [&] { write_file(file, "<p>one</p>\n\n"); }, "changed"},
        {"the permissions", [&] { fs::permissions(file, fs::perms::owner_exec, fs::perm_options::add); },
         "changed its permissions"},
        {"removed", [&] { fs::remove(file); }, "is gone"},
        {"a folder in its place",
         [&] {
             fs::remove(file);
             fs::create_directory(file);
         },
         "is a folder now"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(file);
        fs::remove_all(dir / "second.html");
        write_file(file, "<p>one</p>\n");
        const auto recorded = file_with_digest(file);
        ASSERT_TRUE(recorded);
        c.change();
        EntryStamp now;
        EXPECT_EQ(entry_change(file, *recorded, now), c.reason);
        if (c.reason.empty()) {
            EXPECT_EQ(now.digest, recorded->digest);
            EXPECT_EQ(now, *file_with_digest(file));  // the stamp to record next
        }
    }
}

// A folder shows nothing itself: it changes when a name comes or goes in it, or when it is replaced.
TEST(BatchRecords, AFolderChangesWithItsNames) {
    testsupport::TempDir dir;
    const fs::path folder = dir / "1.0";
    fs::create_directory(folder);
    write_file(folder / "a.html", "a");
    const auto recorded = entry_stamp(folder);
    ASSERT_TRUE(recorded);
    EntryStamp now;
    fs::permissions(folder, fs::perms::others_read, fs::perm_options::remove);
    EXPECT_EQ(entry_change(folder, *recorded, now), "");
    write_file(folder / "a.html", "changed in place");
    EXPECT_EQ(entry_change(folder, *recorded, now), "");
    write_file(folder / "b.html", "b");
    EXPECT_EQ(entry_change(folder, *recorded, now), "gained or lost a name");
    fs::rename(folder, dir / "old");
    fs::create_directory(folder);
    EXPECT_EQ(entry_change(folder, *recorded, now), "was replaced");
}

}  // namespace
