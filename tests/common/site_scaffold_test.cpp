/*
 * Checks the creation of a starter site: scaffold_site makes the folder with its subfolders and
 * writes a .quillmark-site configuration around a title. The tests compare that text as a whole
 * and also pass it to the program's own config reader and classifier, so the template has to stay
 * in step with them. A configuration already in place or a folder that cannot be made gives false
 * and a message.
 */
#include "common/site_scaffold.h"

#include "common/config_files.h"
#include "common/provenance.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

using namespace Quillmark;
using testsupport::read_file;

TEST(SiteScaffold, WritesStarterSiteOnceAndNeverReplacesIt) {
    testsupport::TempDir dir;
    // The parent folder "new" does not exist either, so the whole path has to be created.
    const auto site = dir / "new/site";
    std::string error;
    ASSERT_TRUE(scaffold_site(site, "", &error)) << error;
    EXPECT_TRUE(std::filesystem::is_directory(site / "content-fragments"));
    EXPECT_TRUE(std::filesystem::is_directory(site / "images"));
    const std::string text = read_file(site / ".quillmark-site");
    const std::string year = local_date("%Y");
    // Comparing the text and not the parsed value also fixes the layout: members keep this order,
    // with format first, and each section stays on one line.
    EXPECT_EQ(text,
              "{\n"
              "  \"format\": 1,\n"
              "  \"title\": \"My Site\",\n"
              "  \"description\": \"A new site\",\n"
              "  \"copyright\": \"(c) " +
                  year +
                  " My Site\",\n"
                  "  \"output\": \"./output\",\n"
                  "  \"branding\": {\n"
                  "    \"tab_text\": \"My Site\"\n"
                  "  },\n"
                  "  \"footer_links\": [],\n"
                  "  \"projects\": [],\n"
                  "  \"socials\": [],\n"
                  "  \"home\": {\n"
                  "    \"sections\": [\n"
                  "      { \"type\": \"description\" },\n"
                  "      { \"type\": \"projects\" },\n"
                  "      { \"type\": \"socials\" }\n"
                  "    ]\n"
                  "  },\n"
                  "  \"pages\": {\n"
                  "    \"home_title\": \"My Site\"\n"
                  "  }\n"
                  "}\n");
    json parsed;
    ASSERT_TRUE(read_json_config((site / ".quillmark-site").string(), parsed, &error));
    // The name copy.json says nothing about the kind of file, so the classifier has to go by the
    // content.
    testsupport::write_file(dir / "copy.json", text);
    EXPECT_EQ(classify_config((dir / "copy.json").string()), ConfigKind::Site);

    // This content is not even JSON: the presence of the file alone is enough for the refusal.
    testsupport::write_file(site / ".quillmark-site", "mine");
    EXPECT_FALSE(scaffold_site(site, "Other", &error));
    EXPECT_EQ(error, ".quillmark-site already exists in " + site.string());
    EXPECT_EQ(read_file(site / ".quillmark-site"), "mine");
}

TEST(SiteScaffold, TitleIsQuotedAsJson) {
    testsupport::TempDir dir;
    ASSERT_TRUE(scaffold_site(dir.path(), "A \"quoted\" site"));
    // Quotes pasted into the text without escaping would make this parse throw. The title has to
    // be escaped in each of the places checked below.
    json parsed = json::parse(read_file(dir / ".quillmark-site"));
    EXPECT_EQ(parsed["title"], "A \"quoted\" site");
    EXPECT_EQ(parsed["branding"]["tab_text"], "A \"quoted\" site");
    EXPECT_EQ(parsed["pages"]["home_title"], "A \"quoted\" site");
}

TEST(SiteScaffold, ReportsFolderThatCannotBeCreated) {
    testsupport::TempDir dir;
    // A plain file stands where a parent folder is needed, so creating the site folder fails
    // whatever the user's rights.
    testsupport::write_file(dir / "file", "x");
    std::string error;
    EXPECT_FALSE(scaffold_site(dir / "file/site", "T", &error));
    EXPECT_EQ(error.rfind("Could not create site directory: ", 0), 0u) << error;
}
