/*
 * Runs the command line's `build` against throwaway git repositories and checks its exit code, its
 * output and the files it leaves. A typical test creates a Project, changes its repository or
 * versions folder, calls run_cli, then reads the provenance or api.json of a version folder. With
 * --porcelain the build's messages arrive on standard output behind a level letter and a tab;
 * without it, refusals go to standard error in colour. Runs within one test build on what the
 * earlier ones left, so their order matters, while separate tests share no folders.
 */
#include "common/provenance.h"
#include "tests/cli/commands/cli_run.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace fs = std::filesystem;
using testsupport::read_file;
using testsupport::write_file;

namespace {

// Lists only `include`, the folder that holds widget.h, so a tagged snapshot has exactly one
// header to document.
const std::string MANIFEST = R"({"format": 1, "build": {"includes": ["include"]}})";

// The version goes into the doc comment so that the header differs from release to release and
// each commit has a change to record.
std::string header_for(const std::string& version) {
    return "#pragma once\n/// Version " + version +
           " of the widget.\nstruct Widget {\n    /// Its size.\n    int size = 0;\n};\n";
}

// A repository with releases 1.0.0, 1.1.0, 1.1.1 and 2.0.0, and a project configuration elsewhere.
struct Project {
    // Must stay the first member: the repository and both paths are initialised from it. Members
    // are destroyed in reverse order, so the folder also outlives the repository object.
    testsupport::TempDir dir;
    testsupport::GitRepo repo{dir / "repo"};
    fs::path config = dir / "site/lib/.quillmark-project";
    fs::path versions = dir / "site/lib/versions";

    // `extra` is spliced in after the build object, so it must be empty or start with a comma, as
    // in `,"versions_excluded":["1.0"]`. With break_1_1 the manifest is absent from 1.1.0 and
    // 1.1.1 and back in 2.0.0, which makes 1.1 the one line that cannot be built.
    explicit Project(const std::string& extra = "", bool break_1_1 = false) {
        write_file(repo.dir() / ".quillmark", MANIFEST);
        repo.commit_and_tag("1.0.0", "2024-01-15T10:00:00", "include/widget.h", header_for("1.0.0"));
        // `git rm` deletes the file and stages the deletion, so the commit for 1.1.0 records it
        // and 1.1.1 inherits it.
        if (break_1_1) repo.git({"rm", "-q", ".quillmark"});
        repo.commit_and_tag("1.1.0", "2024-02-15T10:00:00", "include/widget.h", header_for("1.1.0"));
        repo.commit_and_tag("1.1.1", "2024-03-15T10:00:00", "include/widget.h", header_for("1.1.1"));
        if (break_1_1) write_file(repo.dir() / ".quillmark", MANIFEST);
        repo.commit_and_tag("2.0.0", "2024-04-15T10:00:00", "include/widget.h", header_for("2.0.0"));
        // The raw string closes the build object but leaves the outer one open for `extra` and the
        // last brace. source_path is relative to the configuration's folder: `../../repo` from
        // site/lib is the repository made above.
        write_file(config, R"({"slug":"lib","build":{"source_path":"../../repo"})" + extra + "}");
    }

