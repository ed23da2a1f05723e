// Where the site build may read and write, decided without touching anything: sources confined to their
// folder, and outputs that would lie over what the build reads.
#include "site/builder/source_paths.h"

#include "tests/support/recording_logger.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;
using Quillmark::confined_source;
using Quillmark::json;
using Quillmark::output_folder_problem;

// Each test lays out a temporary folder tree with symbolic links in it, then asks one path
// function about a list of names and compares the answers. A source lookup yields the joined path,
// or nothing plus one error line caught by the recorder. The output check yields a sentence naming
// the conflict, and an empty sentence means the folder may be used. Links matter to both: a path
// can look harmless as text and still resolve somewhere else.
TEST(SourcePaths, SourcesStayInsideTheirFolder) {
    testsupport::TempDir dir;
    const fs::path site = dir / "site";
    testsupport::write_file(site / "frag/inner.html", "x");
    testsupport::write_file(dir / "outside.html", "x");
    fs::create_symlink(dir / "outside.html", site / "frag/out.html");
    fs::create_symlink(site / "frag/inner.html", site / "frag/in.html");
    // The link points at the parent of the site folder, so "up/outside.html" reaches the outer
    // file without any ".." in its name.
    fs::create_directory_symlink(dir.path(), site / "up");

    testsupport::RecordingLogger recorder;
    const Quillmark::PrefixedLog log(recorder.logger, "[Site] ");
    EXPECT_EQ(confined_source(site, "frag/inner.html", "fragment", log), site / "frag/inner.html");
    // The answer is the tidied name, not the link's target: "frag/../frag/in.html" becomes
    // frag/in.html, although that link resolves to inner.html.
    EXPECT_EQ(confined_source(site, "frag/../frag/in.html", "fragment", log), site / "frag/in.html");
    // A file that does not exist is no error here; its path comes back and nothing is logged.
    EXPECT_EQ(confined_source(site, "missing/x.html", "fragment", log), site / "missing/x.html");
    // An absolute name is accepted as long as it lands inside the folder.
    EXPECT_EQ(confined_source(site, (site / "frag/inner.html").string(), "fragment", log), site / "frag/inner.html");
    EXPECT_TRUE(recorder.lines.empty());

    const std::string outside = "[Site] Refusing fragment outside " + site.string() + ": ";
    for (const std::string& name : {std::string("../outside.html"), std::string("frag/../../outside.html"),
                                    (dir / "outside.html").string(), std::string("/etc/passwd")}) {
        recorder.lines.clear();
        EXPECT_FALSE(confined_source(site, name, "fragment", log)) << name;
        EXPECT_EQ(recorder.texts(Quillmark::Logger::Level::Error),
                  std::vector<std::string>{outside + json(name).dump()});
    }
    // As text these names stay within the folder, so they are caught only by following the links,
    // and the message gains a suffix that says so.
    for (const std::string name : {"frag/out.html", "up/outside.html", "up"}) {
        recorder.lines.clear();
        EXPECT_FALSE(confined_source(site, name, "fragment", log)) << name;
        EXPECT_EQ(recorder.texts(Quillmark::Logger::Level::Error),
                  std::vector<std::string>{outside + json(name).dump() + " leads out through a link"});
    }
}

TEST(SourcePaths, OutputOverWhatTheBuildReadsHasAReason) {
    testsupport::TempDir dir;
    const fs::path site = dir / "site";
    const fs::path project = site / "projects/lib";
    const fs::path repo = dir / "repo";
    fs::create_directories(project / "versions/1.0");
    fs::create_directories(repo / "src");
    fs::create_directory_symlink("/", dir / "root-link");
    fs::create_directory_symlink(project / "versions", dir / "versions-link");
    fs::create_directory_symlink(repo, dir / "repo-link");
    // The source root is relative to the project's own folder: from site/projects/lib,
    // "../../../repo" climbs to the temporary folder and arrives at repo. The entry without
    // folders and the one that is no object must not upset the check.
    const json projects = json::array({
        {{"slug", "lib"}, {"__config_dir", project.string()}, {"build", {{"source_path", "../../../repo"}}}},
        {{"slug", "inline"}},
        "not an object",
    });
    const std::string home = (dir / "home").string();
    struct Case {
        fs::path output;
        std::string problem;
    };
    // One path can match several rules, and the expected text fixes which one is named: the
    // temporary folder holds both the site and repo, yet the site is reported. The row for
    // repo-output shows that whole path parts are compared, since it shares its first letters with
    // repo and is still accepted.
    const Case cases[] = {
        {"/", "it is the file-system root"},
        {dir / "root-link", "it is the file-system root"},
        {dir / "home/", "it is the home folder"},
        {site, "it is the site folder"},
        {site / "projects/..", "it is the site folder"},
        {dir.path(), "it holds the site folder " + site.string()},
        {dir.path().parent_path(), "it holds the site folder " + site.string()},
        {site / "images/out", "it lies inside the site's folder " + (site / "images").string()},
        {site / "favicon", "it lies inside the site's folder " + (site / "favicon").string()},
        {project / "versions/1.0/out", "it lies inside the versions folder " + (project / "versions").string()},
        {dir / "versions-link/2.0", "it lies inside the versions folder " + (project / "versions").string()},
        {project, "it holds the versions folder " + (project / "versions").string()},
        {repo, "it holds the source root " + repo.string()},
        {repo / "src/o", "it lies inside the source root " + repo.string()},
        {repo / "site-output", "it lies inside the source root " + repo.string()},
        {dir / "repo-link/o", "it lies inside the source root " + repo.string()},
        // Beside what the build reads is fine.
        {site / "output", ""},
        {dir / "public", ""},
        {dir / "repo-output", ""},
        {project / "out", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(output_folder_problem(c.output, site, projects, home), c.problem) << c.output;
    // With no home folder known, that rule drops out, and the path refused above as the home
    // folder passes.
    EXPECT_EQ(output_folder_problem(dir / "home", site, projects, ""), "");
}

}  // namespace
