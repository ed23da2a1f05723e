// Copying the site's plain files: stamped names, destinations confined to the output folder, count lines.
#include "builder_fixture.h"

#include "site/builder/asset_copy.h"

#include <algorithm>

namespace buildertest {
namespace {

using Quillmark::copy_tree;
using Quillmark::static_dir_destination;
using testsupport::read_file;

class AssetCopy : public SiteTest {
protected:
    std::string stamped(const std::string& stem, const std::string& extension) {
        return stem + "_" + builder.build_stamp() + extension;
    }
};

TEST_F(AssetCopy, FrameworkFilesAreStampedOutsideVendor) {
    ASSERT_TRUE(load(json::object()));
    builder.copy_framework();
    EXPECT_EQ(errors(), std::vector<std::string>{"[Site] Framework templates not found: " +
                                                 (templates() / "site/framework").string()});
    EXPECT_TRUE(infos().empty());

    fs::create_directories(templates() / "site/framework");
    log.lines.clear();
    builder.copy_framework();
    EXPECT_EQ(lines(), std::vector<std::string>{"[Site] Framework: 0 files"});

    file("templates/site/framework/vendor/lib/x.js", "x");
    file("templates/site/framework/css/base.css", "base");
    file("templates/site/framework/images/a.svg", "<svg/>");
    file("templates/site/framework/vendorish/y.js", "y");
    log.lines.clear();
    builder.copy_framework();
    EXPECT_EQ(files_below(out()), (std::vector<std::string>{"css/" + stamped("base", ".css"), "images/a.svg",
                                                            "vendor/lib/x.js", "vendorish/" + stamped("y", ".js")}));
    EXPECT_EQ(read_file(out() / ("css/" + stamped("base", ".css"))), "base");
    EXPECT_EQ(lines(), std::vector<std::string>{"[Site] Framework: 4 files"});
}

TEST_F(AssetCopy, SiteStylesheetsAndScriptsAreStampedByExactExtension) {
    for (const char* name : {"css/site.css", "css/print.CSS", "css/.css", "css/deep/a.css", "css/logo.png",
                             "scripts/app.min.js", "scripts/data.json"})
        file(std::string("site/") + name, name);
    ASSERT_TRUE(load(json::object()));
    builder.copy_site_assets();
    EXPECT_EQ(files_below(out()),
              (std::vector<std::string>{"css/.css", "css/deep/" + stamped("a", ".css"), "css/logo.png", "css/print.CSS",
                                        "css/" + stamped("site", ".css"), "scripts/" + stamped("app.min", ".js"),
                                        "scripts/data.json"}));
    EXPECT_EQ(read_file(out() / ("scripts/" + stamped("app.min", ".js"))), "scripts/app.min.js");
    EXPECT_EQ(lines(), std::vector<std::string>{"[Site] Site assets: 7 files"});

    EXPECT_EQ(builder.stamped_asset_path("a/b.js"), fs::path("a/" + stamped("b", ".js")));
    EXPECT_EQ(builder.stamped_asset_path("a/b.Js"), fs::path("a/b.Js"));
    EXPECT_EQ(builder.stamped_asset_path("b.css.map"), fs::path("b.css.map"));
    EXPECT_EQ(builder.stamped_asset_path("lib.min.mjs"), fs::path("lib.min.mjs"));
}

TEST_F(AssetCopy, StaticFilesStayInsideTheOutputFolder) {
    file("site/robots.txt", "robots");
    file("site/sub/a.txt", "a");
    file("x", "outside");
    ASSERT_TRUE(load({{"static_files", {"/robots.txt", "sub/a.txt", "missing.txt", 5, "", "../x", "sub/../../x"}}}));
    builder.copy_static_files();
    EXPECT_EQ(files_below(out()), (std::vector<std::string>{"robots.txt", "sub/a.txt"}));
    EXPECT_EQ(errors(), (std::vector<std::string>{
                            "[Site] Skipping 'static_files' entry 4: it must be a file name (a text), not 5",
                            "[Site] File not found: " + (site() / "missing.txt").string(),
                            "[Site] Static file refused: ../x would be written outside the output folder",
                            "[Site] Static file refused: sub/../../x would be written outside the output folder"}));
    EXPECT_EQ(infos(), std::vector<std::string>{"[Site] Static: 2 files"});
    EXPECT_FALSE(fs::exists(dir / "site/x"));

    log.lines.clear();
    ASSERT_TRUE(load({{"static_files", {"missing.txt"}}}));
    builder.copy_static_files();
    EXPECT_TRUE(infos().empty());
}

TEST_F(AssetCopy, StaticDirsWithTheirDestinations) {
    file("site/assets-src/a.txt", "a");
    file("site/assets-src/deep/b.txt", "b");
    file("site/dl/app.zip", "zip");
    file("shared/s.txt", "s");
    ASSERT_TRUE(load({{"static_dirs",
                       {{{"dest", "x"}},
                        {{"src", ""}},
                        {{"src", "assets-src"}, {"dest", "/assets"}},
                        {{"src", "dl"}, {"dest", "downloads/"}},
                        {{"src", "other"}, {"dest", "downloads/win"}},
                        {{"src", "gone"}},
                        {{"src", "assets-src"}, {"dest", "../escape"}},
                        {{"src", "../shared"}},
                        {{"src", (dir / "shared").string()}, {"dest", "abs"}},
                        {{"src", "assets-src"}, {"dest", 3}},
                        {{"src", true}},
                        "not an object"}}}));
    builder.reset_downloads();
    builder.copy_static_dirs();
    EXPECT_EQ(files_below(out()), (std::vector<std::string>{"abs/s.txt", "assets/a.txt", "assets/deep/b.txt"}));
    EXPECT_EQ(infos(), (std::vector<std::string>{
                           "[Site] Downloads come from static_dirs entry \"dl\". A downloads/ folder beside the site "
                           "config works without an entry.",
                           "[Site] Static dirs: 3 files"}));
    EXPECT_EQ(
        errors(),
        (std::vector<std::string>{
            "[Site] Skipping 'static_dirs' entry 12: it must be a folder entry (an object with \"src\"), "
            "not \"not an object\"",
            "[Site] static_dirs entry refused: 'src' must name a folder, in {\"dest\":\"x\"}",
            "[Site] static_dirs entry refused: 'src' must name a folder, in {\"src\":\"\"}",
            "[Site] static_dirs entry \"other\" skipped: downloads are copied from " + (site() / "dl").string(),
            "[Site] static_dir source not found: " + (site() / "gone").string(),
            "[Site] static_dirs entry \"assets-src\" refused: its destination ../escape lies outside the output folder",
            "[Site] static_dirs entry \"../shared\" refused: its destination ../shared lies outside the output folder",
            "[Site] static_dirs entry \"assets-src\" refused: 'dest' must be a text",
            "[Site] static_dirs entry refused: 'src' must be a text, in {\"src\":true}"}));
    EXPECT_FALSE(fs::exists(dir / "site/escape"));
}

TEST_F(AssetCopy, ADestinationThatIsALinkOutOfTheOutputIsRefused) {
    file("site/src/a.txt", "a");
    fs::create_directories(out());
    fs::create_directories(dir / "elsewhere");
    fs::create_directory_symlink(dir / "elsewhere", out() / "linked");
    file("site/linked/a.txt", "a");
    ASSERT_TRUE(load({{"static_dirs", {{{"src", "src"}, {"dest", "linked"}}}}, {"static_files", {"linked/a.txt"}}}));
    builder.copy_static_dirs();
    builder.copy_static_files();
    EXPECT_TRUE(fs::is_empty(dir / "elsewhere"));
    EXPECT_EQ(errors(),
              (std::vector<std::string>{
                  "[Site] static_dirs entry \"src\" refused: its destination linked lies outside the output folder",
                  "[Site] Static file refused: linked/a.txt would be written outside the output folder"}));
}

TEST_F(AssetCopy, ImagesFaviconAndSecondRuns) {
    file("site/images/logo.png", "png");
    file("site/favicon/favicon.ico", "ico");
    file("site/favicon/icons/a.png", "a");
    ASSERT_TRUE(load(json::object()));
    builder.copy_images();
    builder.copy_favicon();
    EXPECT_EQ(files_below(out()), (std::vector<std::string>{"favicon.ico", "icons/a.png", "images/logo.png"}));
    EXPECT_EQ(infos(), (std::vector<std::string>{"[Site] Images: 1 files", "[Site] Favicon: 2 files"}));

    // Copies replace and never delete.
    file("site/images/logo.png", "new");
    file("site/out/images/stale.png", "stale");
    builder.copy_images();
    EXPECT_EQ(read_file(out() / "images/logo.png"), "new");
    EXPECT_TRUE(fs::exists(out() / "images/stale.png"));

    // Missing folders pass without a line.
    fs::remove_all(site() / "images");
    fs::remove_all(site() / "favicon");
    log.lines.clear();
    builder.copy_images();
    builder.copy_favicon();
    builder.copy_site_assets();
    EXPECT_TRUE(log.lines.empty());
}

TEST_F(AssetCopy, CopyTreeCopiesFilesAndDoesNotEnterFolderLinks) {
    file("src/a.txt", "a");
    file("src/empty/.keep", "");
    fs::create_directories(dir / "src/really-empty");
    file("target-dir/t.txt", "t");
    file("target.txt", "target");
    fs::create_directory_symlink(dir / "target-dir", dir / "src/dir-link");
    fs::create_symlink(dir / "target.txt", dir / "src/file-link.txt");
    fs::create_symlink(dir / "nowhere", dir / "src/dangling");
    EXPECT_EQ(copy_tree(dir / "src", dir / "dst"), 3);
    EXPECT_EQ(files_below(dir / "dst"), (std::vector<std::string>{"a.txt", "empty/.keep", "file-link.txt"}));
    EXPECT_FALSE(fs::exists(dir / "dst/really-empty"));
    EXPECT_FALSE(fs::is_symlink(dir / "dst/file-link.txt"));
    EXPECT_EQ(read_file(dir / "dst/file-link.txt"), "target");
    EXPECT_EQ(copy_tree(dir / "none", dir / "dst"), -1);
    EXPECT_EQ(copy_tree(dir / "target.txt", dir / "dst"), -1);
    // A destination inside the source is not walked into.
    EXPECT_EQ(copy_tree(dir / "src", dir / "src/copy"), 3);
    EXPECT_EQ(files_below(dir / "src/copy"), (std::vector<std::string>{"a.txt", "empty/.keep", "file-link.txt"}));
}

TEST(StaticDirDestination, NormalisedRelativePaths) {
    struct Case {
        json entry;
        std::optional<std::string> destination;
    };
    const Case cases[] = {
        {{{"src", "a"}}, "a"},
        {{{"src", "a"}, {"dest", "//b/./c/"}}, "b/c"},
        {{{"src", "/abs/dl"}}, "abs/dl"},
        {{{"dest", "downloads/"}}, "downloads"},
        {{{"src", "docs-extra"}, {"dest", "/downloads/"}}, "downloads"},
        {{{"dest", "a/./b//c/"}}, "a/b/c"},
        {{{"dest", "x/../../y"}}, "../y"},
        {json::object(), ""},
        {{{"src", "a"}, {"dest", 1}}, std::nullopt},
        {{{"src", 1}}, std::nullopt},
    };
    for (const Case& c : cases) {
        const auto destination = static_dir_destination(c.entry);
        ASSERT_EQ(destination.has_value(), c.destination.has_value()) << c.entry.dump();
        if (destination) {
            EXPECT_EQ(destination->generic_string(), *c.destination) << c.entry.dump();
        }
    }
}

TEST_F(AssetCopy, RuntimeAssetCarriesTheBanner) {
    file("in.js", "let a = 1;\n");
    file("empty.css", "");
    ASSERT_TRUE(load(json::object()));
    builder.copy_runtime_asset(dir / "in.js", dir / "out.js");
    builder.copy_runtime_asset(dir / "empty.css", dir / "out.css");
    const std::string banner = read_file(dir / "out.css");
    ASSERT_EQ(banner.rfind("/*", 0), 0u);
    EXPECT_EQ(banner.substr(banner.size() - 3), "*/\n");
    EXPECT_EQ(read_file(dir / "out.js"), banner + "let a = 1;\n");
    EXPECT_TRUE(errors().empty());

    builder.copy_runtime_asset(dir / "none.js", dir / "never.js");
    EXPECT_EQ(errors(), std::vector<std::string>{"[Site] Missing runtime asset: " + (dir / "none.js").string()});
    EXPECT_FALSE(fs::exists(dir / "never.js"));
}

// A link planted in the output folder never carries a copy out of it: every copy step refuses such a file
// with one line naming it, and the folder the links point at keeps every file as it was.
TEST_F(AssetCopy, LinksPlantedInTheOutputAreRefusedByEveryCopy) {
    file("templates/site/framework/vendor/lib/x.js", "x");
    file("templates/site/framework/css/base.css", "base");
    file("site/images/logo.png", "png");
    file("site/css/site.css", "css");
    file("site/scripts/app.js", "js");
    file("site/favicon/favicon.ico", "ico");
    file("site/assets/deep/a.txt", "a");
    file("sentinel/favicon.ico", "kept");
    for (const char* name : {"vendor", "images", "css", "scripts", "assets/deep"}) {
        fs::create_directories(dir / "sentinel" / name);
        fs::create_directories((out() / name).parent_path());
        fs::create_directory_symlink(dir / "sentinel" / name, out() / name);
    }
    fs::create_symlink(dir / "sentinel/favicon.ico", out() / "favicon.ico");
    ASSERT_TRUE(load({{"static_dirs", {{{"src", "assets"}}}}}));
    builder.copy_framework();
    builder.copy_images();
    builder.copy_site_assets();
    builder.copy_favicon();
    builder.copy_static_dirs();

    EXPECT_EQ(files_below(dir / "sentinel"), std::vector<std::string>{"favicon.ico"});
    EXPECT_EQ(read_file(dir / "sentinel/favicon.ico"), "kept");
    std::vector<std::string> refused;
    for (const std::string& target : std::vector<std::string>{
             "vendor/lib/x.js", "css/" + stamped("base", ".css"), "images/logo.png", "css/" + stamped("site", ".css"),
             "scripts/" + stamped("app", ".js"), std::string("favicon.ico"), std::string("assets/deep/a.txt")})
        refused.push_back("[Site] File refused: " + (out() / target).string() + " lies outside the output folder " +
                          out().string());
    auto logged = errors();
    std::sort(logged.begin(), logged.end());
    std::sort(refused.begin(), refused.end());
    EXPECT_EQ(logged, refused);
    EXPECT_EQ(infos(), std::vector<std::string>{"[Site] Framework: 0 files"});
}

}  // namespace
}  // namespace buildertest
