// Removing list entries, topics, policies and project registrations, and version labels in or out of
// a project's version lists; every false result leaves the file as it was.
#include <gtest/gtest.h>

#include "edit_case.h"
#include "studio/config/removals.h"

namespace {

using namespace Quillmark;
using studiotest::EditCase;

// The outcome depends on which call is used: remove_array_item and remove_policy write no "format"
// key, while remove_topic puts "format": 1 first. Whenever a removal succeeds, the whole file is
// written out again with two-space indentation, so the compact input comes back spread over
// several lines.
TEST(Removals, ListItemsTopicsAndPolicies) {
    // Three items make index 2 the last valid one and index 3 the first one past the end, so the
    // first two rows test both sides of the bound.
    const char* const facts = R"({"facts": [{"label": "a"}, {"label": "b"}, {"label": "c"}]})";
    // Each row holds a name, the starting text, the edit to run, its expected return value and the
    // expected text; a null starting text stands for a missing file. In the policy row, removing
    // slug "s" drops both links whose href is exactly "/s.html" and keeps the "#top" link, the
    // plain text and the link without an href. A policy that is itself a text has no slug, so its
    // links stay.
    const EditCase cases[] = {
        {"last fact, no format added", facts, [](auto& p, auto*) { return remove_array_item(p, "facts", 2); }, true,
         "{\n  \"facts\": [\n    {\n      \"label\": \"a\"\n    },\n    {\n      \"label\": \"b\"\n    }\n  ]\n}\n", ""},
        {"index past the end", facts, [](auto& p, auto*) { return remove_array_item(p, "facts", 3); }, false, "", ""},
        {"list of another type", R"({"facts": {"a": 1}})", [](auto& p, auto*) { return remove_array_item(p, "facts", 0); },
         false, "", ""},
        {"no list", R"({})", [](auto& p, auto*) { return remove_array_item(p, "socials", 0); }, false, "", ""},
        {"missing file", nullptr, [](auto& p, auto*) { return remove_array_item(p, "facts", 0); }, false, "", ""},
        {"topic, format stamped", R"({"build": {"topics": [{"slug": "a"}, {"slug": "b"}]}})",
         [](auto& p, auto*) { return remove_topic(p, 0); }, true,
         "{\n  \"format\": 1,\n  \"build\": {\n    \"topics\": [\n      {\n        \"slug\": \"b\"\n      }\n    ]\n  "
         "}\n}\n",
         ""},
        {"topic, build not an object", R"({"build": [{"slug": "a"}]})", [](auto& p, auto*) { return remove_topic(p, 0); },
         false, "", ""},
        {"topic, missing manifest is not created", nullptr, [](auto& p, auto*) { return remove_topic(p, 0); }, false, "",
         ""},
        {"policy and its footer links",
         R"({"policies": [{"slug": "s"}, {"slug": "t"}], "footer_links": [{"href": "/s.html"}, "x", {"href": "/s.html#top"}, {"label": "no href"}, {"href": "/s.html", "label": "again"}]})",
         [](auto& p, auto*) { return remove_policy(p, 0); }, true,
         "{\n  \"policies\": [\n    {\n      \"slug\": \"t\"\n    }\n  ],\n  \"footer_links\": [\n    \"x\",\n    {\n"
         "      \"href\": \"/s.html#top\"\n    },\n    {\n      \"label\": \"no href\"\n    }\n  ]\n}\n",
         ""},
        {"policy that is a text keeps the links", R"({"policies": ["s"], "footer_links": [{"href": "/s.html"}]})",
         [](auto& p, auto*) { return remove_policy(p, 0); }, true,
         "{\n  \"policies\": [],\n  \"footer_links\": [\n    {\n      \"href\": \"/s.html\"\n    }\n  ]\n}\n", ""},
        {"policy index past the end", R"({"policies": []})", [](auto& p, auto*) { return remove_policy(p, 0); }, false,
         "", ""},
    };
    for (const EditCase& c : cases) studiotest::run_edit_case(c, ".quillmark-project");
}

// The last argument states the wanted end state, not an action: true makes the value present,
// false makes it absent. A true result can therefore leave the file untouched, as when a value is
// already absent from a missing list; that row expects the compact input back without a format
// key.
TEST(Removals, ArrayMembership) {
    // Adding a value that is already there twice neither adds a third nor merges the two, yet the
    // file is still rewritten with the format stamp. A new stamp goes first in the object, while
    // an existing "format" key keeps its place, as the second row shows.
    const EditCase cases[] = {
        {"present when there twice keeps both, stamps format", R"({"versions_excluded": ["1.0", 3, "1.0"]})",
         [](auto& p, auto*) { return set_array_membership(p, "versions_excluded", "1.0", true); }, true,
         "{\n  \"format\": 1,\n  \"versions_excluded\": [\n    \"1.0\",\n    3,\n    \"1.0\"\n  ]\n}\n", ""},
        {"absent removes both, keeps other shapes", R"({"versions_excluded": ["1.0", 3, "1.0"], "format": 1})",
         [](auto& p, auto*) { return set_array_membership(p, "versions_excluded", "1.0", false); }, true,
         "{\n  \"versions_excluded\": [\n    3\n  ],\n  \"format\": 1\n}\n", ""},
        {"present replaces a number", R"({"versions_excluded": 4})",
         [](auto& p, auto*) { return set_array_membership(p, "versions_excluded", "2.1", true); }, true,
         "{\n  \"format\": 1,\n  \"versions_excluded\": [\n    \"2.1\"\n  ]\n}\n", ""},
        {"present appends a missing list", R"({"name": "n"})",
         [](auto& p, auto*) { return set_array_membership(p, "versions_supported", "2.1", true); }, true,
         "{\n  \"format\": 1,\n  \"name\": \"n\",\n  \"versions_supported\": [\n    \"2.1\"\n  ]\n}\n", ""},
        {"absent on a missing list: nothing to write", R"({"name": "n"})",
         [](auto& p, auto*) { return set_array_membership(p, "versions_supported", "2.1", false); }, true,
         R"({"name": "n"})", ""},
        {"empty value", R"({})", [](auto& p, auto*) { return set_array_membership(p, "versions_excluded", "", true); },
         false, "", ""},
        {"root not an object", "[]",
         [](auto& p, auto*) { return set_array_membership(p, "versions_excluded", "1.0", true); }, false, "", ""},
    };
    for (const EditCase& c : cases) studiotest::run_edit_case(c, ".quillmark-project");
}

TEST(Removals, UnregisterProject) {
    testsupport::TempDir dir;
    const std::string site = (dir / ".quillmark-site").string();
    const std::string config = (dir / "projects" / "a" / ".quillmark-project").string();
    // The first and third entries name the same project file, once relative to the site file's
    // folder and once as an absolute path. The number cannot be a path, and the last entry is
    // another project, so these two must survive.
    const std::string before = R"({"projects": [{"config": "./projects/a/.quillmark-project"}, {"config": 7},)"
                               R"( {"config": ")" + config + R"("}, {"config": "projects/b/.quillmark-project"}]})";
    testsupport::write_file(site, before);
    // Project c is not registered, so the call returns false and the compact text must stay byte
    // for byte the same.
    EXPECT_FALSE(unregister_project(site, {(dir / "projects" / "c" / ".quillmark-project").string()}));
    EXPECT_EQ(testsupport::read_file(site), before);
    // One path removes both spellings of project a, which shows that relative entries are resolved
    // before they are compared.
    EXPECT_TRUE(unregister_project(site, {config}));
    EXPECT_EQ(testsupport::read_file(site), "{\n  \"projects\": [\n    {\n      \"config\": 7\n    },\n    {\n"
                                            "      \"config\": \"projects/b/.quillmark-project\"\n    }\n  ]\n}\n");
    // An object where the list should be counts as nothing to remove, even for a path that was
    // registered a moment ago.
    testsupport::write_file(site, R"({"projects": {}})");
    EXPECT_FALSE(unregister_project(site, {config}));
}

}  // namespace
