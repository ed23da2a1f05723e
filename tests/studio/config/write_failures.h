// Folders in which writes fail: one that refuses new entries, and one whose space runs out part-way
// through a write. Both work as root too.
#pragma once

#include <filesystem>
#include <map>
#include <string>

#include "tests/support/test_support.h"

namespace studiotest {

using testsupport::NoPermissionOverride;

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
// process may mount one, else a file size limit on the process.
class FullDiskFolder {
public:
    FullDiskFolder(std::filesystem::path folder, std::size_t limit_bytes);
    ~FullDiskFolder();
    FullDiskFolder(const FullDiskFolder&) = delete;
    FullDiskFolder& operator=(const FullDiskFolder&) = delete;
    const std::filesystem::path& path() const { return folder_; }
    // Arms the limit when it is a process limit (call after the fixture files are written).
    void arm();

private:
    std::filesystem::path folder_;
    std::size_t limit_;
    bool mounted_ = false;
    bool armed_ = false;
    unsigned long long previous_soft_ = 0;
};

// Every entry below the folder: relative path to "dir", "link -> target" or the file's mode and bytes.
std::map<std::string, std::string> snapshot_tree(const std::filesystem::path& folder);

}  // namespace studiotest
