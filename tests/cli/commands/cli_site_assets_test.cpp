// `site build` with the shipped assets: the starter site from the source tree, and the installed layout
// with the assets beside the executable.
#include "common/provenance.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;
using testsupport::read_file;
using testsupport::run_program;

TEST(StarterSite, BuildsStrictWithTheShippedTemplates) {
    testsupport::TempDir dir;
    const std::string cli = testsupport::built_program("quillmark-cli");
    ASSERT_EQ(run_program({cli, "site", "init", (dir / "s").string()}).code, 0);
    const auto run = run_program({cli, "site", "build", "--strict", "--porcelain", (dir / "s/.quillmark-site").string()});
    ASSERT_EQ(run.code, 0) << run.out << run.err;
    EXPECT_EQ(run.err, "");
    // The home page and the page a host shows for a missing address.
    EXPECT_NE(run.out.find("I\t[Site] Content: 2 pages\n"), std::string::npos) << run.out;
    EXPECT_TRUE(fs::exists(dir / "s/output/404.html"));
    // The shipped framework loads, so the home page carries its chrome and the run writes the runtime files.
    EXPECT_NE(run.out.find("I\t[Site] Renderer ready (footer + settings emitted)\n"), std::string::npos) << run.out;
    const std::string stamp = Quillmark::local_date("%Y%m%d");
    const std::string home = read_file(dir / "s/output/index.html");
    // A site without a favicon set names an empty icon, so the browser asks for none.
    for (const std::string& part : {std::string("<title>My Site</title>"), std::string("id=\"ul-titlebar\""),
                                   std::string("<link rel=\"icon\" href=\"data:,\" />"),
                                   std::string("A new site"), "css/ul_" + stamp + ".css", "scripts/ul_shell_" + stamp + ".js"})
        EXPECT_NE(home.find(part), std::string::npos) << part;
    for (const std::string& file : {"css/ul_" + stamp + ".css", "css/ul_site_" + stamp + ".css", "scripts/ul_shell_" + stamp + ".js"})
        EXPECT_TRUE(fs::exists(dir / "s/output" / file)) << file;
    EXPECT_TRUE(fs::exists(dir / "s/output/site.webmanifest"));
}

// The installed layout: assets beside the executable are used only when both folders are there.
TEST(BuildRunInstalled, AssetsBesideTheExecutable) {
    testsupport::TempDir dir;
    const fs::path bin = dir / "bin";
    fs::create_directories(bin);
    fs::copy_file(testsupport::built_program("quillmark-cli"), bin / "quillmark-cli");
    const std::string cli = (bin / "quillmark-cli").string();
    ASSERT_EQ(run_program({cli, "site", "init", (dir / "s").string()}).code, 0);
    const std::string config = (dir / "s/.quillmark-site").string();

    testsupport::write_file(bin / "assets/templates/site/framework/images/x.svg", "<svg/>");
    testsupport::write_file(bin / "assets/templates/site/content/includes/head.html", "");
    auto run = run_program({cli, "site", "build", "--strict", "--porcelain", config});
    EXPECT_EQ(run.code, 0) << run.out;
    EXPECT_NE(run.out.find("I\t[Site] Templates: " + std::string(QUILLMARK_SOURCE_DIR) + "/assets/templates\n"),
              std::string::npos)
        << run.out;

    // A whole installed framework and page components beside the executable.
    fs::copy(std::string(QUILLMARK_SOURCE_DIR) + "/assets/lumora", bin / "assets/lumora", fs::copy_options::recursive);
    fs::copy(std::string(QUILLMARK_SOURCE_DIR) + "/assets/templates/site/pages", bin / "assets/templates/site/pages",
             fs::copy_options::recursive);
    run = run_program({cli, "site", "build", "--strict", "--porcelain", config});
    EXPECT_EQ(run.code, 0) << run.out;
    EXPECT_NE(run.out.find("I\t[Site] Templates: " + (bin / "assets/templates").string() + "\n"), std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("I\t[Site] Framework: 1 files\n"), std::string::npos) << run.out;
    EXPECT_TRUE(fs::exists(dir / "s/output/images/x.svg"));
}

}  // namespace
