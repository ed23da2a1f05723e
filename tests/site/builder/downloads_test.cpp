// The downloads folder of the output and the update manifest beside a project's platform files.
#include "builder_fixture.h"

#include "site/builder/downloads.h"

namespace buildertest {
namespace {

using Quillmark::absolute_url;
using Quillmark::format_file_size;
using testsupport::read_file;
using testsupport::sha256sum;

TEST(FormatFileSize, Units) {
    const std::pair<std::uint64_t, const char*> cases[] = {
        {0, "0 bytes"},         {512, "512 bytes"},
        {1023, "1023 bytes"},   {1024, "1 KB"},
        {1536, "2 KB"},         {2560, "2 KB"},
        {1048575, "1024 KB"},   {1048576, "1.0 MB"},
        {1572864, "1.5 MB"},    {1073741823, "1024.0 MB"},
        {1073741824, "1.0 GB"}, {5368709120ull, "5.0 GB"},
    };
    for (const auto& [bytes, text] : cases) EXPECT_EQ(format_file_size(bytes), text) << bytes;
}

TEST(AbsoluteUrl, BaseAndPath) {
    struct Case {
        const char* base;
        const char* path;
        const char* url;
    };
    const Case cases[] = {
        {"https://ex.org/", "/downloads/a.zip", "https://ex.org/downloads/a.zip"},
        {"https://ex.org///", "notes.html", "https://ex.org/notes.html"},
        {"https://ex.org/site", "/a", "https://ex.org/site/a"},
        {"", "/downloads/a.zip", "/downloads/a.zip"},
        {"https://ex.org", "https://other.org/x", "https://other.org/x"},
        {"https://ex.org", "http://other.org/x", "http://other.org/x"},
        {"https://ex.org", "HTTPS://other.org/x", "https://ex.org/HTTPS://other.org/x"},
        {"https://ex.org", "", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(absolute_url(c.base, c.path), c.url) << c.base << " " << c.path;
}

class UpdateManifest : public SiteTest {
protected:
    void SetUp() override {
        file("site/out/downloads/app-win.exe", "windows!");
        file("site/out/downloads/app-mac.dmg", "mac");
    }
    json project(json downloads) {
        return {{"slug", "app"}, {"latest_tag", "1.4.0"}, {"downloads", std::move(downloads)}};
    }
    json two_platforms() {
        return json::array({{{"url", "/downloads/app-win.exe"}, {"platform_key", "windows"}},
                            {{"url", "/downloads/app-mac.dmg"}, {"platform_key", "macos"}}});
    }
    fs::path manifest() { return out() / "downloads/latest.json"; }
};

TEST_F(UpdateManifest, TwoPlatformsWithDigestsSizesAndAddresses) {
    ASSERT_TRUE(load({{"url", "https://ex.org/"}}));
    json p = project(two_platforms());
    builder.write_update_manifest(p, "suite/app");
    const std::string expected =
        "{\n"
        "  \"download_page\": \"https://ex.org/suite/app.html\",\n"
        "  \"platforms\": {\n"
        "    \"macos\": {\n"
        "      \"sha256\": \"" +
        sha256sum(out() / "downloads/app-mac.dmg") +
        "\",\n"
        "      \"size\": 3,\n"
        "      \"url\": \"https://ex.org/downloads/app-mac.dmg\"\n"
        "    },\n"
        "    \"windows\": {\n"
        "      \"sha256\": \"" +
        sha256sum(out() / "downloads/app-win.exe") +
        "\",\n"
        "      \"size\": 8,\n"
        "      \"url\": \"https://ex.org/downloads/app-win.exe\"\n"
        "    }\n"
        "  },\n"
        "  \"version\": \"1.4.0\"\n"
        "}\n";
    EXPECT_EQ(read_file(manifest()), expected);
    EXPECT_EQ(lines(),
              std::vector<std::string>{"[Site] Update manifest: /downloads/latest.json (v1.4.0, 2 platform(s))"});
    EXPECT_EQ(p["downloads"][0]["size"], "8 bytes");
    EXPECT_EQ(p["downloads"][1]["size"], "3 bytes");
}

TEST_F(UpdateManifest, VersionPageNotesAndDate) {
    struct Case {
        json keys;            // laid over the project
        std::string version;  // empty: no manifest
        std::string download_page;
        json extra;  // notes_url / pub_date expected in the manifest
    };
    const Case cases[] = {
        {{{"downloads_version", "1.5.0"}}, "1.5.0", "/app.html", json::object()},
        {{{"downloads_version", ""}}, "", "", json::object()},
        {{{"latest_tag", ""}}, "", "", json::object()},
        {{{"download_page", "https://shop.example/app"}, {"notes_url", "notes.html"}, {"pub_date", "May"}},
         "1.4.0",
         "https://shop.example/app",
         {{"notes_url", "/notes.html"}, {"pub_date", "May"}}},
        {{{"download_page", "get.html"}, {"notes_url", ""}, {"pub_date", 5}}, "1.4.0", "/get.html", json::object()},
        {{{"notes_url", 5}, {"pub_date", ""}}, "1.4.0", "/app.html", json::object()},
    };
    ASSERT_TRUE(load(json::object()));
    for (const Case& c : cases) {
        fs::remove(manifest());
        log.lines.clear();
        json p = project(two_platforms());
        p.update(c.keys);
        builder.write_update_manifest(p, "app");
        if (c.version.empty()) {
            EXPECT_FALSE(fs::exists(manifest())) << c.keys.dump();
            EXPECT_TRUE(errors().empty());
            continue;
        }
        json written = json::parse(read_file(manifest()));
        EXPECT_EQ(written["version"], c.version) << c.keys.dump();
        EXPECT_EQ(written["download_page"], c.download_page) << c.keys.dump();
        EXPECT_EQ(written["platforms"]["windows"]["url"], "/downloads/app-win.exe");
        for (const char* key : {"notes_url", "pub_date"})
            EXPECT_EQ(written.contains(key), c.extra.contains(key)) << key << " " << c.keys.dump();
        for (const auto& [key, value] : c.extra.items()) EXPECT_EQ(written[key], value) << key;
        EXPECT_EQ(errors(), std::vector<std::string>{
                                "[Site] No site \"url\" set \xe2\x80\x94 update manifest urls will be relative"});
    }
}

TEST_F(UpdateManifest, DownloadsThatAreNotListed) {
    file("site/out/downloads/win/a.exe", "a");
    file("site/out/downloads/mac/b.dmg", "bb");
    file("site/out/app.zip", "zip");
    file("site/out/images/c.zip", "c");
    file("secret", "secret");
    ASSERT_TRUE(load({{"url", "https://ex.org"}}));
    const std::string out_dir = out().string();

    json p = project({{{"url", "https://other.org/a.exe"}, {"platform_key", "linux"}},
                      {{"url", "/downloads/missing.exe"}, {"platform_key", "linux"}},
                      {{"url", "/downloads/../../../secret"}, {"platform_key", "linux"}},
                      {{"url", "/downloads/win/a.exe"}, {"platform_key", "windows"}},
                      {{"url", "/downloads/app-win.exe"}, {"platform_key", "windows"}},
                      {{"url", "/downloads/mac/b.dmg"}, {"platform_key", "macos"}},
                      {{"url", "/downloads/app-mac.dmg"}},
                      "not an object"});
    builder.write_update_manifest(p, "app");
    EXPECT_EQ(errors(),
              (std::vector<std::string>{
                  "[Site] Download not staged (size/manifest skipped): " + out_dir + "/downloads/missing.exe",
                  "[Site] Download refused (outside the output folder): /downloads/../../../secret in project 'app'",
                  "[Site] Duplicate platform_key 'windows' in project 'app' \xe2\x80\x94 keeping the first",
                  "[Site] Platform downloads for 'app' span multiple folders; manifest stays in /downloads/win"}));
    const json written = json::parse(read_file(out() / "downloads/win/latest.json"));
    EXPECT_EQ(written["platforms"].size(), 2u);
    EXPECT_EQ(written["platforms"]["windows"]["size"], 1);
    EXPECT_EQ(written["platforms"]["macos"]["url"], "https://ex.org/downloads/mac/b.dmg");
    EXPECT_FALSE(p["downloads"][0].contains("size"));
    EXPECT_FALSE(p["downloads"][2].contains("size"));
    EXPECT_EQ(p["downloads"][4]["size"], "8 bytes");  // sized although the duplicate is not listed
    EXPECT_EQ(p["downloads"][6]["size"], "3 bytes");
    EXPECT_EQ(infos(),
              std::vector<std::string>{"[Site] Update manifest: /downloads/win/latest.json (v1.4.0, 2 platform(s))"});

    // A platform file in the site root alone writes nothing; followed by one in downloads, the manifest goes there.
    log.lines.clear();
    json root_only = project({{{"url", "/app.zip"}, {"platform_key", "any"}}});
    builder.write_update_manifest(root_only, "app");
    EXPECT_TRUE(log.lines.empty());
    EXPECT_FALSE(fs::exists(manifest()));
    json root_first = project({{{"url", "/app.zip"}, {"platform_key", "any"}},
                               {{"url", "/downloads/app-mac.dmg"}, {"platform_key", "macos"}}});
    builder.write_update_manifest(root_first, "app");
    EXPECT_TRUE(errors().empty());
    EXPECT_EQ(json::parse(read_file(manifest()))["platforms"].size(), 2u);

    // The manifest is written only inside the downloads folder.
    log.lines.clear();
    json images = project({{{"url", "/images/c.zip"}, {"platform_key", "any"}}});
    builder.write_update_manifest(images, "app");
    EXPECT_EQ(errors(), std::vector<std::string>{
                            "[Site] Update manifest for 'app' not written: /images is not inside /downloads"});
    EXPECT_FALSE(fs::exists(out() / "images/latest.json"));

    // Nothing to do without a downloads list.
    log.lines.clear();
    json none = {{"slug", "x"}, {"downloads", "no"}};
    builder.write_update_manifest(none, "x");
    EXPECT_TRUE(log.lines.empty());
}

// Two projects whose platform files share a folder: the first one's manifest stays, the second is refused by
// name; a project with a folder of its own still gets its manifest.
TEST_F(UpdateManifest, OneManifestPerFolderAndRun) {
    file("site/out/downloads/tool/tool-win.exe", "tool");
    ASSERT_TRUE(load({{"url", "https://ex.org"}}));
    json app = project(two_platforms());
    builder.write_update_manifest(app, "app");
    const std::string first = read_file(manifest());
    json other = project(json::array({{{"url", "/downloads/app-mac.dmg"}, {"platform_key", "macos"}}}));
    other["slug"] = "other";
    other["latest_tag"] = "9.0.0";
    builder.write_update_manifest(other, "other");
    EXPECT_EQ(errors(),
              std::vector<std::string>{"[Site] Update manifest for 'other' not written: /downloads/latest.json "
                                       "already holds the update manifest of 'app'; give each project its "
                                       "own downloads folder"});
    EXPECT_EQ(read_file(manifest()), first);
    json tool = project(json::array({{{"url", "/downloads/tool/tool-win.exe"}, {"platform_key", "windows"}}}));
    tool["slug"] = "tool";
    builder.write_update_manifest(tool, "tool");
    EXPECT_EQ(errors().size(), 1u);
    EXPECT_EQ(json::parse(read_file(out() / "downloads/tool/latest.json"))["platforms"].size(), 1u);
    // The next run starts afresh: the first project to write the place is the one that keeps it.
    log.lines.clear();
    ASSERT_TRUE(load({{"url", "https://ex.org"}}));
    builder.write_update_manifest(other, "other");
    EXPECT_TRUE(errors().empty());
    EXPECT_EQ(json::parse(read_file(manifest()))["version"], "9.0.0");
}

class ResetDownloads : public SiteTest {
protected:
    fs::path downloads() { return out() / "downloads"; }
    void generated_downloads() {
        file("site/out/downloads/old.zip", "old");
        file("site/out/downloads/.quillmark-generated", "# Generated by Quillmark. Do not edit by hand.\n");
    }
};

TEST_F(ResetDownloads, SourceFolderAndTheSentinelRule) {
    // What the run did before the reset is forgotten: a refusal logged, then a file staged.
    file("site/downloads/x", "x");
    file("site/out/downloads/mine.zip", "mine");
    ASSERT_TRUE(load(json::object()));
    builder.reset_downloads();
    builder.stage_downloads("/downloads/x");  // refused: the folder was made by hand
    fs::remove_all(downloads());
    builder.reset_downloads();
    EXPECT_FALSE(builder.downloads().refusal_logged);
    builder.stage_downloads("/downloads/x");
    builder.reset_downloads();
    log.lines.clear();
    EXPECT_EQ(builder.downloads().source, (site() / "downloads").string());
    EXPECT_TRUE(builder.downloads().writable);
    EXPECT_TRUE(builder.downloads().staged.empty());

    // A generated folder goes; the source comes from the static_dirs entry.
    generated_downloads();
    ASSERT_TRUE(load({{"static_dirs", {{{"src", "files/dl"}, {"dest", "downloads"}}}}}));
    builder.reset_downloads();
    EXPECT_EQ(builder.downloads().source, (site() / "files/dl").string());
    EXPECT_TRUE(builder.downloads().writable);
    EXPECT_FALSE(fs::exists(downloads()));

    // A folder made by hand stays, with or without a downloads entry.
    for (const json& config : {json::object(), json({{"static_dirs", {{{"src", "dl"}, {"dest", "downloads"}}}}})}) {
        file("site/out/downloads/mine.zip", "mine");
        ASSERT_TRUE(load(config));
        builder.reset_downloads();
        EXPECT_FALSE(builder.downloads().writable) << config.dump();
        EXPECT_TRUE(fs::exists(downloads() / "mine.zip")) << config.dump();
    }
    EXPECT_TRUE(errors().empty());
}

TEST_F(ResetDownloads, TheSourceItselfIsNeverRemoved) {
    struct Case {
        std::string name;
        std::function<void()> arrange;
        json config;
    };
    const std::vector<Case> cases = {
        // Built into its own folder: the output's downloads folder is the source.
        {"same folder", [] {}, {{"output", "."}}},
        // The source lies inside the output's downloads folder.
        {"inside", [] {}, {{"static_dirs", {{{"src", "out/downloads/src"}, {"dest", "downloads"}}}}}},
        // The output's downloads folder is a link to the source.
        {"link to source",
         [this] {
             fs::remove_all(downloads());
             file("site/real/.quillmark-generated", "");
             file("site/real/app.zip", "app");
             fs::create_directory_symlink(site() / "real", downloads());
         },
         {{"static_dirs", {{{"src", "real"}, {"dest", "downloads"}}}}}},
        // The source is a link into the output's downloads folder.
        {"source links in",
         [this] { fs::create_directory_symlink(downloads() / "src", site() / "dl-link"); },
         {{"static_dirs", {{{"src", "dl-link"}, {"dest", "downloads"}}}}}},
    };
    for (const Case& c : cases) {
        fs::remove_all(site());
        file("site/downloads/.quillmark-generated", "");
        file("site/downloads/app.zip", "app");
        generated_downloads();
        file("site/out/downloads/src/app.zip", "app");
        c.arrange();
        ASSERT_TRUE(load(c.config)) << c.name;
        builder.reset_downloads();
        EXPECT_FALSE(builder.downloads().writable) << c.name;
        EXPECT_TRUE(fs::exists(fs::path(builder.downloads().source) / "app.zip")) << c.name;
        EXPECT_TRUE(fs::exists(fs::path(builder.output_dir()) / "downloads")) << c.name;
    }
    EXPECT_TRUE(errors().empty());
}

}  // namespace
}  // namespace buildertest
