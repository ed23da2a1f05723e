/*
 * Checks how the versions command merges git tags, built version folders and the project
 * configuration into one list, newest version first. The Project fixture supplies a tagged
 * repository and a configuration pointing at it, and tests add built folders with provenance
 * records where they need them. Plain output is compared with table lines made by row(), porcelain
 * output with tab-separated R, A and E records. The last two tests cover a catalogue with nothing
 * to list and configurations that are refused.
 */
#include "common/provenance.h"
#include "tests/cli/commands/cli_run.h"

#include <gtest/gtest.h>

namespace fs = std::filesystem;
using testsupport::write_file;

namespace {

// A project configuration beside a repository tagged 1.0.0, 1.0.1 and 1.1.0.
struct Project {
    // The order of these members matters: repo and config are initialised from dir, so dir has to
    // be declared first.
    testsupport::TempDir dir;
    testsupport::GitRepo repo{dir / "repo"};
    fs::path config = dir / "site/lib/.quillmark-project";

    // The extra text is pasted in before the closing brace, so it must be empty or start with a
    // comma, as in ,"versions_supported":["1.0"]. The source path is relative to the
    // configuration's folder: two levels up from site/lib is dir, which holds repo.
    explicit Project(const std::string& extra = "") {
        repo.commit_and_tag("1.0.0", "2024-01-15T10:00:00");
        repo.commit_and_tag("1.0.1", "2024-02-20T10:00:00");
        repo.commit_and_tag("1.1.0", "2024-03-05T10:00:00");
        // The leading v keeps this tag from counting as a version, which gives the "Ignored 1
        // non-version ref(s)" line in the tests below.
        repo.git({"tag", "v2.0.0"});
        write_file(config, R"({"slug":"lib","build":{"source_path":"../../repo"})" + extra + "}");
    }
};

// The widths are minimums and the last column is unpadded, so no trailing spaces are expected
// after it. The five padded columns and their spaces take 66 characters, and snprintf cuts a row
// longer than 255.
std::string row(const std::string& a, const std::string& b, const std::string& c, const std::string& d,
                const std::string& e, const std::string& f) {
    char buffer[256];
    std::snprintf(buffer, sizeof buffer, "%-10s %-12s %-20s %-10s %-9s %s\n", a.c_str(), b.c_str(), c.c_str(), d.c_str(),
                  e.c_str(), f.c_str());
    return buffer;
}

}  // namespace

TEST(CliVersions, TableAndPorcelainRowsFromTags) {
    Project p;
    auto r = run_cli({"versions", p.config.string()});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, BANNER + "\x1b[33mIgnored 1 non-version ref(s)\x1b[0m\n" +
                         row("Version", "Tag", "Released", "Status", "Included", "Supported") +
                         row("1.1", "1.1.0", "March 5, 2024", "pending", "yes", "no") +
                         row("1.0", "1.0.1", "February 20, 2024", "pending", "yes", "no"));
    EXPECT_EQ(r.err, "");
}

TEST(CliVersions, PorcelainMarksLatestAndSupported) {
    Project p(R"(,"versions_supported":["1.0","1.1"],"versions_excluded":["0.9"])");
    const fs::path versions = p.config.parent_path() / "versions";
    fs::create_directories(versions / "1.1");
    fs::create_directories(versions / "1.0");
    fs::create_directories(versions / "0.9");
    // The first provenance field is the tag a folder was built from. For 1.1 it equals the newest
    // tag, so the row is complete; for 1.0 it is 1.0.0 while the newest tag is 1.0.1, so the row
    // is pending again. The excluded 0.9 has no tag in the repository and its tag field stays
    // empty.
    ASSERT_TRUE(Quillmark::write_provenance(versions / "1.1", {"1.1.0", "", "", "March 5, 2024", false}));
    ASSERT_TRUE(Quillmark::write_provenance(versions / "1.0", {"1.0.0", "", "", "January 15, 2024", false}));
    ASSERT_TRUE(Quillmark::write_provenance(versions / "0.9", {"0.9.0", "", "", "", false}));

    auto r = run_cli({"versions", "--porcelain", p.config.string()});
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out,
              "A\tIgnored 1 non-version ref(s)\n"
              "R\t1.1\t1.1.0\tMarch 5, 2024\tcomplete\t1\tlatest\n"
              "R\t1.0\t1.0.1\tFebruary 20, 2024\tpending\t1\t1\n"
              "R\t0.9\t\t\texcluded\t0\t0\n");
}