    // Uses EXPECT_TRUE because gtest's ASSERT macros return without a value, which does not
    // compile in a function that returns one. After a failed read the caller goes on with what `p`
    // holds, and the label in the message tells which version it was.
    Quillmark::BuildProvenance provenance(const std::string& label) const {
        Quillmark::BuildProvenance p;
        EXPECT_TRUE(Quillmark::read_provenance(versions / label, p)) << label;
        return p;
    }
    // In this format each entry starts with a line `worktree <path>`, the main worktree included,
    // so a count of one means that no snapshot is still registered.
    std::string worktrees() { return repo.git({"worktree", "list", "--porcelain"}); }
};

// Moves on by one character after a match, so overlapping matches count too: "aa" is found twice
// in "aaa".
std::size_t count(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

}  // namespace

// Three version lines come from four tags: 1.1 has both 1.1.0 and 1.1.1 and must be built once,
// from the higher. The later runs check that finished lines are left alone until a new tag
// appears.
TEST(CliBuild, BuildsEveryPendingVersionFromItsHighestTag) {
    Project p;
    auto r = run_cli({"build", p.config.string(), "--porcelain"});
    ASSERT_EQ(r.code, 0) << r.out << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_NE(r.out.find("I\t[Build] Version 2.0 from tag 2.0.0\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("I\t[Build] Version 1.1 from tag 1.1.1\n"), std::string::npos);
    // Positions in the output stand for the build order, newest line first: 2.0, then 1.1, then
    // 1.0.
    EXPECT_LT(r.out.find("Version 2.0 from"), r.out.find("Version 1.1 from"));
    EXPECT_LT(r.out.find("Version 1.1 from"), r.out.find("Version 1.0 from"));
    // The expected line is 26 characters long, counting the tab and the newline, so this compares
    // the very end of the output. On shorter output the subtraction wraps round and substr throws.
    EXPECT_EQ(r.out.substr(r.out.size() - 26), "I\t[Build] Build complete.\n");

    auto p11 = p.provenance("1.1");
    EXPECT_EQ(p11.tag, "1.1.1");
    // The date given when 1.1.1 was committed, 2024-03-15, written out in words.
    EXPECT_EQ(p11.release_date, "March 15, 2024");
    // `^{commit}` follows an annotated tag to the commit it names, and the cut to 40 characters
    // drops the newline that git prints after the id.
    EXPECT_EQ(p11.commit, p.repo.git({"rev-parse", "1.1.1^{commit}"}).substr(0, 40));
    EXPECT_FALSE(p11.preview);
    EXPECT_EQ(p.provenance("1.0").tag, "1.0.0");
    // The snapshot's own sources were documented.
    EXPECT_NE(read_file(p.versions / "1.1/api.json").find("Widget"), std::string::npos);
    EXPECT_EQ(count(p.worktrees(), "worktree "), 1u) << p.worktrees();

    // With nothing pending the run still succeeds. It omits --porcelain, so the banner comes first
    // and the message has no level letter; the escaped bytes are a dash in UTF-8.
    r = run_cli({"build", p.config.string()});
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.out, BANNER + "[Build] Nothing pending \xe2\x80\x94 every included version is current.\n");

    // A new patch makes its line pending again.
    p.repo.commit_and_tag("1.1.2", "2024-05-01T10:00:00", "include/widget.h", header_for("1.1.2"));
    // The provenance of 1.1 names 1.1.1 while its highest tag is now 1.1.2. A count of one shows
    // that 2.0 and 1.0 are not rebuilt along with it.
    r = run_cli({"build", p.config.string(), "--porcelain"});
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(count(r.out, "[Build] Version "), 1u) << r.out;
    EXPECT_EQ(p.provenance("1.1").tag, "1.1.2");
}

// Naming a version limits the run to that version and rebuilds it even when it is current, whereas
// a plain build would skip it.
TEST(CliBuild, NamedVersionIsRebuiltOrRefused) {
    Project p(R"(,"versions_excluded":["1.0"])");
    auto r = run_cli({"build", p.config.string(), "1.1", "--porcelain"});
    ASSERT_EQ(r.code, 0) << r.out;
    EXPECT_EQ(count(r.out, "[Build] Version "), 1u);
    r = run_cli({"build", p.config.string(), "1.1", "--porcelain"});
    EXPECT_EQ(r.code, 0);
    EXPECT_NE(r.out.find("[Build] Version 1.1 from tag 1.1.1"), std::string::npos) << "complete versions are rebuilt";

    // Gives 3.0 a folder with a preview's provenance but no tag, so the project knows the label
    // and still has no release to build it from. That sets it apart from 9.9, which has neither.
    fs::create_directories(p.versions / "3.0");
    ASSERT_TRUE(Quillmark::write_provenance(p.versions / "3.0", {"", "", "", "Unreleased", true}));
    const std::string config = p.config.string();
    const std::string repository = (p.dir / "repo").string();
    struct Case {
        std::string label;
        std::string message;
    };
    // Each reason for refusal has its own message: 1.0 is tagged but excluded, 9.9 is unknown, and
    // 3.0 exists only as a preview.
    const Case cases[] = {
        {"1.0", "Error: Version '1.0' is excluded in " + config + "; include it first."},
        {"9.9", "Error: Version '9.9' has no X.Y.Z tag in " + repository + "."},
        {"3.0", "Error: No X.Y.Z tag for version '3.0' \xe2\x80\x94 nothing to build from."},
    };
    // Both streams are compared whole, so a refused run may print nothing but the banner and one
    // red message; a build that had started would add its own lines.
    for (const auto& c : cases) {
        r = run_cli({"build", config, c.label});
        EXPECT_EQ(r.code, 1) << c.label;
        EXPECT_EQ(r.out, BANNER);
        EXPECT_EQ(r.err, RED + c.message + RESET + "\n");
    }
    // Neither the builds of 1.1 nor the refused request may create a folder for the excluded
    // version, although its tag exists.
    EXPECT_FALSE(fs::exists(p.versions / "1.0"));
}

// The order is 2.0, 1.1, 1.0 and only 1.1 lacks a manifest, so one run shows a version before the
// failure, the failure itself and a version after it.
TEST(CliBuild, StopsAtTheFirstVersionThatFails) {
    Project p("", /*break_1_1=*/true);
    auto r = run_cli({"build", p.config.string(), "--porcelain"});
    EXPECT_EQ(r.code, 1) << r.out;
    EXPECT_NE(r.out.find("E\t[Engine] No .quillmark manifest at "), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("I\t[Build] Version 1.0 from"), std::string::npos);
    EXPECT_EQ(r.out.find("Build complete"), std::string::npos);
    // A version finished before the failure keeps its result; nothing is rolled back.
    EXPECT_EQ(p.provenance("2.0").tag, "2.0.0");
    EXPECT_FALSE(fs::exists(p.versions / "1.1/.quillmark-built"));
    // 1.0 would build without trouble, so a missing folder means that it was never started.
    EXPECT_FALSE(fs::exists(p.versions / "1.0"));
    EXPECT_EQ(count(p.worktrees(), "worktree "), 1u) << "the failed snapshot is removed too";
    EXPECT_NE(r.out.find("E\t[Build] Version 1.0 from tag 1.0.0 skipped: the build stops at the first version that "
                         "fails (1.1)\n"),
              std::string::npos)
        << r.out;
}

// A tag that names no commit cannot be snapshot: the run stops there and names each version it leaves pending.
TEST(CliBuild, AFailedVersionNamesEveryVersionItLeavesPending) {
    Project p;
    // `hash-object -w` stores the manifest as a blob and prints its id; the cut removes the
    // newline. Tagging that id gives a well-formed X.Y.Z tag with no commit behind it. As 3.0 is
    // the newest line it is tried first, which leaves all three real versions pending.
    const std::string blob = p.repo.git({"hash-object", "-w", ".quillmark"}).substr(0, 40);
    p.repo.git({"tag", "3.0.0", blob});
    auto r = run_cli({"build", p.config.string(), "--porcelain"});
    EXPECT_EQ(r.code, 1) << r.out;
    EXPECT_NE(r.out.find("E\t[Build] Could not snapshot tag 3.0.0: "), std::string::npos) << r.out;
    for (const char* pending : {"2.0 from tag 2.0.0", "1.1 from tag 1.1.1", "1.0 from tag 1.0.0"})
        EXPECT_NE(r.out.find(std::string("E\t[Build] Version ") + pending +
                             " skipped: the build stops at the first version that fails (3.0)\n"),
                  std::string::npos)
            << pending << "\n"
            << r.out;
    EXPECT_FALSE(fs::exists(p.versions / "2.0"));
}

namespace {

// Every file under the folder, read whole.
std::string all_text_under(const fs::path& folder) {
    std::string text;
    std::error_code ec;
    // A version that failed early may have left no folder, and the iterator would throw on a
    // missing one. Empty text is the right answer there, since nothing was published.
    if (!fs::exists(folder, ec)) return text;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file()) text += read_file(entry.path());
    return text;
}

}  // namespace

// Headers, README, topics and licence come from the release: a planted link or a manifest entry that leads
// out of the tag's snapshot fails that version by name, publishes nothing of it and leaves it unvouched.
TEST(CliBuild, SourcesOutsideTheReleaseFailTheVersion) {
    // The three files lie outside every repository and share one marker word, so a single search
    // of the version folders shows whether text from any of them was published.
    testsupport::TempDir outside;
    write_file(outside / "secret.h", "#pragma once\n/// the database password is hunter2\nstruct Secret {};\n");
    write_file(outside / "zlib.h", "#pragma once\n/// hunter2 zlib\nstruct ZStream {};\n");
    write_file(outside / "notes.md", "hunter2 notes\n");
    std::string climb;
    for (int i = 0; i < 40; ++i) climb += "../";  // more than any temporary folder is deep: it reaches "/"
    // The leading slash is cut because the last `../` already ends in one. Steps beyond the root
    // stay at the root, so `/tmp/x` becomes 40 times `../` and then `tmp/x`, which still leads to
    // `/tmp/x`.
    climb += outside.path().string().substr(1);
    struct Case {
        std::string name;
        std::string manifest_build;                           // the manifest's build object
        std::vector<std::pair<std::string, fs::path>> links;  // committed links: path in the repository, target
        std::string error;                                    // the start of the error line that names it
    };
    // The expected errors follow two forms. A link inside the repository is named by its path
    // there plus `in tag 2.0.0`; an entry that itself leads outside is named by the absolute path
    // it resolves to, without a tag.
    const Case cases[] = {
        {"planted header link",
         R"({"includes": ["include"]})",
         {{"include/leak.h", outside / "secret.h"}},
         "E\t[Engine] Header lies outside the source root: include/leak.h in tag 2.0.0\n"},
        {"planted folder link",
         R"({"includes": ["include"]})",
         {{"include/ext", outside.path()}},
         "E\t[Engine] Include folder lies outside the source root: include/ext in tag 2.0.0\n"},
        {"absolute entry",
         R"({"includes": ["include", ")" + (outside / "zlib.h").string() + R"("]})",
         {},
         "E\t[Engine] Header lies outside the source root: " + (outside / "zlib.h").string() + "\n"},
        {"climbing entry",
         R"({"includes": ["include", ")" + climb + R"("]})",
         {},
         "E\t[Engine] Include folder lies outside the source root: " + outside.path().string() + "\n"},
        {"linked README",
         R"({"includes": ["include"], "readme": "README.md"})",
         {{"README.md", outside / "notes.md"}},
         "E\t[Engine] README source lies outside the source root: README.md in tag 2.0.0\n"},
        {"climbing topic",
         R"({"includes": ["include"], "topics": [{"slug": "t", "label": "T", "source": ")" + climb + "/notes.md\"}]}",
         {},
         "E\t[Engine] Topic 't' source lies outside the source root: " + (outside / "notes.md").string() + "\n"},
        {"linked licence",
         R"({"includes": ["include"], "license": "LICENSE"})",
         {{"LICENSE", outside / "notes.md"}},
         "E\t[Engine] License source lies outside the source root: LICENSE in tag 2.0.0\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::TempDir dir;
        testsupport::GitRepo repo(dir / "repo");
        write_file(repo.dir() / ".quillmark", R"({"format": 1, "build": )" + c.manifest_build + "}");
        // The links must exist before the commit below, since the build reads the tag's snapshot
        // and not this folder. Git stores a link as its target path, so the snapshot's link leads
        // outside again. The parent is created first because `include` does not exist yet.
        for (const auto& [link, target] : c.links) {
            fs::create_directories((repo.dir() / link).parent_path());
            fs::create_symlink(target, repo.dir() / link);
        }
        repo.commit_and_tag("2.0.0", "2024-04-15T10:00:00", "include/widget.h", header_for("2.0.0"));
        const fs::path config = dir / "site/lib/.quillmark-project";
        write_file(config, R"({"slug":"lib","build":{"source_path":"../../repo"}})");
        auto r = run_cli({"build", config.string(), "--porcelain"});
        EXPECT_EQ(r.code, 1) << r.out;
        EXPECT_NE(r.out.find(c.error), std::string::npos) << r.out;
        EXPECT_NE(r.out.find("E\t[Build] Version 2.0 "), std::string::npos) << r.out;
        EXPECT_EQ(r.out.find("Build complete"), std::string::npos) << r.out;
        EXPECT_FALSE(fs::exists(dir / "site/lib/versions/2.0/.quillmark-built"));
        EXPECT_EQ(all_text_under(dir / "site/lib/versions").find("hunter2"), std::string::npos);
        // Looks at one error line at a time. The first match is the start of a line and later ones
        // sit on the newline before it, so searching for the end from `at + 1` skips that newline.
        // Other lines are not held to this rule.
        for (std::size_t at = r.out.find("E\t"); at != std::string::npos; at = r.out.find("\nE\t", at + 1))
            EXPECT_EQ(r.out.substr(at, r.out.find('\n', at + 1) - at).find("quillmark-wt-"), std::string::npos)
                << "an error names the source as the manifest writes it: " << r.out;

        // The working tree is held to its source root the same way.
        r = run_cli({"build", config.string(), "--working-tree", "2.1", "--porcelain"});
        EXPECT_EQ(r.code, 1) << r.out;
        EXPECT_NE(r.out.find("lies outside the source root"), std::string::npos) << r.out;
        EXPECT_FALSE(fs::exists(dir / "site/lib/versions/2.1/.quillmark-built"));
    }

    // A legacy configuration, written on the user's own machine, keeps its absolute entries.
    testsupport::TempDir dir;
    // Uses the same outside header that the absolute entry above was refused for, to show that the
    // limit belongs to manifests and not to the reading of headers.
    write_file(dir / "lib.quillmark", R"({"output":")" + (dir / "out").string() + R"(","includes":[")" +
                                          (outside / "zlib.h").string() + R"("]})");
    auto r = run_cli({"build", (dir / "lib.quillmark").string(), "--porcelain"});
    EXPECT_EQ(r.code, 0) << r.out;
    EXPECT_NE(read_file(dir / "out/api.json").find("ZStream"), std::string::npos);
}

