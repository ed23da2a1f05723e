// `build` killed part-way, and what the next build makes of what it left: a version folder is vouched for
// only when complete, and the snapshots of killed builds are removed while those of running builds stay.
#include "tests/cli/commands/cli_run.h"
#include "tests/cli/commands/one_class_project.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <map>
#include <thread>

extern char** environ;

namespace fs = std::filesystem;

namespace {

// Name -> checksum of every file in the folder but the provenance, whose build date may differ.
std::map<std::string, std::string> listing(const fs::path& folder) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file() && entry.path().filename() != Quillmark::PROVENANCE_FILE_NAME)
            files[fs::relative(entry.path(), folder).string()] = testsupport::sha256sum(entry.path());
    return files;
}

// Starts quillmark-cli with its output thrown away and TMPDIR set; the caller waits for it.
pid_t start_cli(const std::vector<std::string>& args, const fs::path& tmpdir) {
    std::vector<std::string> argv{testsupport::built_program("quillmark-cli")};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> cargv;
    for (auto& a : argv) cargv.push_back(a.data());
    cargv.push_back(nullptr);
    std::vector<std::string> env{"TMPDIR=" + tmpdir.string()};
    for (char** e = environ; *e; ++e)
        if (std::string(*e).rfind("TMPDIR=", 0) != 0) env.emplace_back(*e);
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    if (posix_spawn(&pid, cargv[0], &actions, nullptr, cargv.data(), envp.data()) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

std::size_t holders_in(const fs::path& tmpdir) {
    std::size_t n = 0;
    for (const auto& entry : fs::directory_iterator(tmpdir))
        if (entry.path().filename().string().rfind("quillmark-wt-", 0) == 0) ++n;
    return n;
}

}  // namespace

// A forced rebuild killed at several moments: whenever the version still has a provenance file, the folder
// is exactly what a whole build writes. The build after the kills completes it and leaves no snapshot.
TEST(CliBuildInterrupted, AKilledRebuildIsNeverVouchedForPartWritten) {
    OneClassProject p;
    testsupport::TempDir tmp;
    testsupport::RunOptions in_tmp;
    in_tmp.env["TMPDIR"] = tmp.path().string();
    auto r = run_cli({"build", p.config.string(), "1.1", "--porcelain"}, in_tmp);
    ASSERT_EQ(r.code, 0) << r.out;
    const auto whole = listing(p.versions / "1.1");
    ASSERT_GE(whole.size(), 4u);  // class page, header page, api.json, README.md

    for (int delay_ms : {0, 10, 30, 60, 100, 150, 250, 400, 700}) {
        SCOPED_TRACE(delay_ms);
        const pid_t pid = start_cli({"build", p.config.string(), "1.1"}, tmp.path());
        ASSERT_GT(pid, 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(delay_ms));
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        if (p.vouched("1.1")) {
            EXPECT_EQ(listing(p.versions / "1.1"), whole);
        }
    }

    r = run_cli({"build", p.config.string(), "--porcelain"}, in_tmp);
    ASSERT_EQ(r.code, 0) << r.out;
    EXPECT_TRUE(p.vouched("1.1"));
    EXPECT_EQ(listing(p.versions / "1.1"), whole);
    EXPECT_EQ(p.repo.git({"worktree", "list", "--porcelain"}).find("quillmark-wt-"), std::string::npos);
    EXPECT_EQ(holders_in(tmp.path()), 0u);
}

// A snapshot whose build was killed is removed by the next build; one whose build still runs (its holder
// locked), and a worktree of the user's own, stay.
TEST(CliBuildInterrupted, TheNextBuildRemovesOnlyTheSnapshotsOfKilledBuilds) {
    OneClassProject p;
    testsupport::TempDir tmp;
    const fs::path stale = tmp / "quillmark-wt-Ab12Cd/quillmark-wt-1.0.0-42";
    const fs::path live = tmp / "quillmark-wt-Ef34Gh/quillmark-wt-1.1.0-43";
    const fs::path mine = p.dir / "quillmark-wt-mine";
    for (const fs::path& snapshot : {stale, live}) {
        fs::create_directory(snapshot.parent_path());
        fs::permissions(snapshot.parent_path(), fs::perms::owner_all);
    }
    for (const fs::path& snapshot : {stale, live, mine}) p.repo.git({"worktree", "add", "-q", "--detach", snapshot.string(), "1.0.0"});
    const int lock = open(live.parent_path().c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(lock, 0);
    ASSERT_EQ(flock(lock, LOCK_EX), 0);

    testsupport::RunOptions in_tmp;
    in_tmp.env["TMPDIR"] = tmp.path().string();
    auto r = run_cli({"build", p.config.string(), "1.0", "--porcelain"}, in_tmp);
    close(lock);
    ASSERT_EQ(r.code, 0) << r.out;
    EXPECT_NE(r.out.find("A\t[Build] Removed the stale snapshot " + stale.string() + "\n"), std::string::npos) << r.out;
    EXPECT_FALSE(fs::exists(stale.parent_path()));
    EXPECT_TRUE(fs::exists(live / ".quillmark"));
    EXPECT_TRUE(fs::exists(mine / ".quillmark"));
    const std::string worktrees = p.repo.git({"worktree", "list", "--porcelain"});
    EXPECT_EQ(worktrees.find(stale.string()), std::string::npos) << worktrees;
    EXPECT_NE(worktrees.find(live.string()), std::string::npos) << worktrees;
    EXPECT_NE(worktrees.find(mine.string()), std::string::npos) << worktrees;
    EXPECT_EQ(holders_in(tmp.path()), 1u);  // the live one; the build's own holder went with its snapshot
}
