// Saving the legacy single-file configuration.
#include "common/project_config.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace Quillmark {
namespace {

TEST(LegacyConfig, SavesOnlyWhatIsSetSortedWithoutAFinalNewline) {
    testsupport::TempDir dir;
    struct Case {
        ProjectConfig config;
        std::string expected;
    };
    ProjectConfig empty;
    ProjectConfig named;
    named.name = "Widgets";
    named.topics = {{"t", "T", "T", "", "t.md"}};  // no place in this form
    // The readme is missing from the expected text too: setting it does not make it part of the
    // saved file.
    named.readme = "README.md";
    ProjectConfig full;
    full.name = "Widgets";
    full.version = "1.0";
    full.logo = "logo.png";
    full.output = "out/d\xC3\xA9j\xC3\xA0";
    full.defines = {"A", "B=2"};
    full.includes = {"include", "src/main.h"};
    full.external = {"/usr/include/x"};
    // With nothing set the file holds null, the value of a default json, and not an empty object.
    // Members are sorted at both levels: defines comes before project, and inside project logo
    // comes before name, though name is set first.
    const Case cases[] = {
        {empty, "null"},
        {named, "{\n  \"project\": {\n    \"name\": \"Widgets\"\n  }\n}"},
        {full,
         "{\n  \"defines\": [\n    \"A\",\n    \"B=2\"\n  ],\n  \"external\": [\n    \"/usr/include/x\"\n  ],\n"
         "  \"includes\": [\n    \"include\",\n    \"src/main.h\"\n  ],\n  \"output\": \"out/d\xC3\xA9j\xC3\xA0\",\n"
         "  \"project\": {\n    \"logo\": \"logo.png\",\n    \"name\": \"Widgets\",\n    \"version\": \"1.0\"\n  }\n}"},
    };
    for (const auto& c : cases) {
        // The table is const, so each case is copied to receive its path. That path only says
        // where to save and does not appear in the text.
        ProjectConfig config = c.config;
        config.config_path = (dir / "Widgets.quillmark").string();
        EXPECT_TRUE(save_legacy_config(config));
        // All cases save to the same file, so comparing the whole text also shows that saving
        // replaces what was there and does not append.
        EXPECT_EQ(testsupport::read_file(config.config_path), c.expected);
    }
}

TEST(LegacyConfig, AnUnwritableFileIsAnError) {
    testsupport::TempDir dir;
    ProjectConfig config;
    config.config_path = (dir / "taken.quillmark").string();
    // Opening a folder for writing fails even for root, which a file without write permission
    // would not guarantee.
    std::filesystem::create_directories(config.config_path);  // a folder where the file should go
    std::string error;
    EXPECT_FALSE(save_legacy_config(config, &error));
    EXPECT_EQ(error, "Cannot write " + config.config_path);
}

}  // namespace
}  // namespace Quillmark
