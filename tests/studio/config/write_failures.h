// Folders in which writes fail: one that refuses new entries, and one whose space runs out part-way
// through a write (tests/support). Both work as root too.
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

using testsupport::FullDiskFolder;

// Every entry below the folder: relative path to "dir", "link -> target" or the file's mode and bytes.
std::map<std::string, std::string> snapshot_tree(const std::filesystem::path& folder);

}  // namespace studiotest