TEST(CliBuild, WorkingTreePreviewNeedsNoGit) {
    Project p;
    // Left uncommitted: a working-tree build reads the files as they are on disk, and 2.1 has no
    // tag to fall back on.
    write_file(p.repo.dir() / "include/widget.h", header_for("unreleased"));
    testsupport::RunOptions no_git;
    // The folder is never created, so a search of PATH finds no git.
    no_git.env["PATH"] = (p.dir / "no-bin").string();
    auto r = run_cli({"build", "--working-tree", p.config.string(), "2.1", "--porcelain"}, no_git);
    ASSERT_EQ(r.code, 0) << r.out;
    EXPECT_NE(r.out.find(
                  "I\t[Build] Working-tree preview of 2.1 built; it publishes as unreleased until built from a tag.\n"),
              std::string::npos);
    auto preview = p.provenance("2.1");
    EXPECT_TRUE(preview.preview);
    // An empty tag together with the preview flag is what tells this folder from a released
    // version.
    EXPECT_EQ(preview.tag, "");
    EXPECT_EQ(preview.release_date, "Unreleased");
    EXPECT_NE(read_file(p.versions / "2.1/api.json").find("Widget"), std::string::npos);

    // Without a label there is no folder name to build into and no tag to take one from, so the
    // run is refused.
    r = run_cli({"build", "--working-tree", p.config.string()});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err, RED + "Error: --working-tree needs a version label to build." + RESET + "\n");
}

