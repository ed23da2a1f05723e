// Folders in which writes fail: one that refuses new entries, and one whose space runs out part-way
// through a write (both in tests/support, and both work as root too); a snapshot of a folder's tree.
#pragma once

#include <filesystem>
#include <map>
#include <string>

#include "tests/support/test_support.h"

namespace studiotest {

using testsupport::FullDiskFolder;
using testsupport::NoPermissionOverride;
using testsupport::UnwritableFolder;

// Every entry below the folder: relative path to "dir", "link -> target" or the file's mode and bytes.
std::map<std::string, std::string> snapshot_tree(const std::filesystem::path& folder);

}  // namespace studiotest
