/*
 * Follows the JSON record kept in a build's folder through writing, reading and removal. The three
 * functions take the folder and add the name .quillmark-built themselves, and BuildProvenance
 * carries the values, given here in the order tag, commit, built, release_date, preview. A record
 * that has no tag and is not a preview is refused in both directions. Failures return false and
 * leave a message in error.
 */
#include "common/provenance.h"

#include "common/files.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

using namespace Quillmark;
using testsupport::read_file;
using testsupport::TempDir;
using testsupport::write_file;

TEST(Provenance, WritesSortedMembersWithTodayAsDefault) {
    TempDir dir;
    // The empty third value is the build date, which the writer fills in with the local date of
    // today. A preview flag that is false gets no member.
    BuildProvenance tag_build{"1.2.3", "abc123", "", "March 5, 2024", false};
    ASSERT_TRUE(write_provenance(dir.path(), tag_build));
    EXPECT_EQ(read_file(dir / ".quillmark-built"), "{\n  \"built\": \"" + local_date("%Y-%m-%d") +
                                                        "\",\n  \"commit\": \"abc123\",\n  \"format\": 1,\n"
                                                        "  \"release_date\": \"March 5, 2024\",\n  \"tag\": \"1.2.3\"\n}\n");

    // In a preview the tag is left out even when one is set, and so is the empty commit; a build
    // date that is given is kept.
    BuildProvenance preview{"ignored", "", "2024-01-02", "Unreleased", true};
    ASSERT_TRUE(write_provenance(dir.path(), preview));
    EXPECT_EQ(read_file(dir / ".quillmark-built"),
              "{\n  \"built\": \"2024-01-02\",\n  \"format\": 1,\n  \"preview\": true,\n  \"release_date\": \"Unreleased\"\n}\n");
}

TEST(Provenance, RefusesEmptyRecordAndUnwritableFile) {
    TempDir dir;
    write_file(dir / ".quillmark-built", "keep");
    std::string error;
    // The refusal has to come before the file is opened for writing, since opening would already
    // empty it; the old content is checked below.
    EXPECT_FALSE(write_provenance(dir.path(), BuildProvenance{}, &error));
    EXPECT_EQ(error, "Provenance without a tag vouches for nothing.");
    EXPECT_EQ(read_file(dir / ".quillmark-built"), "keep");

    // The writer does not create the folder: a missing one is a failure.
    EXPECT_FALSE(write_provenance(dir / "missing", BuildProvenance{"1.0.0", "", "", "", false}, &error));
    EXPECT_EQ(error, "Cannot write " + (dir / "missing" / ".quillmark-built").string());

    // A write that fails after the open (a full disk) is a failure too, not a written file.
    std::filesystem::create_directories(dir / "full");
    // /dev/full opens normally and then fails writes for lack of space. So short a text can sit in
    // a stream's buffer until it is flushed, so success can be judged only after that.
    std::filesystem::create_symlink("/dev/full", dir / "full" / ".quillmark-built");
    EXPECT_FALSE(write_provenance(dir / "full", BuildProvenance{"1.0.0", "", "", "", false}, &error));
    EXPECT_EQ(error, "Cannot write " + (dir / "full" / ".quillmark-built").string());
    EXPECT_FALSE(write_text_file("/dev/full", "x"));
}

// Removal goes before a rebuild: an absent file is no failure; a link goes itself, never what it names.
TEST(Provenance, RemovalLeavesNothingThatVouches) {
    TempDir dir;
    ASSERT_TRUE(write_provenance(dir.path(), BuildProvenance{"1.0.0", "", "", "", false}));
    std::string error;
    EXPECT_TRUE(remove_provenance(dir.path(), &error));
    EXPECT_FALSE(std::filesystem::exists(dir / ".quillmark-built"));
    EXPECT_TRUE(remove_provenance(dir.path(), &error));
    // A folder that does not exist is treated like an absent file.
    EXPECT_TRUE(remove_provenance(dir / "no-such-folder", &error));

    write_file(dir / "target", "kept");
    std::filesystem::create_symlink(dir / "target", dir / ".quillmark-built");
    EXPECT_TRUE(remove_provenance(dir.path(), &error));
    // is_symlink looks at the link itself, while exists would follow it to the target.
    EXPECT_FALSE(std::filesystem::is_symlink(dir / ".quillmark-built"));
    EXPECT_EQ(read_file(dir / "target"), "kept");

    write_file(dir / ".quillmark-built" / "inside", "x");  // a folder of that name that is not empty
    EXPECT_FALSE(remove_provenance(dir.path(), &error));
    // The system's reason follows the colon, so only the start of the message is compared.
    EXPECT_EQ(error.rfind("Cannot remove " + (dir / ".quillmark-built").string() + ": ", 0), 0u) << error;
}

TEST(Provenance, ReadsBackAndRefuses) {
    TempDir dir;
    BuildProvenance written{"1.2.3", "c0ffee", "2024-02-03", "March 5, 2024", false};
    ASSERT_TRUE(write_provenance(dir.path(), written));
    BuildProvenance read;
    ASSERT_TRUE(read_provenance(dir.path(), read));
    EXPECT_EQ(read.tag, "1.2.3");
    EXPECT_EQ(read.commit, "c0ffee");
    EXPECT_EQ(read.built, "2024-02-03");
    EXPECT_EQ(read.release_date, "March 5, 2024");
    EXPECT_FALSE(read.preview);

    const std::string file = (dir / ".quillmark-built").string();
    struct Case {
        std::string content;
        bool ok;
        std::string error;
    };
    // A preview needs no tag, and a missing format is accepted. Format 2 is refused although a tag
    // is there. Members of the wrong type count as absent: tag 5 is no tag and "yes" does not make
    // a preview, so that record ends as one without a tag. Valid JSON that is not an object has
    // its own message.
    const Case cases[] = {
        {R"({"preview":true})", true, ""},
        {R"({"format":1,"built":"2024-01-01"})", false, file + " records no tag"},
        {R"({"format":2,"tag":"1.0.0"})", false,
         file + " declares format 2; this Quillmark reads up to format 1 (update Quillmark to open it)"},
        {R"({"tag":5,"preview":"yes"})", false, file + " records no tag"},
        {R"([1])", false, "Invalid JSON in " + file + ": not a JSON object"},
    };
    for (const auto& c : cases) {
        write_file(file, c.content);
        BuildProvenance p;
        std::string error;
        EXPECT_EQ(read_provenance(dir.path(), p, &error), c.ok) << c.content;
        EXPECT_EQ(error, c.error) << c.content;
    }
    write_file(file, "{oops");
    std::string error;
    EXPECT_FALSE(read_provenance(dir.path(), read, &error));
    EXPECT_EQ(error.rfind("Invalid JSON in " + file + ": ", 0), 0u);
    EXPECT_FALSE(read_provenance(dir / "none", read, &error));
    // For an absent file the message names the folder, while the other read errors give the path
    // of the file.
    EXPECT_EQ(error, "No .quillmark-built in " + (dir / "none").string());
}
