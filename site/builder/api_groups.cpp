/*
 * Files headers into a nested JSON tree of named groups, one path name per level, and tells from a
 * project's JSON whether it has versions to choose between.
 */
#include "site/builder/api_groups.h"

namespace Quillmark {

std::vector<std::string> read_group_path(const json& entry) {
    std::vector<std::string> path;
    const auto group = entry.find("group");
    if (group == entry.end() || !group->is_array()) return path;
    for (const json& name : *group) {
        // One unusable name refuses the whole path.
        if (!name.is_string() || name.get<std::string>().empty()) return {};
        path.push_back(name.get<std::string>());
    }
    return path;
}

// An empty path, or a depth at or past its end, leaves the tree unchanged and the header unfiled.
void build_api_group_tree(json& tree, const std::vector<std::string>& path, std::size_t depth, const json& header) {
    // A loop rather than recursion: the path comes from a file and may be long.
    json* level = &tree;
    for (; depth < path.size(); ++depth) {
        json* node = nullptr;
        // The search runs to the end, so among groups of the same name the last one is used.
        for (json& group : *level)
            if (group.is_object() && group.contains("name") && group["name"] == path[depth]) node = &group;
        if (!node) {
            level->push_back({{"name", path[depth]}, {"headers", json::array()}, {"groups", json::array()}});
            // Taken after the push, which may move the level's elements.
            node = &level->back();
        }
        // For the path A, B from depth 0, A is only passed through and B alone gets the header.
        if (depth + 1 == path.size()) {
            (*node)["headers"].push_back(header);
            return;
        }
        level = &(*node)["groups"];
    }
}

bool shows_version_switcher(const json& project) {
    if (!project.is_object()) return false;
    const auto family_index = project.find("is_family_index");
    // A flag that is not a boolean is ignored, and the versions decide.
    if (family_index != project.end() && family_index->is_boolean() && family_index->get<bool>()) return false;
    const auto versions = project.find("versions");
    return versions != project.end() && versions->is_array() && versions->size() > 1;
}

}  // namespace Quillmark
