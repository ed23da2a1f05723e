/*
 * Pins the git layer at both ends: the exact argument lists that go to git, and the reading of
 * what comes back into tags, dates and version triples. The helpers are checked with tables of
 * input and expected result. list_tags goes through GitRunner's runner, a replaceable callable
 * that takes the arguments, fills the output lines and returns the exit status. One test puts a
 * lambda there to play a failing git, and the last keeps the default and lists the tags of a
 * repository it creates.
 */
#include "common/git_runner.h"

#include "tests/support/test_support.h"

#include <gtest/gtest.h>

using namespace Quillmark;

TEST(GitRunner, ArgumentListsAreExact) {
    using V = std::vector<std::string>;
    // %09 makes git print a tab between tag and date, the separator in the lines given to
    // parse_tag_lines below, so format and parser have to change together.
    EXPECT_EQ(tag_listing_args("/r"),
              (V{"git", "-C", "/r", "for-each-ref", "refs/tags", "--format=%(refname:short)%09%(creatordate:short)"}));
    // ^{commit} peels an annotated tag down to its commit; without it rev-parse would print the id
    // of the tag object.
    EXPECT_EQ(rev_parse_args("/r", "1.2.3"), (V{"git", "-C", "/r", "rev-parse", "1.2.3^{commit}"}));
    EXPECT_EQ(worktree_add_args("/r", "/t/s", "1.2.3"), (V{"git", "-C", "/r", "worktree", "add", "--detach", "/t/s", "1.2.3"}));
    EXPECT_EQ(worktree_prune_args("/r"), (V{"git", "-C", "/r", "worktree", "prune"}));
    EXPECT_EQ(worktree_list_args("/r"), (V{"git", "-C", "/r", "worktree", "list", "--porcelain"}));
    // Without --force git refuses to remove a worktree that holds modified or untracked files.
    EXPECT_EQ(worktree_remove_args("/r", "/t/s"), (V{"git", "-C", "/r", "worktree", "remove", "--force", "/t/s"}));
}

TEST(GitRunner, TagLinesKeepOnlyReleaseTags) {
    int skipped = -1;
    // Of the six lines, 1.2.0, 2.0.0 and 3.0.0 are kept, v1.3.0 and notes are counted as skipped,
    // and the empty line is neither.
    auto tags = parse_tag_lines({"1.2.0\t2024-01-15", "v1.3.0\t2024-02-01", "", "notes", "2.0.0\tbad-date", "3.0.0"}, &skipped);
    EXPECT_EQ(skipped, 2);
    ASSERT_EQ(tags.size(), 3u);
    EXPECT_EQ(tags[0].tag, "1.2.0");
    EXPECT_EQ(tags[0].version.minor, 2);
    EXPECT_EQ(tags[0].release_date, "January 15, 2024");
    // A date that cannot be formatted stays as written, and a line without a tab leaves it empty;
    // neither costs the tag its place.
    EXPECT_EQ(tags[1].release_date, "bad-date");
    EXPECT_EQ(tags[2].release_date, "");
    // The count is set afresh by each call, not added to: the 2 from above becomes 0.
    parse_tag_lines({}, &skipped);
    EXPECT_EQ(skipped, 0);
}

