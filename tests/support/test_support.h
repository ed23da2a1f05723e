// Shared fixtures of the test programs: temporary folders, files, child runs, file permissions for root and
// git repositories.
#pragma once

#include <cstddef>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace testsupport {

// The text a query points at (a model's override, a selection), or "<none>" when it points at none.
inline std::string text_or_none(const std::string* text) { return text ? *text : std::string("<none>"); }

// A private folder under the system's temporary folder, removed with everything in it at destruction.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

void write_file(const std::filesystem::path& path, const std::string& text);
std::string read_file(const std::filesystem::path& path);
// The names in the folder itself (not below it), sorted.
std::vector<std::string> names_in(const std::filesystem::path& folder);

// Everything below the folder except `skip` and what it holds: regular files by "file " + content, links by
// "link " + target, folders as "folder"; named by their "/"-separated path below the folder.
std::map<std::string, std::string> tree_listing(const std::filesystem::path& folder,
                                                const std::filesystem::path& skip = {});
// The names whose entry differs between two such listings.
std::vector<std::string> tree_changes(const std::map<std::string, std::string>& before,
                                      const std::map<std::string, std::string>& after);

// `levels` nested JSON arrays around `inner`: "[[...inner...]]".
std::string nested_json_arrays(std::size_t levels, const std::string& inner = "");

struct RunResult {
    int code = -1;
    std::string out;
    std::string err;
};

struct RunOptions {
    std::filesystem::path cwd;                              // empty: the current folder
    std::map<std::string, std::optional<std::string>> env;  // set, or unset when nullopt
    int time_limit_seconds = 0;  // past it the program is killed and the result says so; 0: no limit
};

// Runs a program (argv[0] is a path or is looked up on PATH) and captures both streams apart.
RunResult run_program(const std::vector<std::string>& argv, const RunOptions& options = {});

// Path of a program built into the shared output folder (bin/).
std::string built_program(const std::string& name);

// The file's SHA-256 as the system's sha256sum prints it (64 hex digits); the empty text when it fails.
std::string sha256sum(const std::filesystem::path& file);

// While it lives, writes past `bytes` in any file fail (as on a full disk: the write is refused part-way);
// the signal that would end the process is ignored meanwhile.
class FileSizeLimit {
public:
    explicit FileSizeLimit(unsigned long bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    unsigned long long previous_limit_ = 0;
    void (*previous_handler_)(int) = nullptr;
};

// While it lives, a process running as root is held to file permissions like any other user (its
// capabilities that override them are set aside).
class NoPermissionOverride {
public:
    NoPermissionOverride();
    ~NoPermissionOverride();
    NoPermissionOverride(const NoPermissionOverride&) = delete;
    NoPermissionOverride& operator=(const NoPermissionOverride&) = delete;

private:
    bool dropped_ = false;
};

// While it lives the folder refuses new entries, renames and removals (its files stay writable), for
// root too.
class UnwritableFolder {
public:
    explicit UnwritableFolder(std::filesystem::path folder);
    ~UnwritableFolder();
    UnwritableFolder(const UnwritableFolder&) = delete;
    UnwritableFolder& operator=(const UnwritableFolder&) = delete;

private:
    std::filesystem::path folder_;
    std::filesystem::perms mode_;
    NoPermissionOverride as_user_;
};

// A folder where a write of more than `limit_bytes` fails part-way: a tmpfs of that size when the
// process may mount one (root, in a mount namespace of its own), else a file size limit on the process.
class FullDiskFolder {
public:
    FullDiskFolder(std::filesystem::path folder, std::size_t limit_bytes);
    ~FullDiskFolder();
    FullDiskFolder(const FullDiskFolder&) = delete;
    FullDiskFolder& operator=(const FullDiskFolder&) = delete;
    const std::filesystem::path& path() const { return folder_; }
    // Whether the folder is a tmpfs, where a write runs out of space as on a full disk (with the system's
    // own "No space left on device"); else writes past the limit fail as too large.
    bool mounted() const { return mounted_; }
    // Arms the limit when it is a process limit (call after the fixture files are written).
    void arm();

private:
    std::filesystem::path folder_;
    std::size_t limit_;
    bool mounted_ = false;
    bool armed_ = false;
    unsigned long long previous_soft_ = 0;
};

// A git repository made at test time with fixed dates, a private HOME and TZ=UTC.
class GitRepo {
public:
    explicit GitRepo(std::filesystem::path dir);
    const std::filesystem::path& dir() const { return dir_; }
    // Runs git in the repository; fails the current test when git fails.
    std::string git(const std::vector<std::string>& args, const std::string& date = "2024-01-01T12:00:00");
    // Writes the file, commits everything and tags the commit (lightweight) with the given date.
    void commit_and_tag(const std::string& tag, const std::string& date, const std::string& file = "",
                        const std::string& text = "");

private:
    std::filesystem::path dir_;
    std::filesystem::path home_;
};

}  // namespace testsupport
