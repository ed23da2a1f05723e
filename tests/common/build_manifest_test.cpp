/*
 * Pins down how configured paths become real ones, how API groups and string lists are read from
 * JSON, and which source manifests are refused. The path cases compare text, apart from the
 * include folder cases, which look at files on disk. The readers skip entries of the wrong type,
 * while the manifest loader returns false and fills in an error text.
 */
#include "common/build_manifest.h"

#include "common/project_config.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

using namespace Quillmark;

TEST(BuildManifest, PathResolution) {
    // The root and the path are joined and normalised, so "/src/lib" and "../include" give
    // "/src/include".
    EXPECT_EQ(resolve_against_source_root("/src/lib", "../include"), "/src/include");
    EXPECT_EQ(resolve_against_source_root("/src/lib", "/abs/x"), "/abs/x");
    // With no root the path comes back as it was, not even normalised. An empty path stays empty
    // instead of becoming the root.
    EXPECT_EQ(resolve_against_source_root("", "a/../b"), "a/../b");
    EXPECT_EQ(resolve_against_source_root("/src", ""), "");
    EXPECT_EQ(resolve_against_source_root("rel", "./a"), "rel/a");

    // The config's file name is dropped before joining, so the manifest is looked for in the
    // folder the source path leads to, or beside the config when that path is empty.
    EXPECT_EQ(source_manifest_path("/site/p/.quillmark-project", ""), "/site/p/.quillmark");
    EXPECT_EQ(source_manifest_path("/site/p/.quillmark-project", "../src/./lib"), "/site/src/lib/.quillmark");
    EXPECT_EQ(source_manifest_path("/site/p/.quillmark-project", "/tmp/snap"), "/tmp/snap/.quillmark");

    EXPECT_EQ(resolve_config_relative("/site/p/.quillmark-project", ""), "");
    EXPECT_EQ(resolve_config_relative("/site/p/.quillmark-project", "/abs"), "/abs");
    EXPECT_EQ(resolve_config_relative("/site/p/.quillmark-project", "include"), "/site/p/include");
    // Unlike the manifest path above, this result keeps its "..".
    EXPECT_EQ(resolve_config_relative("/site/p/.quillmark-project", "../src"), "/site/p/../src");
    EXPECT_EQ(resolve_config_relative("", "x"), (std::filesystem::current_path() / "x").string());

    testsupport::TempDir dir;
    testsupport::write_file(dir / "inc/a.h", "");
    const std::string config = (dir / ".quillmark-project").string();
    // An existing file gives its parent folder and a folder gives itself. A path that does not
    // exist is returned whole, since nothing on disk shows it to be a file.
    EXPECT_EQ(resolve_include_dir(config, "inc/a.h"), (dir / "inc").string());
    EXPECT_EQ(resolve_include_dir(config, "inc"), (dir / "inc").string());
    EXPECT_EQ(resolve_include_dir(config, "missing.h"), (dir / "missing.h").string());
}

TEST(BuildManifest, ApiGroupsDropNamelessGroupsAndWrongShapes) {
    json value = json::parse(R"([
        {"name": "Core", "files": ["a.h", 3, "b.h"], "groups": [{"name": "Inner", "files": ["c.h"]}, {"files": ["x.h"]}]},
        {"name": "", "groups": [{"name": "Lost"}]},
        "not an object",
        {"name": "NoFiles", "groups": "wrong"}
    ])");
    auto groups = read_api_groups(value, [](const std::string& s) { return "/root/" + s; });
    // Four entries leave two groups: the one with an empty name goes together with its child
    // "Lost", and the bare string is skipped.
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_EQ(groups[0].name, "Core");
    EXPECT_EQ(groups[0].files, (std::vector<std::string>{"/root/a.h", "/root/b.h"}));
    // The rule holds for nested groups too: "Inner" stays, and the sibling without a name goes
    // with its x.h.
    ASSERT_EQ(groups[0].groups.size(), 1u);
    EXPECT_EQ(groups[0].groups[0].files, (std::vector<std::string>{"/root/c.h"}));
    EXPECT_EQ(groups[1].name, "NoFiles");
    EXPECT_TRUE(groups[1].files.empty());
    EXPECT_TRUE(groups[1].groups.empty());
    EXPECT_TRUE(read_api_groups(json::parse("{}"), [](const std::string& s) { return s; }).empty());

    std::vector<std::string> list{"keep"};
    // Strings are appended, so "keep" survives. The null is skipped, and neither a plain string
    // under the key nor an array as the root adds anything.
    read_string_array(json::parse(R"({"k": ["x", null, "y"]})"), "k", list);
    read_string_array(json::parse(R"({"k": "x"})"), "k", list);
    read_string_array(json::parse(R"([1])"), "k", list);
    EXPECT_EQ(list, (std::vector<std::string>{"keep", "x", "y"}));
}

TEST(BuildManifest, LoadRefusals) {
    testsupport::TempDir dir;
    const std::string path = (dir / ".quillmark").string();
    json doc;
    std::string error;
    EXPECT_FALSE(load_source_manifest(path, doc, &error));
    EXPECT_EQ(error, "No .quillmark manifest at " + path +
                         " \xe2\x80\x94 the project's source root declares its own build block (readme/topics/includes) there");
    testsupport::write_file(path, "{");
    EXPECT_FALSE(load_source_manifest(path, doc, &error));
    EXPECT_EQ(error.rfind("Invalid JSON in " + path + ": ", 0), 0u);
    // The JSON parser reads 1.0 as a floating-point number, so it is refused although it equals 1.
    testsupport::write_file(path, R"({"format": 1.0})");
    EXPECT_FALSE(load_source_manifest(path, doc, &error));
    EXPECT_EQ(error, path + " 'format' must be an integer (this Quillmark reads up to format 1)");
    // A manifest without a format is accepted, and the error pointer may be null.
    testsupport::write_file(path, R"({"build": {}})");
    EXPECT_TRUE(load_source_manifest(path, doc, nullptr));
}