// A misspelt include folder documents nothing: the build fails, names the folder and records no version.
TEST(CliBuild, AnIncludeFolderThatIsMissingFailsTheBuild) {
    Project p;
    // Not committed, which is enough here because the first run builds the working tree.
    write_file(p.repo.dir() / ".quillmark", R"({"format": 1, "build": {"includes": ["inlcude"]}})");
    auto r = run_cli({"build", "--working-tree", p.config.string(), "2.1", "--porcelain"});
    EXPECT_EQ(r.code, 1) << r.out;
    EXPECT_NE(r.out.find("E\t[Engine] Include folder not found: "), std::string::npos) << r.out;
    // The two messages are matched as one string, so they must follow each other directly. The
    // first ends with the folder's path and the second repeats the entry as reached through
    // source_path, `../../repo/inlcude`.
    EXPECT_NE(r.out.find("repo/inlcude\nE\t[Engine] No .h, .hpp or .cpp file under the include entries "
                         "(../../repo/inlcude); nothing was written\n"),
              std::string::npos)
        << r.out;
    EXPECT_EQ(r.out.find("Working-tree preview of 2.1 built"), std::string::npos);
    EXPECT_FALSE(fs::exists(p.versions / "2.1/.quillmark-built"));
    // Checked apart from the provenance: the run must stop before it writes output, not merely
    // leave the output unvouched.
    EXPECT_FALSE(fs::exists(p.versions / "2.1/api.json"));

    testsupport::TempDir dir;
    // The entry is relative, and the expected error shows that it is resolved against the folder
    // of the configuration file.
    write_file(dir / "lib.quillmark", R"({"output":")" + (dir / "out").string() + R"(","includes":["inlcude"]})");
    r = run_cli({"build", (dir / "lib.quillmark").string(), "--porcelain"});
    EXPECT_EQ(r.code, 1) << r.out;
    EXPECT_NE(r.out.find("E\t[Engine] Include folder not found: " + (dir / "inlcude").string() + "\n"),
              std::string::npos)
        << r.out;
    EXPECT_EQ(r.out.find("Build complete"), std::string::npos);

    // From a tag, the folder is named as the manifest writes it, with the tag: the snapshot is gone after the run.
    Project tagged;
    // Two levels deep, so the check below proves that the whole entry is reported and not just its
    // last part.
    write_file(tagged.repo.dir() / ".quillmark", R"({"format": 1, "build": {"includes": ["inlcude/mini"]}})");
    tagged.repo.commit_and_tag("2.1.0", "2024-05-15T10:00:00", "include/widget.h", header_for("2.1.0"));
    r = run_cli({"build", tagged.config.string(), "2.1", "--porcelain"});
    EXPECT_EQ(r.code, 1) << r.out;
    EXPECT_NE(r.out.find("E\t[Engine] Include folder not found: inlcude/mini in tag 2.1.0\n"
                         "E\t[Engine] No .h, .hpp or .cpp file under the include entries (inlcude/mini in tag 2.1.0); "
                         "nothing was written\n"),
              std::string::npos)
        << r.out;
    EXPECT_EQ(r.out.find("quillmark-wt-"), std::string::npos) << r.out;
}

