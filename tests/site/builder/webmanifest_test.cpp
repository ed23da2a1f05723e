// The web app manifest: its names, its fixed icons and display, and the default theme's colour.
#include "builder_fixture.h"

namespace buildertest {
namespace {

using testsupport::read_file;

// The expected manifest is spelled out as text, so key order, indentation and the final newline
// are checked along with the values. One colour fills both the theme and the background entry. The
// tests load a configuration, let the builder write the file into the output folder, and compare
// what is read back. The last two tests put a folder or a link where the file should go and check
// the reported error.
std::string manifest(const std::string& name, const std::string& short_name, const std::string& color) {
    return "{\n"
           "  \"name\": \"" +
           name +
           "\",\n"
           "  \"short_name\": \"" +
           short_name +
           "\",\n"
           "  \"icons\": [\n"
           "    {\n"
           "      \"src\": \"/android-chrome-192x192.png\",\n"
           "      \"sizes\": \"192x192\",\n"
           "      \"type\": \"image/png\"\n"
           "    },\n"
           "    {\n"
           "      \"src\": \"/android-chrome-512x512.png\",\n"
           "      \"sizes\": \"512x512\",\n"
           "      \"type\": \"image/png\"\n"
           "    }\n"
           "  ],\n"
           "  \"theme_color\": \"" +
           color +
           "\",\n"
           "  \"background_color\": \"" +
           color +
           "\",\n"
           "  \"display\": \"standalone\"\n"
           "}\n";
}

class WebManifest : public SiteTest {
protected:
    // The output folder is created before writing. The load is checked with EXPECT_TRUE because
    // gtest's ASSERT macros return without a value and cannot be used in a function that returns a
    // string.
    std::string written(const json& config) {
        EXPECT_TRUE(load(config));
        fs::create_directories(out());
        builder.write_webmanifest();
        return read_file(out() / "site.webmanifest");
    }
};

TEST_F(WebManifest, NamesInTheirKeyOrder) {
    struct Case {
        json config;
        const char* name;
        const char* short_name;
    };
    // The full name is the title; the short name is the tab text, or the title when that text is
    // empty or absent. With neither, both are written as empty strings. The accented title must
    // come out as plain UTF-8, not as an escape sequence.
    const Case cases[] = {
        {{{"title", "My Library"}, {"branding", {{"tab_text", "Library"}}}}, "My Library", "Library"},
        {{{"title", "My Library"}, {"branding", {{"tab_text", ""}}}}, "My Library", "My Library"},
        {{{"title", "My Library"}, {"branding", json::object()}}, "My Library", "My Library"},
        {{{"title", "Bibliothèque"}}, "Bibliothèque", "Bibliothèque"},
        {json::object(), "", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(written(c.config), manifest(c.name, c.short_name, "#ffffff")) << c.config.dump();
    EXPECT_EQ(errors(), std::vector<std::string>{});
}

TEST_F(WebManifest, ThemeColourOfTheDefaultTheme) {
    struct Case {
        std::string themes;
        std::string default_theme;
        const char* color;
    };
    // The raw strings need the extra delimiter j: the ids end in a bracket followed by a quote,
    // which would close a plain raw string early.
    const std::string two =
        R"j([{"id": "Light (p)", "primary": "#eeeeee"}, {"id": "Dark (p)", "primary": "#123456"}])j";
    // The colour is the "primary" of the entry whose id equals the default theme. White stands in
    // when there is no match, no "primary" or no readable JSON. A number ahead of the matching
    // entry also ends in white, while an object without an id is merely passed over.
    const Case cases[] = {
        {"", "", "#ffffff"},  // no renderer
        {two, "Dark (p)", "#123456"},
        {two, "Light (p)", "#eeeeee"},
        {two, "Other (p)", "#ffffff"},
        {R"j([{"id": "Dark (p)"}])j", "Dark (p)", "#ffffff"},
        {R"j([{"name": "no id", "primary": "#000000"}, {"id": "Dark (p)", "primary": "#222222"}])j", "Dark (p)",
         "#222222"},
        {R"j([{"primary": "#000000"}])j", "", "#000000"},  // an entry without "id" has the empty id
        {R"j([3, {"id": "Dark (p)", "primary": "#222222"}])j", "Dark (p)", "#ffffff"},
        {"not json", "Dark (p)", "#ffffff"},
    };
    for (const Case& c : cases) {
        // Both options are set before written() is called, since that call loads the configuration
        // again for each case.
        options.chrome.themes_json = c.themes;
        options.chrome.default_theme = c.default_theme;
        EXPECT_EQ(written({{"title", "T"}}), manifest("T", "T", c.color)) << c.themes;
    }
}

TEST_F(WebManifest, AnUnwritableManifestIsReported) {
    ASSERT_TRUE(load({{"title", "T"}}));
    // A folder at the manifest's own path makes opening the file fail whatever rights the test
    // runs with, and the same call creates the output folder above it.
    fs::create_directories(out() / "site.webmanifest");
    builder.write_webmanifest();
    EXPECT_EQ(errors(), std::vector<std::string>{"[Site] Could not write " + (out() / "site.webmanifest").string() +
                                                 ": Is a directory"});
}

TEST_F(WebManifest, ALinkOutOfTheOutputIsRefused) {
    ASSERT_TRUE(load({{"title", "T"}}));
    file("elsewhere.json", "kept");
    fs::create_directories(out());
    // Writing through this link would replace a file outside the output folder, so the test checks
    // both that the target keeps its text and that the error names the link's path.
    fs::create_symlink(dir / "elsewhere.json", out() / "site.webmanifest");
    builder.write_webmanifest();
    EXPECT_EQ(testsupport::read_file(dir / "elsewhere.json"), "kept");
    EXPECT_EQ(errors(), std::vector<std::string>{"[Site] File refused: " + (out() / "site.webmanifest").string() +
                                                 " lies outside the output folder " + out().string()});
}

}  // namespace
}  // namespace buildertest