TEST(CliVersions, WithoutGitListsBuiltFoldersAndWarns) {
    Project p;
    const fs::path versions = p.config.parent_path() / "versions";
    fs::create_directories(versions / "1.0");
    ASSERT_TRUE(Quillmark::write_provenance(versions / "1.0", {"1.0.1", "", "", "February 20, 2024", false}));
    testsupport::RunOptions no_git;
    // PATH names a folder that is never created, so the command cannot find git. Only this run is
    // affected; the fixture has already made its tags.
    no_git.env["PATH"] = (p.dir / "empty-bin").string();

    auto r = run_cli({"versions", p.config.string()}, no_git);
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.err, RED + "Warning: git could not be run (is it installed?)" + RESET + "\n");
    // The date now comes from the provenance record, but the Tag column stays empty even though
    // that record holds 1.0.1. As the only version left, 1.0 becomes the latest.
    EXPECT_EQ(r.out, BANNER + row("Version", "Tag", "Released", "Status", "Included", "Supported") +
                         row("1.0", "", "February 20, 2024", "complete", "yes", "latest"));

    r = run_cli({"versions", p.config.string(), "--porcelain"}, no_git);
    EXPECT_EQ(r.out, "E\tgit could not be run (is it installed?)\nR\t1.0\t\tFebruary 20, 2024\tcomplete\t1\tlatest\n");
}

TEST(CliVersions, EmptyCatalogue) {
    testsupport::TempDir dir;
    testsupport::GitRepo repo(dir / "p");
    repo.commit_and_tag("notes", "2024-01-01T00:00:00");
    // No source path is given, so the tags are read from the repository in the configuration's own
    // folder.
    write_file(dir / "p/.quillmark-project", R"({"slug":"x"})");
    const std::string config = (dir / "p/.quillmark-project").string();
    auto r = run_cli({"versions", config});
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.out, BANNER + "\x1b[33mIgnored 1 non-version ref(s)\x1b[0m\nNo versions: no X.Y.Z tags and no built output.\n");
    r = run_cli({"versions", config, "--porcelain"});
    EXPECT_EQ(r.out, "A\tIgnored 1 non-version ref(s)\n");
}

TEST(CliVersions, RefusesOtherConfigurationsAndNewerFormats) {
    testsupport::TempDir dir;
    write_file(dir / "s/.quillmark-site", "{}");
    write_file(dir / "lib.quillmark", R"({"project":{}})");
    const std::string must = "'format' must be an integer (this Quillmark reads up to format 1)";
    struct Case {
        std::string file;
        std::string content;  // "-" = no file
        std::string message;  // {} stands for the path
    };
    // The first three cases are refused by file name: the third file does not exist, yet the error
    // is about its kind, and a name that merely starts with .quillmark-project is not enough.
    const Case cases[] = {
        {"s/.quillmark-site", "-", "Error: {} isn't a project configuration."},
        {"lib.quillmark", "-", "Error: {} isn't a project configuration."},
        {"none/.quillmark-project-x", "-", "Error: {} isn't a project configuration."},
        {"f2/.quillmark-project", R"({"format":2})",
         "Error: {} declares format 2; this Quillmark reads up to format 1 (update Quillmark to open it)"},
        {"f10/.quillmark-project", R"({"format":1.0})", "Error: {} " + must},
        {"fm3/.quillmark-project", R"({"format":-3})", "Error: {} declares format -3; this Quillmark reads up to format 1"},
        {"fs/.quillmark-project", R"({"format":"1"})", "Error: {} " + must},
        {"arr/.quillmark-project", R"([1,2])", "Error: {} is not a JSON object"},
    };
    for (const auto& c : cases) {
        const std::string path = (dir / c.file).string();
        if (c.content != "-") write_file(path, c.content);
        std::string message = c.message;
        // Every message here needs a {}: without one, find returns npos and replace throws
        // std::out_of_range.
        message.replace(message.find("{}"), 2, path);
        auto r = run_cli({"versions", path});
        EXPECT_EQ(r.code, 1) << c.file;
        EXPECT_EQ(r.out, "") << c.file;
        EXPECT_EQ(r.err, RED + message + RESET + "\n");
        r = run_cli({"versions", path, "--porcelain"});
        EXPECT_EQ(r.out, "E\t" + message + "\n");
    }
}
