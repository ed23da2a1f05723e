// Group paths of API headers, the nested group tree, and the version-switcher rule.
#include "site/builder/api_groups.h"
#include "site/builder/project_entries.h"

#include <gtest/gtest.h>

namespace {

using Quillmark::json;
using Path = std::vector<std::string>;

TEST(ApiGroups, GroupPathIsAllOrNothing) {
    const std::pair<json, Path> cases[] = {
        {{{"group", {"UI", "Widgets"}}}, {"UI", "Widgets"}},
        {{{"group", {"UI", ""}}}, {}},
        {{{"group", {"UI", 3}}}, {}},
        {{{"group", "UI"}}, {}},
        {{{"group", json::array()}}, {}},
        {json::object(), {}},
    };
    for (const auto& [entry, path] : cases) EXPECT_EQ(Quillmark::read_group_path(entry), path) << entry.dump();
}

TEST(ApiGroups, TreeNestsInOrderOfFirstUse) {
    json tree = json::array();
    const std::pair<Path, std::string> inserts[] = {
        {{"Core"}, "a"}, {{"Core", "Math"}, "b"}, {{"Core"}, "c"}, {{"IO"}, "d"}, {{"core"}, "e"}, {{"Core", "Math"}, "f"}};
    for (const auto& [path, header] : inserts) Quillmark::build_api_group_tree(tree, path, 0, {{"name", header}});
    auto group = [](const std::string& name, json headers, json groups) {
        json names = json::array();
        for (const auto& h : headers) names.push_back({{"name", h}});
        return json({{"name", name}, {"headers", names}, {"groups", groups}});
    };
    const json expected = {group("Core", {"a", "c"}, {group("Math", {"b", "f"}, json::array())}),
                           group("IO", {"d"}, json::array()), group("core", {"e"}, json::array())};
    EXPECT_EQ(tree, expected);
}

TEST(ApiGroups, VersionSwitcherAndStatusNames) {
    const json two = json::array({json{{"label", "1.1"}}, json{{"label", "1.0"}}});
    EXPECT_TRUE(Quillmark::shows_version_switcher({{"versions", two}}));
    EXPECT_FALSE(Quillmark::shows_version_switcher({{"versions", two}, {"is_family_index", true}}));
    EXPECT_TRUE(Quillmark::shows_version_switcher({{"versions", two}, {"is_family_index", false}}));
    EXPECT_FALSE(Quillmark::shows_version_switcher({{"versions", json::array({two[0]})}}));
    EXPECT_FALSE(Quillmark::shows_version_switcher(json::object()));
    EXPECT_EQ(Quillmark::version_status_name(0), "latest");
    EXPECT_EQ(Quillmark::version_status_name(1), "supported");
    EXPECT_EQ(Quillmark::version_status_name(2), "archived");
    EXPECT_EQ(Quillmark::version_status_name(-1), "archived");
}

}  // namespace
