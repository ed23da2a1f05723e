// The whole run: its two guards, the announcement, the steps in their order, and failures that do not
// stop it.
#include "builder_fixture.h"

namespace buildertest {
namespace {


class BuildRun : public SiteTest {
protected:
    // A site on which every step that is built logs its count line.
    void full_site() {
        file("templates/site/framework/base.css", "b");
        file("templates/site/content/projects.html", "p");
        file("templates/site/content/socials.html", "s");
        file("site/robots.txt", "r");
        file("site/images/a.png", "a");
        file("site/css/site.css", "c");
        file("site/favicon/favicon.ico", "f");
        file("site/extra/e.txt", "e");
        file("site/hero.html", "h");
    }
    json full_config() {
        return {{"description", "D"},
                {"projects", {{{"slug", "a"}}}},
                {"socials", {{{"label", "L"}}}},
                {"static_files", {"robots.txt"}},
                {"static_dirs", {{{"src", "extra"}}}},
                {"slots", {{"hero", "hero.html"}}},
                {"home", {{"sections", {{{"type", "description"}}}}}}};
    }
    std::vector<std::string> announcement() {
        return {"[Site] Templates: " + templates().string(), "[Site] Output:    " + out().string(),
                "[Site] Stamp:     " + builder.build_stamp()};
    }
};

TEST_F(BuildRun, GuardsStopBeforeAnythingIsWritten) {
    file("site/.quillmark-site", "{}");
    ASSERT_TRUE(builder.load((site() / ".quillmark-site").string(), options));
    builder.build();
    EXPECT_EQ(lines(), std::vector<std::string>{"[Site] No output directory configured."});

    log.lines.clear();
    options.templates_dir = "";
    ASSERT_TRUE(load(json::object()));
    builder.build();
    EXPECT_EQ(lines(), std::vector<std::string>{"[Site] No templates directory configured."});
    EXPECT_FALSE(fs::exists(out()));

    // An output folder that cannot be made ends the run with one line.
    log.lines.clear();
    file("blocker", "");
    options.templates_dir = templates().string();
    ASSERT_TRUE(load({{"output", (dir / "blocker/out").string()}}));
    builder.build();
    ASSERT_EQ(lines().size(), 1u);
    EXPECT_EQ(errors()[0].rfind("[Site] Could not create output directory " + (dir / "blocker/out").string() + ": ", 0), 0u);
}

TEST_F(BuildRun, StepsRunInTheirOrder) {
    full_site();
    ASSERT_TRUE(load(full_config()));
    builder.build();
    std::vector<std::string> expected = announcement();
    for (const char* line : {"[Site] Framework: 1 files", RENDERER_FAILED, "[Site] Static: 1 files", "[Site] Images: 1 files",
                             "[Site] Site assets: 1 files", "[Site] Favicon: 1 files", "[Site] Static dirs: 1 files",
                             "[Site] Nav menus: 2 derived", "[Site] Menus: 2 prepared", "[Site] Slots: 1 prepared",
                             "[Site] Home: 1 sections", "[Site] Content: 0 pages", "[Site] Projects: 0 rendered", "[Site] Build complete."})
        expected.push_back(line);
    EXPECT_EQ(lines(), expected);
    EXPECT_EQ(errors(), std::vector<std::string>{RENDERER_FAILED});
    const std::string stamp = builder.build_stamp();
    EXPECT_EQ(files_below(out()), (std::vector<std::string>{"base_" + stamp + ".css", "css/site_" + stamp + ".css",
                                                            "extra/e.txt", "favicon.ico", "images/a.png", "robots.txt", "site.webmanifest"}));
}

TEST_F(BuildRun, FailingStepsDoNotStopTheRun) {
    full_site();
    fs::remove_all(templates() / "site/framework");
    fs::remove(site() / "robots.txt");
    // A file where the images folder must go makes the copy throw.
    file("site/out/images", "in the way");
    ASSERT_TRUE(load(full_config()));
    builder.build();

    const std::vector<std::string> all = lines();
    ASSERT_GE(all.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(all.begin(), all.begin() + 3), announcement());
    EXPECT_EQ(all.back(), "[Site] Build complete.");
    const std::vector<std::string> failures = errors();
    ASSERT_EQ(failures.size(), 4u);
    EXPECT_EQ(failures[0], "[Site] Framework templates not found: " + (templates() / "site/framework").string());
    EXPECT_EQ(failures[1], RENDERER_FAILED);
    EXPECT_EQ(failures[2], "[Site] File not found: " + (site() / "robots.txt").string());
    EXPECT_EQ(failures[3].rfind("[Site] Images: ", 0), 0u) << failures[3];
    EXPECT_NE(failures[3].find((out() / "images").string()), std::string::npos) << failures[3];
    EXPECT_TRUE(log.logged("[Site] Home: 1 sections"));
    EXPECT_EQ(builder.logger().errors_logged(), 4);
}

}  // namespace
}  // namespace buildertest
