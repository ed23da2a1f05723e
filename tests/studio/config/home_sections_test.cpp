// The home page's section list: appending, moving, free ids and the starter fragment of a custom section.
#include <gtest/gtest.h>

#include "edit_case.h"
#include "studio/config/home_sections.h"
#include "write_failures.h"

namespace {

namespace fs = std::filesystem;
using namespace Quillmark;
using studiotest::EditCase;
using testsupport::read_file;
using testsupport::TempDir;
using testsupport::write_file;

// Checks the functions that edit and read the section list of a site configuration, the array at
// "home" and then "sections". Append and move cases go through a table: each row gives a starting
// text, a call, its expected result and the exact text expected afterwards. Those texts pin the
// key order and two-space indentation as well as the values. The reading functions, the id finder
// and the starter fragment run on files written into a temporary folder, where malformed lists,
// missing files and a locked folder show what comes back on failure.
const char* const THREE = R"({"home": {"sections": [{"type": "a"}, {"type": "b"}, {"type": "c"}]}})";

TEST(HomeSections, AppendAndMove) {
    // Parsed as ordered_json so that the keys stay in the order type, id, label, which the
    // expected text depends on. A plain json object would sort them.
    const ordered_json custom = ordered_json::parse(R"({"type": "custom", "id": "news", "label": "News"})");
    const EditCase cases[] = {
        {"append creates home after the other keys", R"({"title": "T"})",
         [&](auto& p, auto*) { return append_home_section(p, custom); }, true,
         "{\n  \"title\": \"T\",\n  \"home\": {\n    \"sections\": [\n      {\n        \"type\": \"custom\",\n"
         "        \"id\": \"news\",\n        \"label\": \"News\"\n      }\n    ]\n  }\n}\n",
         ""},
        {"append replaces a home that is an array", R"({"home": [1], "z": 1})",
         [](auto& p, auto*) { return append_home_section(p, ordered_json{{"type", "projects"}}); }, true,
         "{\n  \"home\": {\n    \"sections\": [\n      {\n        \"type\": \"projects\"\n      }\n    ]\n  },\n"
         "  \"z\": 1\n}\n",
         ""},
        {"append to an unreadable file", "{", [&](auto& p, auto*) { return append_home_section(p, custom); }, false, "",
         ""},
        {"move 1 up swaps the first two", THREE, [](auto& p, auto*) { return move_home_section(p, 1, -1); }, true,
         "{\n  \"home\": {\n    \"sections\": [\n      {\n        \"type\": \"b\"\n      },\n      {\n        \"type\": "
         "\"a\"\n      },\n      {\n        \"type\": \"c\"\n      }\n    ]\n  }\n}\n",
         ""},
        {"move by 0 still writes", R"({"home": {"sections": [1]}})", [](auto& p, auto*) { return move_home_section(p, 0, 0); },
         true, "{\n  \"home\": {\n    \"sections\": [\n      1\n    ]\n  }\n}\n", ""},
        {"move the first up", THREE, [](auto& p, auto*) { return move_home_section(p, 0, -1); }, false, "", ""},
        {"move the last down", THREE, [](auto& p, auto*) { return move_home_section(p, 2, 1); }, false, "", ""},
        {"move past the end", THREE, [](auto& p, auto*) { return move_home_section(p, 3, -1); }, false, "", ""},
        {"move without a sections array", R"({"home": {"sections": {}}})",
         [](auto& p, auto*) { return move_home_section(p, 0, 0); }, false, "", ""},
    };
    // A move needs both the index and the index plus the step inside the array. With three
    // sections, 0 - 1 gives -1 and 2 + 1 gives 3, so both are refused. Index 3 with step -1 aims
    // at the valid slot 2 but starts past the end, so it is refused too.
    for (const EditCase& c : cases) studiotest::run_edit_case(c, ".quillmark-site");
}

TEST(HomeSections, TypesAndLoading) {
    TempDir dir;
    const std::string site = (dir / ".quillmark-site").string();
    write_file(site, R"({"home": {"sections": ["text", {"id": "x"}, {"type": "projects"}]}})");
    // The bare text is skipped, while the object without a type yields an empty string. Three
    // entries therefore give two results, and a position in the result need not match the position
    // in the array.
    EXPECT_EQ(read_home_section_types(site), (std::vector<std::string>{"", "projects"}));
    ordered_json loaded;
    EXPECT_TRUE(load_site_with_sections(site, loaded));
    write_file(site, R"({"home": {"sections": {"type": "projects"}}})");
    // Loading fails when "sections" is an object, yet the odd entries inside a real array above
    // did not stop it.
    EXPECT_FALSE(load_site_with_sections(site, loaded));
    EXPECT_TRUE(read_home_section_types(site).empty());
    EXPECT_TRUE(read_home_section_types((dir / "missing").string()).empty());
}

TEST(HomeSections, UniqueSectionId) {
    TempDir dir;
    const std::string site = (dir / ".quillmark-site").string();
    // Only ids under "home" count as taken, so the "c" under "other" stays available.
    write_file(site, R"({"home": {"sections": [{"id": "b"}, {"id": "b-2"}, {"id": "Section"}, {"type": "x"}]},)"
                     R"( "other": {"sections": [{"id": "c"}]}})");
    struct Case {
        const char* base;
        const char* id;
    } cases[] = {{"b", "b-3"}, {"", "section"}, {"c", "c"}, {"B", "B"}};
    // For "b", both "b" and "b-2" are taken, so numbering reaches "b-3". An empty base becomes
    // "section", which is free because the comparison is case-sensitive and the list holds
    // "Section".
    for (const Case& c : cases) EXPECT_EQ(unique_section_id(site, c.base), c.id) << c.base;
    EXPECT_EQ(unique_section_id((dir / "missing").string(), "b"), "b");
}

TEST(HomeSections, CreateSectionFragment) {
    TempDir dir;
    // The result is a path rooted at the site, with a leading slash, and not the place on disk.
    // The content-fragments folder does not exist yet, so the call has to create it.
    EXPECT_EQ(create_section_fragment(dir.path().string(), "news"), "/content-fragments/news_home.html");
    EXPECT_EQ(read_file(dir / "content-fragments" / "news_home.html"),
              "<section>\n  <div class=\"section_content slim\">\n    <p>New custom section \u2014 edit "
              "content-fragments/news_home.html.</p>\n  </div>\n</section>\n");
    write_file(dir / "content-fragments" / "old_home.html", "mine");
    EXPECT_EQ(create_section_fragment(dir.path().string(), "old"), "/content-fragments/old_home.html");
    // An existing fragment still counts as success and its path is returned, but its text must
    // survive.
    EXPECT_EQ(read_file(dir / "content-fragments" / "old_home.html"), "mine");
    {
        studiotest::UnwritableFolder locked(dir / "content-fragments");
        EXPECT_EQ(create_section_fragment(dir.path().string(), "new"), "");
    }
    EXPECT_FALSE(fs::exists(dir / "content-fragments" / "new_home.html"));
}

}  // namespace
