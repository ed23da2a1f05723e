/*
 * Gives tests temporary folders, file helpers, child processes, git repositories and ways to make
 * writes fail. Most of the types are scope guards: the constructor changes the state of the
 * folder, the process or its privileges, and the destructor puts it back, so guards that overlap
 * must end in reverse order. run_program is the base for sha256sum and GitRepo, and itself uses
 * TempDir and read_file to collect output. Resource limits, ignored signals and the mount
 * namespace belong to the whole process, not to one test object.
 */
#include "tests/support/test_support.h"

#include <fcntl.h>
#include <linux/capability.h>
#include <sched.h>
#include <spawn.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace fs = std::filesystem;

namespace testsupport {

TempDir::TempDir() {
    std::string pattern = (fs::temp_directory_path() / "qm-test-XXXXXX").string();
    // mkdtemp writes the chosen name over the X characters, so it needs a writable buffer that
    // ends in a null character.
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    if (!mkdtemp(buf.data())) throw std::runtime_error("mkdtemp failed");
    path_ = fs::path(buf.data());
}

TempDir::~TempDir() {
    std::error_code ec;
    // Permissions may have been taken away by a test; give them back so the folder can go.
    for (auto it = fs::recursive_directory_iterator(path_, fs::directory_options::skip_permission_denied, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        // A separate error code keeps one failed permission change from ending the walk, which
        // stops when ec is set. Links are skipped because fs::permissions follows them and could
        // change a folder outside this one. Rights are added before the iterator advances, so it
        // can then enter the folder.
        std::error_code pec;
        if (it->is_directory(pec) && !it->is_symlink(pec))
            fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, pec);
    }
    // The walk visits only what is below the folder, so the folder itself is handled here.
    fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(path_, ec);
}

// Creates missing parent folders and replaces an existing file's content.
void write_file(const fs::path& path, const std::string& text) {
    if (path.has_parent_path()) fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out << text;
    if (!out) throw std::runtime_error("cannot write " + path.string());
}

// Two levels around "1" give "[[1]]".
std::string nested_json_arrays(std::size_t levels, const std::string& inner) {
    return std::string(levels, '[') + inner + std::string(levels, ']');
}

// A file that cannot be opened gives an empty string, just as an empty file does; callers that
// care must check that it exists.
std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

namespace {

// Starts from this process's environment and applies the changes: a value sets or replaces a
// variable, and an empty optional removes it. Entries are split at the first equals sign, so
// "A=b=c" keeps "b=c" as its value.
std::vector<std::string> make_env(const std::map<std::string, std::optional<std::string>>& changes) {
    std::map<std::string, std::string> env;
    for (char** e = environ; *e; ++e) {
        std::string entry(*e);
        auto eq = entry.find('=');
        if (eq == std::string::npos) continue;
        env[entry.substr(0, eq)] = entry.substr(eq + 1);
    }
    for (const auto& [key, value] : changes) {
        if (value)
            env[key] = *value;
        else
            env.erase(key);
    }
    std::vector<std::string> out;
    for (const auto& [key, value] : env) out.push_back(key + "=" + value);
    return out;
}

}  // namespace

// Runs a program to its end with empty input and returns its exit code and output. Output goes to
// files rather than pipes, so a child that prints a lot cannot block on a full pipe while this
// process waits.
RunResult run_program(const std::vector<std::string>& argv, const RunOptions& options) {
    RunResult result;
    TempDir capture;
    fs::path out_path = capture / "out", err_path = capture / "err";

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (!options.cwd.empty()) posix_spawn_file_actions_addchdir_np(&actions, options.cwd.c_str());

    std::vector<std::string> env = make_env(options.env);
    std::vector<char*> envp;
    // envp, like cargv below, points into the strings of its vector, so env and args must stay
    // unchanged until the spawn.
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::vector<std::string> args = argv;
    std::vector<char*> cargv;
    for (auto& a : args) cargv.push_back(a.data());
    cargv.push_back(nullptr);

    // Look the program up on the child's PATH when it has no slash.
    std::string program = args.at(0);
    if (program.find('/') == std::string::npos) {
        std::string path_value;
        for (const auto& e : env)
            if (e.rfind("PATH=", 0) == 0) path_value = e.substr(5);
        std::stringstream ss(path_value);
        std::string dir;
        std::string found;
        while (std::getline(ss, dir, ':')) {
            // An empty element in PATH means the current folder.
            fs::path candidate = fs::path(dir.empty() ? "." : dir) / program;
            if (access(candidate.c_str(), X_OK) == 0) {
                found = candidate.string();
                break;
            }
        }
        program = found.empty() ? program : found;
    }

    pid_t pid = 0;
    int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, cargv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    // If the program could not be started, the result is returned as it was initialised.
    if (rc != 0) return result;
    int status = 0;
    bool killed = false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(options.time_limit_seconds);
    while (true) {
        // With a time limit the child is polled about every 10 milliseconds; without one, waitpid
        // blocks until it ends.
        const pid_t done = waitpid(pid, &status, options.time_limit_seconds > 0 ? WNOHANG : 0);
        if (done == pid) break;
        if (done < 0 && errno != EINTR) break;
        if (done == 0) {
            // After the kill the loop carries on until waitpid has collected the child, so no
            // zombie is left; the flag keeps the signal from being sent twice.
            if (std::chrono::steady_clock::now() > deadline && !killed) {
                kill(pid, SIGKILL);
                killed = true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    // A child ended by a signal gets 128 plus the signal number, as in a shell: SIGKILL, number 9,
    // gives 137.
    result.code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    result.out = read_file(out_path);
    result.err = read_file(err_path);
    if (killed) result.err += "\n[killed: still running after " + std::to_string(options.time_limit_seconds) + " s]";
    return result;
}

std::string built_program(const std::string& name) { return (fs::path(QUILLMARK_BIN_DIR_VALUE) / name).string(); }

std::vector<std::string> names_in(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    // Directory iteration has no defined order, so sorting makes the result comparable.
    std::sort(names.begin(), names.end());
    return names;
}

std::map<std::string, std::string> tree_listing(const fs::path& folder, const fs::path& skip) {
    std::map<std::string, std::string> entries;
    for (auto it = fs::recursive_directory_iterator(folder); it != fs::recursive_directory_iterator(); ++it) {
        const fs::path path = it->path();
        // Paths are compared as spelled, so skip must begin with the same folder text that was
        // passed in. Turning recursion off leaves out everything below it as well.
        if (path == skip) {
            it.disable_recursion_pending();
            continue;
        }
        const std::string name = path.lexically_relative(folder).generic_string();
        // Links are tested first because is_regular_file follows them to their target.
        if (it->is_symlink())
            entries[name] = "link " + fs::read_symlink(path).string();
        else if (it->is_regular_file())
            entries[name] = "file " + read_file(path);
        else
            entries[name] = "folder";
    }
    return entries;
}

// Changed and removed names come first, then added ones, each group sorted. With before {a: 1, b:
// 1} and after {a: 2, c: 1} the result is a, b, c.
std::vector<std::string> tree_changes(const std::map<std::string, std::string>& before,
                                      const std::map<std::string, std::string>& after) {
    std::vector<std::string> names;
    for (const auto& [name, entry] : before)
        if (!after.count(name) || after.at(name) != entry) names.push_back(name);
    for (const auto& [name, entry] : after)
        if (!before.count(name)) names.push_back(name);
    return names;
}

// The hash is the first 64 characters of the output; a failed run gives an empty string.
std::string sha256sum(const fs::path& file) {
    const auto run = run_program({"sha256sum", file.string()});
    return run.code == 0 ? run.out.substr(0, 64) : std::string();
}

// The signal is ignored before the limit drops, so that a write past it fails with EFBIG instead
// of ending the process. Only the soft limit changes, which lets the destructor raise it again
// without privileges. Programs started meanwhile inherit both settings.
FileSizeLimit::FileSizeLimit(unsigned long bytes) {
    previous_handler_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    previous_limit_ = limit.rlim_cur;
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
}

FileSizeLimit::~FileSizeLimit() {
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = static_cast<rlim_t>(previous_limit_);
    setrlimit(RLIMIT_FSIZE, &limit);
    // The handler comes back last, once the old limit is in force again.
    std::signal(SIGXFSZ, previous_handler_);
}

namespace {

// These capabilities have numbers 1, 2 and 3, so the mask is 2 + 4 + 8 = 14 and fits in the first
// 32-bit word, data[0].
constexpr std::uint32_t OVERRIDE_CAPS = (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH) | (1u << CAP_FOWNER);

// Changes only the effective set of the calling thread. The permitted set stays as it is, which is
// what makes restoring possible; the kernel refuses effective capabilities that are not permitted,
// hence the mask with permitted.
bool set_effective_override(bool keep) {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[2]{};
    if (syscall(SYS_capget, &header, data) != 0) return false;
    if (keep) {
        data[0].effective |= OVERRIDE_CAPS & data[0].permitted;
    } else {
        data[0].effective &= ~OVERRIDE_CAPS;
    }
    return syscall(SYS_capset, &header, data) == 0;
}

}  // namespace

// Root normally passes permission checks, so tests that rely on a refused write need this. For
// other users it does nothing, and dropped_ then keeps the destructor from changing anything.
NoPermissionOverride::NoPermissionOverride() {
    if (geteuid() != 0) return;
    if (!set_effective_override(false)) throw std::runtime_error("cannot drop the permission override");
    dropped_ = true;
}

NoPermissionOverride::~NoPermissionOverride() {
    if (dropped_) set_effective_override(true);
}

UnwritableFolder::UnwritableFolder(fs::path folder) : folder_(std::move(folder)) {
    // The old mode must be read before it is replaced. Read and execute stay, so the folder can
    // still be listed and entered, but entries cannot be added or removed.
    mode_ = fs::status(folder_).permissions();
    fs::permissions(folder_, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                 fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
}

// Runs before as_user_ gives the override back; the owner may change the mode without it.
UnwritableFolder::~UnwritableFolder() {
    std::error_code ec;
    fs::permissions(folder_, mode_, ec);
}

namespace {

// Mounts made by the tests stay inside this process: a private mount namespace, made once.
bool private_mounts() {
    // The static runs this once and later calls return the first result. Making every mount
    // private stops the tests' mounts from spreading back to the parent namespace.
    static const bool ok = unshare(CLONE_NEWNS) == 0 && mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
    return ok;
}

}  // namespace

FullDiskFolder::FullDiskFolder(fs::path folder, std::size_t limit_bytes)
    : folder_(std::move(folder)), limit_(limit_bytes) {
    fs::create_directories(folder_);
    const std::string options = "size=" + std::to_string(limit_bytes);
    // The checks run from left to right, so nothing is mounted unless the private namespace is in
    // place. If any step fails, mounted_ is false and arm() supplies the limit instead.
    mounted_ = geteuid() == 0 && private_mounts() && mount("tmpfs", folder_.c_str(), "tmpfs", 0, options.c_str()) == 0;
}

// Does nothing when the small tmpfs is mounted. Otherwise it lowers the file size limit, which
// applies to each file the process writes in any folder, so call it just before the write under
// test.
void FullDiskFolder::arm() {
    if (mounted_ || armed_) return;
    std::signal(SIGXFSZ, SIG_IGN);  // the write then fails with EFBIG instead of ending the process
    rlimit limit{};
    if (getrlimit(RLIMIT_FSIZE, &limit) != 0) return;
    previous_soft_ = limit.rlim_cur;
    limit.rlim_cur = static_cast<rlim_t>(limit_);
    armed_ = setrlimit(RLIMIT_FSIZE, &limit) == 0;
}

FullDiskFolder::~FullDiskFolder() {
    if (armed_) {
        rlimit limit{};
        getrlimit(RLIMIT_FSIZE, &limit);
        limit.rlim_cur = static_cast<rlim_t>(previous_soft_);
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    // A lazy unmount succeeds even while a file in the folder is still open.
    if (mounted_) umount2(folder_.c_str(), MNT_DETACH);
}

// The home folder is a sibling, so "repo" gets "repo-home" and git's files there never show up in
// the repository. The init must come first, because the settings are stored in the new repository.
GitRepo::GitRepo(fs::path dir)
    : dir_(std::move(dir)), home_(dir_.parent_path() / (dir_.filename().string() + "-home")) {
    fs::create_directories(dir_);
    fs::create_directories(home_);
    git({"init", "-q", "-b", "main"});
    git({"config", "user.name", "Test"});
    git({"config", "user.email", "test@example.invalid"});
    git({"config", "commit.gpgsign", "false"});
}

// Setting HOME and GIT_CONFIG_NOSYSTEM keeps the machine's own git settings out. Author and
// committer get the same given date, so the same steps produce the same commit hashes. A non-zero
// exit code throws with git's output.
std::string GitRepo::git(const std::vector<std::string>& args, const std::string& date) {
    std::vector<std::string> argv{"git", "-C", dir_.string()};
    argv.insert(argv.end(), args.begin(), args.end());
    RunOptions options;
    options.env["HOME"] = home_.string();
    options.env["TZ"] = "UTC";
    options.env["GIT_CONFIG_NOSYSTEM"] = "1";
    options.env["GIT_AUTHOR_DATE"] = date;
    options.env["GIT_COMMITTER_DATE"] = date;
    RunResult r = run_program(argv, options);
    if (r.code != 0) throw std::runtime_error("git failed: " + r.out + r.err);
    return r.out;
}

// An empty file name means CHANGES.txt, and an empty text means the line "release" with the tag.
// --allow-empty lets the commit succeed even when the content has not changed, so each tag gets a
// commit of its own.
void GitRepo::commit_and_tag(const std::string& tag, const std::string& date, const std::string& file,
                             const std::string& text) {
    std::string name = file.empty() ? "CHANGES.txt" : file;
    std::string body = text.empty() ? ("release " + tag + "\n") : text;
    write_file(dir_ / name, body);
    git({"add", "-A"}, date);
    git({"commit", "-q", "--allow-empty", "-m", "release " + tag}, date);
    git({"tag", tag}, date);
}

}  // namespace testsupport