TEST(GitRunner, ReleaseDates) {
    // Text after the ten date characters is dropped, as with T10:00. Month must be 1 to 12 and day
    // 1 to 31, whatever the month, so February 31 passes. Input that does not fit comes back
    // unchanged.
    const std::pair<std::string, std::string> cases[] = {
        {"2024-03-05", "March 5, 2024"},   {"2024-12-31T10:00", "December 31, 2024"},
        {"0099-01-01", "January 1, 99"},  {"2024-02-31", "February 31, 2024"},
        {"2024-13-01", "2024-13-01"},     {"2024-00-10", "2024-00-10"},
        {"2024-01-32", "2024-01-32"},     {"2024/01/02", "2024/01/02"},
        {"2024-1-02", "2024-1-02"},       {"", ""},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(format_release_date(in), out) << in;
}

TEST(GitRunner, VersionTriplesAndLabels) {
    // Exactly three parts of digits, with no sign or space around them. 999999999 is accepted and
    // the ten-digit 1234567890 is not, which keeps each part well within a 32-bit int.
    const std::pair<std::string, bool> triples[] = {
        {"1.2.3", true},    {"000000001.2.3", true}, {"1.2", false},     {"1.2.3.4", false},
        {"1.2.3 ", false},  {"+1.2.3", false},       {"1..3", false},    {"1234567890.1.1", false},
        {"999999999.0.0", true}, {"", false},        {"1.2.x", false},
    };
    for (const auto& [text, ok] : triples) {
        // The sevens would be overwritten if a refused text were stored part by part while it is
        // parsed.
        VersionTriple v{7, 7, 7};
        EXPECT_EQ(parse_version_triple(text, v), ok) << text;
        if (!ok) {
            EXPECT_EQ(v.major, 7) << "untouched on failure: " << text;
        }
    }
    VersionTriple v;
    ASSERT_TRUE(parse_version_triple("01.002.3", v));
    EXPECT_EQ(v.major, 1);
    EXPECT_EQ(v.minor, 2);
    EXPECT_EQ(v.patch, 3);

    const std::pair<std::string, bool> labels[] = {{"2.1", true}, {"2", false}, {"2.1.0", false}, {"2.x", false},
                                                   {"", false},   {"v2.1", false}, {"2.1 ", false}};
    for (const auto& [label, ok] : labels) EXPECT_EQ(is_version_label(label), ok) << label;
}

TEST(GitRunner, ListTagsReportsRunnerFailures) {
    struct Case {
        int status;
        std::vector<std::string> output;
        std::string error;
    };
    // Without output the message depends on the status: -1 means git never started, another one is
    // named by number. With output, the lines that are not empty are joined by a space and take
    // the place of the status.
    const Case cases[] = {
        {-1, {}, "git could not be run (is it installed?)"},
        {128, {}, "git exited with status 128"},
        {128, {"fatal: not a git repository", "", "hint: x"}, "fatal: not a git repository hint: x"},
    };
    for (const auto& c : cases) {
        GitRunner git;
        git.runner = [&](const std::vector<std::string>&, std::vector<std::string>& lines) {
            lines = c.output;
            return c.status;
        };
        // One tag and the count 42 are put in beforehand to show that a failed call leaves the
        // caller's results alone.
        std::vector<GitTag> tags{GitTag{}};
        int skipped = 42;
        std::string error;
        EXPECT_FALSE(git.list_tags("/r", tags, &skipped, &error));
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(tags.size(), 1u);
        EXPECT_EQ(skipped, 42);
    }
    GitRunner empty;
    empty.runner = nullptr;
    std::vector<GitTag> tags;
    std::string error;
    EXPECT_FALSE(empty.list_tags("/r", tags, nullptr, &error));
    EXPECT_EQ(error, "git could not be run (is it installed?)");
}

TEST(GitRunner, ListsTagsOfARealRepository) {
    testsupport::TempDir dir;
    testsupport::GitRepo repo(dir / "repo");
    repo.commit_and_tag("1.0.0", "2024-03-05T10:00:00");
    repo.commit_and_tag("v1.1.0", "2024-04-01T10:00:00");
    GitRunner git;
    std::vector<GitTag> tags;
    int skipped = 0;
    std::string error;
    ASSERT_TRUE(git.list_tags(repo.dir().string(), tags, &skipped, &error)) << error;
    // The tag with the leading v is the one skipped; the other shows the date its commit was made
    // with.
    ASSERT_EQ(tags.size(), 1u);
    EXPECT_EQ(tags[0].tag, "1.0.0");
    EXPECT_EQ(tags[0].release_date, "March 5, 2024");
    EXPECT_EQ(skipped, 1);
}
