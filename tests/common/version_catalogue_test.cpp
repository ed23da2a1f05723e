/*
 * Checks how release tags, excluded labels and already built folders combine into one catalogue
 * row per version, which versions count as published, and what a scan reads back from disk. The
 * catalogue tests feed literal tags and built versions straight in, so they need no repository.
 * The publishing test passes the list from one call to the next, since latest version and statuses
 * are both worked out from the published order. The scan test alone uses the disk, inside a
 * temporary folder.
 */
#include "common/version_catalogue.h"

#include "common/provenance.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

using namespace Quillmark;

namespace {

// Gives each name a made-up date in the tab-separated form the parser takes. The day comes from
// the lines pushed so far: the first name gets 2024-01-01, the second 2024-01-02, and the tenth
// starts again at 01, so the day stays one digit.
std::vector<GitTag> tags_of(const std::vector<std::string>& names) {
    std::vector<std::string> lines;
    for (const auto& n : names) lines.push_back(n + "\t2024-01-0" + std::to_string(lines.size() % 9 + 1));
    return parse_tag_lines(lines);
}

// "label tag built_tag status included" per row.
std::vector<std::string> rows(const std::vector<VersionRecord>& records) {
    std::vector<std::string> out;
    // An empty tag is written as "-", so a row keeps its five columns.
    for (const auto& r : records)
        out.push_back(r.label + " " + (r.tag.empty() ? "-" : r.tag) + " " + (r.built_tag.empty() ? "-" : r.built_tag) +
                      " " + version_status_word(r.status) + " " + (r.included ? "in" : "out"));
    return out;
}

}  // namespace

TEST(VersionCatalogue, RowsFromTagsExclusionsAndFolders) {
    using V = std::vector<std::string>;
    struct Case {
        V tags;
        V excluded;
        std::vector<BuiltVersion> built;
        V expected;
    };
    // Patch numbers compare as numbers, so 1.2.10 beats 1.2.3. A tag that differs from the built
    // one is pending, an equal one complete. A built 2.0 with neither tag nor preview flag gives
    // no row, while an excluded version keeps its row but is marked out. Of 01.2.3 and 1.2.3,
    // equal in value, the first stays.
    const Case cases[] = {
        {{"1.2.0", "1.2.10", "1.2.3", "1.3.0"}, {}, {}, {"1.3 1.3.0 - pending in", "1.2 1.2.10 - pending in"}},
        {{"9.9.0", "10.0.0"}, {}, {}, {"10.0 10.0.0 - pending in", "9.9 9.9.0 - pending in"}},
        {{"1.4.3"}, {}, {{"1.4", "1.4.2", "", false}}, {"1.4 1.4.3 1.4.2 pending in"}},
        {{"1.4.3"}, {}, {{"1.4", "1.4.3", "", false}}, {"1.4 1.4.3 1.4.3 complete in"}},
        {{}, {}, {{"2.0", "", "Unreleased", true}}, {"2.0 - - preview in"}},
        {{"2.0.0"}, {}, {{"2.0", "", "Unreleased", true}}, {"2.0 2.0.0 - pending in"}},
        {{}, {}, {{"1.1", "1.1.0", "", false}}, {"1.1 - 1.1.0 complete in"}},
        {{"1.0.0"}, {}, {{"beta", "", "", true}, {"2.0", "", "", false}}, {"1.0 1.0.0 - pending in", "beta - - preview in"}},
        {{"1.2.0"}, {"1.2"}, {{"1.2", "1.2.0", "", false}}, {"1.2 1.2.0 1.2.0 excluded out"}},
        {{}, {"3.0"}, {{"3.0", "3.0.1", "", false}}, {"3.0 - 3.0.1 excluded out"}},
        {{"01.2.3", "1.2.3"}, {}, {}, {"1.2 01.2.3 - pending in"}},
        {{}, {}, {}, {}},
    };
    for (const auto& c : cases) EXPECT_EQ(rows(build_version_catalogue(tags_of(c.tags), c.excluded, c.built)), c.expected);
}