// A header that exists but cannot be read fails the build by name, before anything is written; as root the
// run drops to an unprivileged user, since root reads every file.
TEST(CliBuild, AHeaderThatCannotBeReadFailsTheBuild) {
    testsupport::TempDir dir;
    write_file(dir / "include/readable.h", header_for("1.0.0"));
    write_file(dir / "include/locked.h", "#pragma once\nstruct Locked {};\n");
    write_file(dir / "lib.quillmark", R"({"output":")" + (dir / "out").string() + R"(","includes":["include"]})");
    std::vector<std::string> argv{testsupport::built_program("quillmark-cli")};
    if (geteuid() == 0) {
        if (!fs::exists("/usr/bin/setpriv")) GTEST_SKIP() << "setpriv is needed to drop root";
        fs::permissions(dir.path(), fs::perms::all);  // the unprivileged run makes the output folder here
        // The list on the right is complete before the assignment replaces argv, so `argv[0]` is
        // still the path of quillmark-cli. Clearing the groups matters because root's extra groups
        // would otherwise stay with the process.
        argv = {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", argv[0]};
    }
    // Comes after the file is written, as removing the permissions first would block an ordinary
    // user's write. With no read bit even the owner is refused.
    fs::permissions(dir / "include/locked.h", fs::perms::none);
    argv.insert(argv.end(), {"build", (dir / "lib.quillmark").string(), "--porcelain"});
    const auto r = testsupport::run_program(argv);
    EXPECT_EQ(r.code, 1) << r.out << r.err;
    EXPECT_NE(r.out.find("E\t[Engine] Cannot read source " + (dir / "include/locked.h").string() +
                         ": Permission denied; nothing was written\n"),
              std::string::npos)
        << r.out;
    // readable.h could be parsed, so the absence of parser lines shows that every header is
    // checked for reading before the first is parsed.
    EXPECT_EQ(r.out.find("[Parser]"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("Build complete"), std::string::npos) << r.out;
    EXPECT_FALSE(fs::exists(dir / "out/api.json"));
}

// A manifest nested 300,000 levels deep is refused by name instead of exhausting the stack.
TEST(CliBuild, DeepManifestIsRefused) {
    Project p;
    const fs::path manifest = p.repo.dir() / ".quillmark";
    // The prefix opens two objects, closed by the two braces at the end, so depth is the only
    // thing wrong with the manifest. 300,000 levels are far beyond the limit of 512 named in the
    // error.
    write_file(manifest, R"({"build":{"defines":)" + testsupport::nested_json_arrays(300000) + "}}");
    auto r = run_cli({"build", "--working-tree", p.config.string(), "2.1", "--porcelain"});
    EXPECT_EQ(r.code, 1) << r.err;
    // Comparing the whole output shows that the refusal is the only message, and the check after
    // it that no version folder was created.
    EXPECT_EQ(r.out, "E\t[Engine] " + manifest.string() + " is nested too deeply (more than 512 levels)\n");
    EXPECT_FALSE(fs::exists(p.versions / "2.1"));
}

// A version folder that is a link would send the pages and the provenance wherever it points.
TEST(CliBuild, LinkedVersionFolderIsRefused) {
    Project p;
    const fs::path elsewhere = p.dir / "elsewhere";
    fs::create_directories(elsewhere);
    fs::create_directories(p.versions);
    // Both links lead to the same empty folder: 2.1 serves the working-tree build and 1.1 the
    // tagged one, so a single emptiness check at the end covers both.
    fs::create_directory_symlink(elsewhere, p.versions / "2.1");
    fs::create_directory_symlink(elsewhere, p.versions / "1.1");
    const std::string refused = " is a symbolic link; nothing is written through it\n";
    auto r = run_cli({"build", "--working-tree", p.config.string(), "2.1", "--porcelain"});
    EXPECT_EQ(r.code, 1) << r.out;
    // The preview prints the refusal and nothing else, so the whole output is compared; for the
    // tagged build only the line is searched for.
    EXPECT_EQ(r.out, "E\t[Engine] Version folder " + (p.versions / "2.1").string() + refused);
    r = run_cli({"build", p.config.string(), "1.1", "--porcelain"});
    EXPECT_EQ(r.code, 1) << r.out;
    EXPECT_NE(r.out.find("E\t[Engine] Version folder " + (p.versions / "1.1").string() + refused), std::string::npos)
        << r.out;
    EXPECT_EQ(r.out.find("Build complete"), std::string::npos);
    EXPECT_TRUE(fs::is_empty(elsewhere));

    // A versions folder that is itself a link is where the project keeps its versions.
    testsupport::TempDir other;
    fs::create_directories(other / "real");
    Project q;
    // Works without creating parents, because the Project constructor has already written its
    // configuration into site/lib and has not made `versions`. Only the version's own folder may
    // not be a link.
    fs::create_directory_symlink(other / "real", q.versions);
    r = run_cli({"build", "--working-tree", q.config.string(), "2.1", "--porcelain"});
    EXPECT_EQ(r.code, 0) << r.out;
    EXPECT_TRUE(fs::exists(other / "real/2.1/api.json"));
}

// A build from tags cannot tell what is pending without git, so it must fail instead of reporting
// that everything is current. The working-tree build above passes with the same PATH.
TEST(CliBuild, TagListingFailureIsAnError) {
    Project p;
    testsupport::RunOptions no_git;
    no_git.env["PATH"] = (p.dir / "no-bin").string();
    auto r = run_cli({"build", p.config.string(), "--porcelain"}, no_git);
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.out, "E\tError: git could not be run (is it installed?)\n");
}

// A legacy configuration names its output and include folders itself and has no tags to list, so
// git is not needed even for a full build.
TEST(CliBuild, LegacyConfigurationBuildsWithoutGit) {
    testsupport::TempDir dir;
    write_file(dir / "src/widget.h", header_for("1"));
    write_file(dir / "lib.quillmark", R"({"project":{"name":"Lib","version":"1.0"},"output":")" +
                                          (dir / "out").string() + R"(","includes":[")" + (dir / "src").string() +
                                          R"("]})");
    testsupport::RunOptions no_git;
    no_git.env["PATH"] = (dir / "no-bin").string();
    auto r = run_cli({"build", (dir / "lib.quillmark").string(), "--porcelain"}, no_git);
    EXPECT_EQ(r.code, 0) << r.out;
    EXPECT_NE(r.out.find("I\t[App] Loaded " + (dir / "lib.quillmark").string() + "\nI\t[App] Starting build.\n"),
              std::string::npos);
    // This closing line is 24 characters with its tab and newline; it carries `[App]` where a
    // versioned build prints `[Build]`.
    EXPECT_EQ(r.out.substr(r.out.size() - 24), "I\t[App] Build complete.\n");
    EXPECT_NE(read_file(dir / "out/api.json").find("Widget"), std::string::npos);
    // Provenance belongs to version folders; a legacy build writes its pages straight into
    // `output` and records none.
    EXPECT_FALSE(fs::exists(dir / "out/.quillmark-built"));
}

// The pages go directly into the output folder, so it is treated like a single version's folder
// and may not be a link, unlike a project's `versions` folder.
TEST(CliBuild, LegacyOutputThatIsALinkIsRefused) {
    testsupport::TempDir dir;
    write_file(dir / "src/widget.h", header_for("1"));
    fs::create_directories(dir / "elsewhere");
    fs::create_directory_symlink(dir / "elsewhere", dir / "out");
    write_file(dir / "lib.quillmark",
               R"({"output":")" + (dir / "out").string() + R"(","includes":[")" + (dir / "src").string() + R"("]})");
    auto r = run_cli({"build", (dir / "lib.quillmark").string(), "--porcelain"});
    EXPECT_EQ(r.code, 1) << r.out;
    // The refusal comes after the two opening messages and ends the run. The exact comparison
    // rules out any later message, and the check below that anything was written through the link.
    EXPECT_EQ(r.out, "I\t[App] Loaded " + (dir / "lib.quillmark").string() +
                         "\nI\t[App] Starting build.\nE\t[Engine] Output folder " + (dir / "out").string() +
                         " is a symbolic link; nothing is written through it\n");
    EXPECT_TRUE(fs::is_empty(dir / "elsewhere"));
}
