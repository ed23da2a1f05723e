/*
 * Records a folder's whole tree as a map from relative path to a short description, so that two
 * snapshots compare equal only when names, kinds, link targets, file modes and bytes agree.
 */
#include "write_failures.h"

#include "tests/support/test_support.h"

namespace fs = std::filesystem;

namespace studiotest {

std::map<std::string, std::string> snapshot_tree(const fs::path& folder) {
    std::map<std::string, std::string> tree;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        const std::string relative = fs::relative(entry.path(), folder).generic_string();
        // Links are tested first because is_directory follows them.
        if (entry.is_symlink()) {
            tree[relative] = "link -> " + fs::read_symlink(entry.path()).string();
        } else if (entry.is_directory()) {
            tree[relative] = "dir";
        } else {
            auto mode = static_cast<unsigned>(entry.status().permissions());
            tree[relative] = std::to_string(mode) + " " + testsupport::read_file(entry.path());
        }
    }
    return tree;
}

}  // namespace studiotest
