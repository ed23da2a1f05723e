// The whole run: its two guards, the announcement, the steps in their order, and failures that do not
// stop it.
#include "builder_fixture.h"

#include "common/provenance.h"
#include "site/builder/builder_files.h"
#include "site/builder/downloads.h"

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
    EXPECT_EQ(errors()[0].rfind("[Site] Could not create output directory " + (dir / "blocker/out").string() + ": ", 0),
              0u);
}

TEST_F(BuildRun, StepsRunInTheirOrder) {
    full_site();
    ASSERT_TRUE(load(full_config()));
    builder.build();
    std::vector<std::string> expected = announcement();
    for (const char* line : {"[Site] Framework: 1 files", RENDERER_FAILED, "[Site] Static: 1 files",
                             "[Site] Images: 1 files", "[Site] Site assets: 1 files", "[Site] Favicon: 1 files",
                             "[Site] Static dirs: 1 files", "[Site] Nav menus: 2 derived", "[Site] Menus: 2 prepared",
                             "[Site] Slots: 1 prepared", "[Site] Home: 1 sections", "[Site] Content: 0 pages",
                             "[Site] Projects: 0 rendered", "[Site] Build complete."})
        expected.push_back(line);
    EXPECT_EQ(lines(), expected);
    EXPECT_EQ(errors(), std::vector<std::string>{RENDERER_FAILED});
    const std::string stamp = builder.build_stamp();
    EXPECT_EQ(files_below(out()), (std::vector<std::string>{Quillmark::WRITTEN_LIST, "base_" + stamp + ".css",
                                                            "css/site_" + stamp + ".css", "extra/e.txt", "favicon.ico",
                                                            "images/a.png", "robots.txt", "site.webmanifest"}));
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

// What a killed run left of its unfinished writes (files, and a folder made under a temporary name) goes at
// the end of the next run, with one line; everything else of the output stays.
TEST_F(BuildRun, TheLeftoversOfAKilledRunGoAtTheEnd) {
    full_site();
    const std::string stale = Quillmark::STALE_WRITE_PREFIX;
    file("site/out/" + stale + "9-1", "<html><body>half");
    file("site/out/images/" + stale + "9-2", "");
    file("site/out/a/docs/" + stale + "9-3/.quillmark-generated", "");
    file("site/out/mine.txt", "mine");
    ASSERT_TRUE(load(full_config()));
    builder.build();
    const auto all = lines();
    ASSERT_GE(all.size(), 2u);
    EXPECT_EQ(all[all.size() - 2], "[Site] Removed 3 unfinished file(s) of an interrupted run");
    const std::string stamp = builder.build_stamp();
    EXPECT_EQ(files_below(out()),
              (std::vector<std::string>{Quillmark::WRITTEN_LIST, "base_" + stamp + ".css", "css/site_" + stamp + ".css",
                                        "extra/e.txt", "favicon.ico", "images/a.png", "mine.txt", "robots.txt",
                                        "site.webmanifest"}));
}

// A folder the build makes for itself appears with its sentinel inside, never without it, and the
// removal of such a folder takes the sentinel last.
TEST_F(BuildRun, GeneratedFoldersAppearWithTheirSentinel) {
    std::error_code error;
    EXPECT_TRUE(Quillmark::make_generated_folder(out() / "a/docs/1.0", error)) << error.message();
    EXPECT_EQ(files_below(out()), std::vector<std::string>{"a/docs/1.0/.quillmark-generated"});
    file("site/out/a/docs/1.0/p.html", "p");
    EXPECT_TRUE(Quillmark::make_generated_folder(out() / "a/docs/1.0", error));
    EXPECT_EQ(files_below(out() / "a/docs/1.0"), (std::vector<std::string>{".quillmark-generated", "p.html"}));
    file("site/out/blocker", "");
    EXPECT_FALSE(Quillmark::make_generated_folder(out() / "blocker/1.0", error));
    EXPECT_TRUE(error);
    EXPECT_EQ(files_below(out()),
              (std::vector<std::string>{"a/docs/1.0/.quillmark-generated", "a/docs/1.0/p.html", "blocker"}));

    Quillmark::remove_generated_folder(out(), out() / "a/docs/1.0", error);
    EXPECT_FALSE(error) << error.message();
    EXPECT_FALSE(fs::exists(out() / "a/docs/1.0"));
}

// On a full disk every write fails the same way: the first failure names its file and the cause, the others
// are counted in one line at the end of the run.
TEST_F(BuildRun, AFullDiskIsToldOnceWithItsCause) {
    const int pages = 120;
    const fs::path version = site() / "acme/versions/1.0";
    fs::create_directories(version);
    ASSERT_TRUE(Quillmark::write_provenance(version, {"1.0.0", "abc", "2024-01-02", "Jan 2, 2024", false}));
    for (int i = 0; i < pages; ++i)
        file("site/acme/versions/1.0/p" + std::to_string(i) + ".html", std::string(1000, 'p'));
    file("site/acme/.quillmark-project", json({{"format", 1}, {"slug", "acme"}}).dump());
    testsupport::FullDiskFolder disk(out(), 32 * 1024);
    if (!disk.mounted()) GTEST_SKIP() << "a small tmpfs cannot be mounted here (not root)";
    ASSERT_TRUE(load({{"projects", json::array({{{"config", "acme/.quillmark-project"}}})}}));
    builder.build();

    const std::string cause = "No space left on device";
    std::vector<std::string> told;
    for (const std::string& line : errors())
        if (line.find(cause) != std::string::npos) told.push_back(line);
    ASSERT_EQ(told.size(), 2u) << testing::PrintToString(errors());
    EXPECT_EQ(told[0].rfind("[Site] Could not ", 0), 0u) << told[0];
    EXPECT_EQ(told[0].substr(told[0].size() - cause.size() - 2), ": " + cause);
    const std::string more = "[Site] " + cause + ": ";
    ASSERT_EQ(told[1].rfind(more, 0), 0u) << told[1];
    // Every page that is not there is one of the failures told or counted.
    int missing = 0;
    for (int i = 0; i < pages; ++i) missing += !fs::exists(out() / ("acme/docs/1.0/p" + std::to_string(i) + ".html"));
    EXPECT_GT(missing, pages / 2);
    EXPECT_GE(std::stoi(told[1].substr(more.size())) + 1, missing);
    EXPECT_EQ(told[1].substr(told[1].find(' ', more.size())), " more file(s) could not be written");
}

}  // namespace
}  // namespace buildertest
