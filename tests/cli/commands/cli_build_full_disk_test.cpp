// `build` on a full disk, run in this process so that the page writer's write-failure hook can stand in for
// the disk: every run that cannot write a file of a version fails and leaves that version without provenance.
#include "cli/commands/commands.h"
#include "docengine/pages/page_file.h"
#include "tests/cli/commands/one_class_project.h"

#include <gtest/gtest.h>

namespace fs = std::filesystem;
using testsupport::write_file;

namespace {

// Every write under `folder` fails while it lives; `provenance_seen` records whether the folder's provenance
// was there at any of them.
struct FullDisk {
    explicit FullDisk(const fs::path& folder) {
        const std::string prefix = folder.string() + "/";
        Quillmark::set_output_write_fault([this, prefix, folder](const std::string& path) {
            if (path.rfind(prefix, 0) != 0) return false;
            provenance_seen = provenance_seen || fs::exists(folder / Quillmark::PROVENANCE_FILE_NAME);
            ++writes;
            return true;
        });
    }
    ~FullDisk() { Quillmark::set_output_write_fault(nullptr); }
    int writes = 0;
    bool provenance_seen = false;
};

bool build(const std::vector<std::string>& args, std::string& out) {
    testing::internal::CaptureStdout();
    const bool ok = Quillmark::cmd_build(args);
    out = testing::internal::GetCapturedStdout();
    return ok;
}

}  // namespace

TEST(CliBuildFullDisk, AForcedRebuildThatCannotWriteLeavesTheVersionUnvouched) {
    OneClassProject p;
    std::string out;
    ASSERT_TRUE(build({p.config.string(), "--porcelain"}, out)) << out;
    ASSERT_TRUE(p.vouched("1.0") && p.vouched("1.1"));

    {
        FullDisk disk(p.versions / "1.1");
        EXPECT_FALSE(build({p.config.string(), "1.1", "--porcelain"}, out));
        EXPECT_GT(disk.writes, 0);
        EXPECT_FALSE(disk.provenance_seen);  // withdrawn before the first page changed
    }
    EXPECT_NE(out.find("E\tError: Cannot write to output file " + (p.versions / "1.1/widget.html").string() +
                       ": No space left on device\n"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("E\t[Build] Version 1.1 was not written completely; it gets no .quillmark-built and is not "
                       "published\n"),
              std::string::npos)
        << out;
    EXPECT_EQ(out.find("Build complete"), std::string::npos);
    EXPECT_FALSE(p.vouched("1.1"));
    EXPECT_TRUE(p.vouched("1.0"));  // another version is not touched

    // With room again, the next plain build sees 1.1 pending and completes it.
    ASSERT_TRUE(build({p.config.string(), "--porcelain"}, out)) << out;
    EXPECT_NE(out.find("I\t[Build] Version 1.1 from tag 1.1.0\n"), std::string::npos);
    EXPECT_TRUE(p.vouched("1.1"));
}

TEST(CliBuildFullDisk, EveryKindOfBuildFailsOnAFullDisk) {
    OneClassProject p;
    std::string out;
    {
        // Pending versions go newest first: 1.1 fails and 1.0 is not attempted.
        FullDisk disk(p.versions);
        EXPECT_FALSE(build({p.config.string(), "--porcelain"}, out));
        EXPECT_FALSE(p.vouched("1.1"));
        EXPECT_FALSE(fs::exists(p.versions / "1.0"));
        EXPECT_EQ(out.find("I\t[Build] Version 1.0 from"), std::string::npos) << out;
        EXPECT_NE(out.find("E\t[Build] Version 1.0 from tag 1.0.0 skipped: "), std::string::npos) << out;

        EXPECT_FALSE(build({p.config.string(), "--working-tree", "1.2", "--porcelain"}, out));
        EXPECT_FALSE(p.vouched("1.2"));
        EXPECT_EQ(out.find("Working-tree preview of 1.2 built"), std::string::npos) << out;
    }

    // A legacy configuration has no provenance; its build still fails.
    write_file(p.dir / "legacy/include/w.h", "struct W {};\n");
    write_file(p.dir / "legacy/w.quillmark", R"({"output":"out","includes":["include"]})");
    FullDisk disk(p.dir / "legacy/out");
    EXPECT_FALSE(build({(p.dir / "legacy/w.quillmark").string(), "--porcelain"}, out));
    EXPECT_EQ(out.find("[App] Build complete."), std::string::npos) << out;
}
