// The page renderer as a whole: its set-up with the configured theme, the chrome every page shares, and
// the runtime files of the last step.
#include "builder_fixture.h"

namespace buildertest {
namespace {

using testsupport::read_file;

// The build defines the macro as the path of the source tree, so these tests read the shipped
// assets from there and not from an installed copy.
const std::string SOURCE = QUILLMARK_SOURCE_DIR;

// Calling shipped() is left to each test on purpose. The failure test needs the fixture's empty
// framework folder, and the diagnostics test takes the shipped framework but keeps its own
// templates folder, where it plants a broken component.
class RendererSetup : public SiteTest {
protected:
    // The shipped framework and page components.
    void shipped() {
        options.templates_dir = SOURCE + "/assets/templates";
        options.framework_dir = SOURCE + "/assets/lumora";
    }
};

TEST_F(RendererSetup, TheConfiguredThemeOrTheDarkDefault) {
    shipped();
    // Only a string that names an existing theme is taken over. An absent "lumora", one that is
    // not an object, a default_theme that is a number and an unknown name all end at the dark
    // theme, without an error that stops the set-up.
    const std::pair<json, std::string> cases[] = {
        {json::object(), "Dark (viravurododazede)"},
        {{{"lumora", json::object()}}, "Dark (viravurododazede)"},
        {{{"lumora", 3}}, "Dark (viravurododazede)"},
        {{{"lumora", {{"default_theme", 7}}}}, "Dark (viravurododazede)"},
        {{{"lumora", {{"default_theme", "Light (viravurododazede)"}}}}, "Light (viravurododazede)"},
        // A key that names no theme: the renderer falls back to one it has.
        {{{"lumora", {{"default_theme", "Nope"}}}}, "Dark (viravurododazede)"},
    };
    for (const auto& [config, theme] : cases) {
        // One builder serves all six cases, so each load and set-up must replace what the case
        // before left behind. The log is emptied because infos() is compared with exactly one
        // line.
        log.lines.clear();
        ASSERT_TRUE(load(config));
        builder.setup_renderer();
        ASSERT_TRUE(builder.page_renderer()) << config.dump();
        EXPECT_EQ(builder.chrome().default_theme, theme) << config.dump();
        EXPECT_EQ(infos(), std::vector<std::string>{"[Site] Renderer ready (footer + settings emitted)"});
        EXPECT_FALSE(builder.chrome().settings_html.empty());
        EXPECT_EQ(json::parse(builder.chrome().themes_json).size(), 3u) << "the provenance theme is never listed";
    }
}

TEST_F(RendererSetup, RuntimeFilesCarryTheStampAndTheBanner) {
    shipped();
    ASSERT_TRUE(load(json::object()));
    builder.setup_renderer();
    fs::create_directories(out());
    builder.write_runtime_assets();
    const std::string stamp = builder.build_stamp();
    EXPECT_EQ(infos().back(), "[Site] Wrote /css/ul_" + stamp + ".css + structural CSS + behavior JS");
    EXPECT_EQ(files_below(out()), (std::vector<std::string>{"css/ul_" + stamp + ".css", "css/ul_site_" + stamp + ".css",
                                                            "scripts/ul_shell_" + stamp + ".js"}));
    // The first 60 characters are enough to compare the three banners with each other. The check
    // that they open a comment comes first, and rfind with position 0 matches only at the very
    // start.
    const std::string banner = read_file(out() / ("css/ul_" + stamp + ".css")).substr(0, 60);
    ASSERT_EQ(banner.rfind("/*", 0), 0u);
    for (const std::string& file : {"css/ul_site_" + stamp + ".css", "scripts/ul_shell_" + stamp + ".js"})
        EXPECT_EQ(read_file(out() / file).substr(0, 60), banner) << file;
    // The selector must hold the theme's full name, the same string that chrome().default_theme
    // returns, or the default theme would match no rule.
    EXPECT_NE(read_file(out() / ("css/ul_" + stamp + ".css")).find(":root[data-theme=\"Dark (viravurododazede)\"]"),
              std::string::npos);
    // Every page's chrome carries the same settings menu, whatever the caller passes.
    EXPECT_EQ(builder.page_chrome("t", "p", "", "")["settings_html"], builder.page_chrome("", "", "o", "c")["settings_html"]);
    // The four arguments vary per page, but the settings menu comes from the builder's own chrome,
    // filled by setup_renderer().
    EXPECT_EQ(builder.page_chrome("t", "p", "", "")["settings_html"], builder.chrome().settings_html);
}

// Links planted at the output's css and scripts folders are refused, not written through.
TEST_F(RendererSetup, RuntimeFilesAreNotWrittenThroughLinks) {
    shipped();
    ASSERT_TRUE(load(json::object()));
    builder.setup_renderer();
    fs::create_directories(out());
    // The output folder has to exist before the links are made in it. Each link leads to an
    // existing empty folder, so a write that followed it would succeed and leave a file there.
    for (const char* name : {"css", "scripts"}) {
        fs::create_directories(dir / "sentinel" / name);
        fs::create_directory_symlink(dir / "sentinel" / name, out() / name);
    }
    builder.write_runtime_assets();
    // The two sentinel folders themselves are not counted, as files_below() lists files only.
    EXPECT_EQ(files_below(dir / "sentinel"), std::vector<std::string>{});
    const std::string stamp = builder.build_stamp();
    std::vector<std::string> refused;
    // One error is expected per file, in the order of writing; the first refusal does not stop the
    // other two.
    for (const std::string& file : {"css/ul_" + stamp + ".css", "css/ul_site_" + stamp + ".css", "scripts/ul_shell_" + stamp + ".js"})
        refused.push_back("[Site] File refused: " + (out() / file).string() + " lies outside the output folder " + out().string());
    EXPECT_EQ(errors(), refused);
}

TEST_F(RendererSetup, AFailedSetUpLeavesNoRendererAndWritesNoRuntimeFiles) {
    // The fixture's framework folder is empty.
    ASSERT_TRUE(load(json::object()));
    // A failed set-up is reported through the log and the empty page_renderer(), not by an
    // exception, so the run can go on with plain chrome.
    builder.setup_renderer();
    EXPECT_FALSE(builder.page_renderer());
    EXPECT_EQ(errors(), std::vector<std::string>{RENDERER_FAILED});
    EXPECT_EQ(builder.chrome().settings_html, "");
    EXPECT_EQ(builder.chrome().themes_json, "");
    EXPECT_EQ(builder.chrome().default_theme, "");
    // With the output folder in place, an empty listing shows that the renderer's absence held the
    // files back, not the lack of a folder.
    fs::create_directories(out());
    builder.write_runtime_assets();
    EXPECT_EQ(files_below(out()), std::vector<std::string>{});
    // The keys under "ul" must exist even without a renderer: reading an absent key of a const
    // json object is undefined, and templates can test them for an empty string.
    const json chrome = builder.template_data()["ul"];
    EXPECT_EQ(chrome["titlebar_html"], "");
    EXPECT_EQ(chrome["page_html"], "");
    EXPECT_EQ(chrome["settings_html"], "");
}

TEST_F(RendererSetup, PageTabsShowFrameworkImagesAsIcons) {
    shipped();
    ASSERT_TRUE(load(json::object()));
    // Before the set-up an image path stays in logo. Afterwards "/images/policies.svg" moves to
    // icon as the bare name "policies" and logo is emptied, while "/images/logo.png" stays a logo.
    const Quillmark::PageTab before = builder.page_brand("Privacy", "/images/policies.svg", "/privacy.html", "/");
    EXPECT_EQ(before.logo, "/images/policies.svg");  // no renderer yet
    EXPECT_EQ(before.icon, "");
    builder.setup_renderer();
    const Quillmark::PageTab tab = builder.page_brand("Privacy", "/images/policies.svg", "/privacy.html", "/");
    EXPECT_TRUE(tab.show);
    EXPECT_EQ(tab.icon, "policies");
    EXPECT_EQ(tab.logo, "");
    EXPECT_EQ(builder.page_brand("L", "/images/logo.png", "/x.html", "/").logo, "/images/logo.png");

    // A project with a parent shows the parent's tab: label and both links come from "tools", not
    // from "b". A project without one links to its own page and closes to the site root.
    const Quillmark::PageTab member =
        builder.brand_of_project({{"slug", "b"}, {"name", "B"}, {"parent", {{"slug", "tools"}, {"name", "Tools"}}}});
    EXPECT_EQ(member.label, "Tools");
    EXPECT_EQ(member.href, "/tools.html");
    EXPECT_EQ(member.close_href, "/tools.html");
    EXPECT_EQ(member.logo, "");
    const Quillmark::PageTab own = builder.brand_of_project({{"slug", "lib"}, {"name", "Lib"}});
    EXPECT_EQ(own.href, "/lib.html");
    EXPECT_EQ(own.close_href, "/");
    // Where url_path is given it decides the address, and the slug is not used: "group/lib" gives
    // "/group/lib.html".
    EXPECT_EQ(builder.brand_of_project({{"slug", "lib"}, {"url_path", "group/lib"}}).href, "/group/lib.html");
}

}  // namespace
}  // namespace buildertest

namespace buildertest {
namespace {

TEST_F(RendererSetup, LayoutDiagnosticsOfTheRunReachItsLog) {
    options.framework_dir = SOURCE + "/assets/lumora";
    file("templates/site/pages/broken.sta", "Site Broken\n  ((((\n");
    ASSERT_TRUE(load(json::object()));
    // Capturing starts right before the build and ends right after it, so text printed straight to
    // the console instead of to the run's log fails the test.
    testing::internal::CaptureStdout();
    builder.build();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    const std::vector<std::string> details = log.texts(Level::Detail);
    // The assertion guards details[0] below. That first entry must name the broken file by its
    // full path and start with the prefix of the other log lines.
    ASSERT_FALSE(details.empty());
    EXPECT_NE(details[0].find((templates() / "site/pages/broken.sta").string()), std::string::npos) << details[0];
    EXPECT_EQ(details[0].rfind("[Site] ", 0), 0u) << details[0];
}

}  // namespace
}  // namespace buildertest