// True means the first label goes before the second: higher numbers first, words after numbers.
// Equal labels must give false, as a sort's ordering requires.
TEST(VersionCatalogue, LabelOrder) {
    EXPECT_TRUE(compare_version_labels("10.0", "9.9"));
    EXPECT_TRUE(compare_version_labels("1.10", "1.9"));
    EXPECT_TRUE(compare_version_labels("0.1", "beta"));
    EXPECT_FALSE(compare_version_labels("beta", "0.1"));
    EXPECT_FALSE(compare_version_labels("beta", "alpha"));
    EXPECT_FALSE(compare_version_labels("2.1", "2.1"));
}

TEST(VersionCatalogue, PublishedLatestAndStatuses) {
    std::vector<BuiltVersion> built{{"1.9", "1.9.0", "d19", false}, {"2.0", "2.0.1", "d20", false},
                                    {"2.1", "", "Unreleased", true},  {"junk", "", "", false},
                                    {"1.2", "1.2.0", "", false}};
    // 1.2 drops out as excluded, junk has neither tag nor preview flag, and the rest are reordered
    // newest first.
    auto published = published_versions(built, {"1.2"});
    std::vector<std::string> labels;
    for (const auto& p : published) labels.push_back(p.label);
    EXPECT_EQ(labels, (std::vector<std::string>{"2.1", "2.0", "1.9"}));

    LatestVersion latest = latest_published_version(published);
    EXPECT_EQ(latest.label, "2.1");
    EXPECT_EQ(latest.tag, "2.1");  // a preview shows its label
    EXPECT_EQ(latest.release_date, "Unreleased");
    LatestVersion none = latest_published_version({});
    EXPECT_TRUE(none.label.empty() && none.tag.empty() && none.release_date.empty());

    using S = std::vector<PublishedStatus>;
    // Statuses line up with the published list: 2.1, 2.0, 1.9.
    EXPECT_EQ(version_statuses(published, {"2.0"}), (S{PublishedStatus::Latest, PublishedStatus::Supported, PublishedStatus::Archived}));
    // Latest wins over supported: 2.1 is listed here yet stays Latest, and 2.0 falls to Archived.
    EXPECT_EQ(version_statuses(published, {"2.1"}), (S{PublishedStatus::Latest, PublishedStatus::Archived, PublishedStatus::Archived}));
}

TEST(VersionCatalogue, ConfigurationListsIgnoreWrongShapes) {
    EXPECT_TRUE(read_versions_excluded(json::parse(R"({"versions_excluded":"1.2"})")).empty());
    // The number is skipped without losing the strings around it.
    EXPECT_EQ(read_versions_excluded(json::parse(R"({"versions_excluded":["1.2",3,"1.0"]})")),
              (std::vector<std::string>{"1.2", "1.0"}));
    EXPECT_EQ(read_versions_supported(json::parse(R"({"versions_supported":["2.0"]})")), (std::vector<std::string>{"2.0"}));
    EXPECT_TRUE(read_versions_supported(json::parse("[1]")).empty());
}

TEST(VersionCatalogue, ScanReadsFoldersAndTheirProvenance) {
    testsupport::TempDir dir;
    // With no versions folder yet, the scan gives an empty list.
    EXPECT_TRUE(scan_built_versions(dir.path()).empty());
    std::filesystem::create_directories(dir / "versions/2.0");
    std::filesystem::create_directories(dir / "versions/1.0");
    std::filesystem::create_directories(dir / "versions/beta");
    testsupport::write_file(dir / "versions/file.txt", "not a folder");
    ASSERT_TRUE(write_provenance(dir / "versions/2.0", BuildProvenance{"2.0.1", "", "", "May 1, 2024", false}));
    ASSERT_TRUE(write_provenance(dir / "versions/beta", BuildProvenance{"", "", "", "Unreleased", true}));
    // A record without a tag still counts as a built version, with an empty tag.
    testsupport::write_file(dir / "versions/1.0/.quillmark-built", R"({"format":1})");

    auto built = scan_built_versions(dir.path());
    // Three, not four: the plain file is skipped. The assertion stops the test before the indexing
    // below could run past the end.
    ASSERT_EQ(built.size(), 3u);
    EXPECT_EQ(built[0].label, "1.0");
    EXPECT_EQ(built[0].tag, "");
    EXPECT_EQ(built[1].label, "2.0");
    EXPECT_EQ(built[1].tag, "2.0.1");
    EXPECT_EQ(built[1].release_date, "May 1, 2024");
    EXPECT_EQ(built[2].label, "beta");
    EXPECT_TRUE(built[2].preview);
}
