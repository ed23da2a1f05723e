// Download sets: file-name templates, the versions found for them, the served set, per-version lists and
// staging into the output's downloads folder.
#include "builder_fixture.h"

#include "site/builder/download_sets.h"
#include "site/builder/downloads.h"

namespace buildertest {
namespace {

using namespace Quillmark;
using testsupport::read_file;

TEST(VersionTemplates, Matching) {
    struct Case {
        const char* url_template;
        const char* name;
        const char* version;  // nullptr: no match
    };
    const Case cases[] = {
        {"app-{version}.zip", "app-1.2.3.zip", "1.2.3"},
        {"app-{version}.zip", "app-1.2.zip", nullptr},
        {"app-{version}.zip", "app-1.02.3.zip", nullptr},
        {"app-{version}.zip", "app-1.2.3.4.zip", nullptr},
        {"app-{version}.zip", "app-0.10.0.zip", "0.10.0"},
        {"app-{version}.zip", "app-1234567890.0.0.zip", nullptr},
        {"{version}-{version}.txt", "1.2.3-1.2.3.txt", "1.2.3"},
        {"{version}-{version}.txt", "1.2.3-1.2.4.txt", nullptr},
        {"{version}", "1.0.0", "1.0.0"},
        {"{version}", "1.0.0x", nullptr},
        {"app.zip", "app.zip", nullptr},
    };
    for (const Case& c : cases) {
        std::string version = "untouched";
        const bool matched = match_version_template(c.url_template, c.name, version);
        EXPECT_EQ(matched, c.version != nullptr) << c.url_template << " " << c.name;
        EXPECT_EQ(version, c.version ? c.version : "untouched") << c.name;
    }
    EXPECT_EQ(split_version_template("{version}/a-{version}"), (std::vector<std::string>{"", "/a-", ""}));
    EXPECT_EQ(substitute_version("/d/{version}/a-{version}.zip", "1.4.2"), "/d/1.4.2/a-1.4.2.zip");
    EXPECT_FALSE(has_version_placeholder("/downloads/{ver}.zip"));
}

TEST(VersionTexts, CanonicalLinesAndOrder) {
    std::int32_t a = -1, b = -1, c = -1;
    EXPECT_TRUE(parse_canonical_version("0.10.0", a, b, c));
    EXPECT_FALSE(parse_canonical_version("01.4.2", a, b, c));
    EXPECT_FALSE(parse_canonical_version("1.4", a, b, c));
    ASSERT_TRUE(parse_version_or_line("1.4", a, b, c));
    EXPECT_EQ(c, 2147483647);
    EXPECT_EQ(line_label(a, b, c), "1.4");
    ASSERT_TRUE(parse_version_or_line("2.0.7", a, b, c));
    EXPECT_EQ(c, 7);
    EXPECT_FALSE(parse_version_or_line("v1.4", a, b, c));
    EXPECT_TRUE(newer_version_first("1.10.0", "1.9.9"));
    EXPECT_FALSE(newer_version_first("junk", "0.0.1"));
}

class DownloadSets : public SiteTest {
protected:
    fs::path source() const { return site() / "downloads"; }
    void dl(const std::string& name, const std::string& text = "bytes") { file("site/downloads/" + name, text); }
    // A project with the given downloads and published labels/tags, newest first.
    json project(json downloads, std::vector<std::pair<std::string, std::string>> versions, const std::string& latest_tag) {
        json list = json::array();
        for (const auto& [label, tag] : versions) list.push_back({{"label", label}, {"tag", tag}});
        return {{"slug", "app"}, {"downloads", std::move(downloads)}, {"versions", list}, {"latest_tag", latest_tag}};
    }
    json win_mac() {
        return json::array({{{"url", "/downloads/app-{version}-win.zip"}, {"label", "Windows"}},
                            {{"url", "/downloads/app-{version}-mac.zip"}, {"label", "macOS"}}});
    }
    // The two platform files of 1.4.2 with their platform keys.
    json platform_project() {
        json downloads = win_mac();
        downloads[0]["platform_key"] = "windows";
        downloads[1]["platform_key"] = "macos";
        return project(downloads, {{"1.4", "1.4.2"}}, "1.4.2");
    }
    // Serves the project's downloads and reads back the update manifest written for them.
    json manifest_of(json& p) {
        builder.collect_downloads(p);
        builder.write_update_manifest(p, "app");
        json manifest;
        EXPECT_EQ(read_json_file(out() / "downloads/latest.json", manifest), ReadStatus::Ok);
        return manifest;
    }
    void ready() {
        ASSERT_TRUE(load(json::object()));
        builder.reset_downloads();
    }
};

TEST_F(DownloadSets, ScanFindsCanonicalFilesInVersionedFolders) {
    dl("app-1.4.2-win.zip");
    dl("app-1.3.0-win.zip");
    dl("app-01.4.2-win.zip");
    dl("1.4.2/app-1.4.2-win.zip");
    dl("1.4.2/app-1.4.1-win.zip");
    dl("1.5.0/app-1.4.9-win.zip");
    fs::create_directories(source() / "app-9.9.9-win.zip");  // a folder is no file
    EXPECT_EQ(scan_downloads_dir("/downloads/app-{version}-win.zip", source()), (std::vector<std::string>{"1.4.2", "1.3.0"}));
    EXPECT_EQ(scan_downloads_dir("/downloads/{version}/app-{version}-win.zip", source()), (std::vector<std::string>{"1.4.2"}));
    EXPECT_EQ(scan_downloads_dir("/downloads/../x-{version}.zip", source()), (std::vector<std::string>{}));
    EXPECT_EQ(scan_downloads_dir("/files/app-{version}-win.zip", source()), (std::vector<std::string>{}));
    EXPECT_EQ(scan_downloads_dir("/downloads/app-1.4.2-win.zip", source()), (std::vector<std::string>{}));
}

TEST_F(DownloadSets, NewestCompleteSetUnderTheCapIsServedAndStaged) {
    dl("app-1.4.2-win.zip", "win142");
    dl("app-1.4.2-mac.zip", "mac142");
    dl("app-1.4.3-win.zip");
    ready();
    json p = project(win_mac(), {{"1.4", "1.4.2"}, {"1.3", "1.3.0"}}, "1.4.2");
    builder.collect_downloads(p);
    EXPECT_EQ(p["downloads_version"], "1.4.2");
    EXPECT_EQ(p["downloads"], json::array({{{"url", "/downloads/app-1.4.2-win.zip"}, {"label", "Windows"}},
                                           {{"url", "/downloads/app-1.4.2-mac.zip"}, {"label", "macOS"}}}));
    EXPECT_EQ(lines(), std::vector<std::string>{});
    EXPECT_EQ(read_file(out() / "downloads/app-1.4.2-win.zip"), "win142");
    EXPECT_EQ(read_file(out() / "downloads" / GENERATED_SENTINEL), "# Generated by Quillmark. Do not edit by hand.\n");
    EXPECT_FALSE(fs::exists(out() / "downloads/app-1.4.3-win.zip"));
}

TEST_F(DownloadSets, OlderCompleteSetIsServedWithAnInformationLine) {
    dl("app-1.4.2-win.zip");
    dl("app-1.3.0-win.zip");
    dl("app-1.3.0-mac.zip");
    ready();
    json p = project(win_mac(), {{"1.4", "1.4.2"}, {"1.3", "1.3.0"}}, "1.4.2");
    builder.collect_downloads(p);
    EXPECT_EQ(p["downloads_version"], "1.3.0");
    EXPECT_EQ(p["downloads"][1]["url"], "/downloads/app-1.3.0-mac.zip");
    EXPECT_EQ(infos(), std::vector<std::string>{
                           "[Site] Project 'app': serving downloads for 1.3.0; 1.4.2 missing app-1.4.2-mac.zip"});
}

TEST_F(DownloadSets, NoCompleteSetKeepsOnlyPlainEntries) {
    dl("app-1.4.2-win.zip");
    dl("readme.txt", "read me");
    ready();
    json downloads = win_mac();
    downloads.push_back({{"url", "/downloads/readme.txt"}});
    downloads.push_back({{"url", "/downloads/gone.txt"}});
    downloads.push_back({{"url", "https://ex.org/app.zip"}});
    downloads.push_back("not an object");
    json p = project(downloads, {{"1.4", "1.4.2"}}, "1.4.2");
    builder.collect_downloads(p);
    EXPECT_EQ(p["downloads_version"], "");
    EXPECT_EQ(p["downloads"], json::array({{{"url", "/downloads/readme.txt"}}, {{"url", "https://ex.org/app.zip"}}}));
    EXPECT_EQ(errors(), (std::vector<std::string>{
                            "[Site] Project 'app': no complete download set; 1.4.2 missing app-1.4.2-mac.zip",
                            "[Site] Download not found: " + (source() / "gone.txt").string()}));

    // Nothing published: no candidate, and the line has no tail.
    log.lines.clear();
    json unpublished = project(win_mac(), {}, "");
    builder.collect_downloads(unpublished);
    EXPECT_EQ(errors(), std::vector<std::string>{"[Site] Project 'app': no complete download set"});
}

TEST_F(DownloadSets, EachVersionListsTheNewestFileOfItsLine) {
    dl("app-1.4.2-win.zip", std::string(2048, 'w'));
    dl("app-1.4.2-mac.zip");
    dl("app-1.3.0-win.zip");
    dl("app-1.3.1-win.zip", "131");
    dl("app-1.3.2-win.zip");  // newer than the 1.3 tag
    ready();
    json downloads = win_mac();
    downloads.push_back({{"url", "/downloads/notes.txt"}});
    json p = project(downloads, {{"1.4", "1.4.2"}, {"1.3", "1.3.1"}}, "1.4");
    builder.collect_downloads(p);
    EXPECT_EQ(p["downloads_version"], "1.4.2");
    EXPECT_EQ(p["versions"][0]["downloads"],
              json::array({{{"url", "/downloads/app-1.4.2-win.zip"}, {"label", "Windows"}, {"version", "1.4.2"}, {"size", "2 KB"}},
                           {{"url", "/downloads/app-1.4.2-mac.zip"}, {"label", "macOS"}, {"version", "1.4.2"}, {"size", "5 bytes"}}}));
    EXPECT_EQ(p["versions"][1]["downloads"],
              json::array({{{"url", "/downloads/app-1.3.1-win.zip"}, {"label", "Windows"}, {"version", "1.3.1"}, {"size", "3 bytes"}}}));
    EXPECT_EQ(read_file(out() / "downloads/app-1.3.1-win.zip"), "131");
}

TEST_F(DownloadSets, WithoutVersionedEntriesDownloadsVersionStays) {
    dl("a.txt");
    ready();
    json p = project(json::array({{{"url", "/downloads/a.txt"}}}), {{"1.0", "1.0.0"}}, "1.0.0");
    p["downloads_version"] = "0.9.0";
    builder.collect_downloads(p);
    EXPECT_EQ(p["downloads_version"], "0.9.0");
    EXPECT_EQ(lines(), std::vector<std::string>{});
}

// What the project page lists and what latest.json vouches for are the staged files themselves.
TEST_F(DownloadSets, ManifestOfTheServedSetCarriesSizesAndDigestsOfTheStagedFiles) {
    dl("app-1.4.2-win.zip", std::string(70000, 'w'));
    dl("app-1.4.2-mac.zip", "mac");
    ASSERT_TRUE(load({{"url", "https://ex.org"}}));
    builder.reset_downloads();
    json p = platform_project();
    const json manifest = manifest_of(p);
    for (const auto& [key, name] : {std::pair<std::string, std::string>{"windows", "app-1.4.2-win.zip"}, {"macos", "app-1.4.2-mac.zip"}}) {
        const fs::path staged = out() / "downloads" / name;
        const auto run = testsupport::run_program({"sha256sum", staged.string()});
        ASSERT_EQ(run.code, 0) << run.err;
        EXPECT_EQ(manifest["platforms"][key]["sha256"], run.out.substr(0, 64)) << key;
        EXPECT_EQ(manifest["platforms"][key]["size"], fs::file_size(staged)) << key;
    }
    EXPECT_EQ(manifest["version"], "1.4.2");
    EXPECT_EQ(p["downloads"][0]["size"], "68 KB");
    EXPECT_EQ(errors(), std::vector<std::string>{});
}

TEST_F(DownloadSets, AFileWhoseDigestCannotBeReadIsLeftOutOfTheManifest) {
    dl("app-1.4.2-win.zip", "win");
    dl("app-1.4.2-mac.zip", "mac");
    // A read that fails part-way gives no digest at all.
    options.file_digest = [](const fs::path& file) {
        return file.filename() == "app-1.4.2-win.zip" ? std::string() : sha256_file(file);
    };
    ASSERT_TRUE(load({{"url", "https://ex.org"}}));
    builder.reset_downloads();
    json p = platform_project();
    const json manifest = manifest_of(p);
    EXPECT_FALSE(manifest["platforms"].contains("windows"));
    EXPECT_TRUE(manifest["platforms"].contains("macos"));
    EXPECT_EQ(errors(), std::vector<std::string>{"[Site] Could not read " + (out() / "downloads/app-1.4.2-win.zip").string() +
                                                 " for its digest; 'windows' is left out of the update manifest"});
}

class Staging : public DownloadSets {};

TEST_F(Staging, CopiesOnceIntoSubfoldersAndRefusesClimbing) {
    dl("sub/app-1.0.0.zip", "zip");
    ready();
    EXPECT_TRUE(builder.stage_downloads("/downloads/sub/app-1.0.0.zip"));
    EXPECT_EQ(read_file(out() / "downloads/sub/app-1.0.0.zip"), "zip");
    fs::remove(out() / "downloads/sub/app-1.0.0.zip");
    EXPECT_TRUE(builder.stage_downloads("/downloads/sub/app-1.0.0.zip"));  // remembered, not copied again
    EXPECT_FALSE(fs::exists(out() / "downloads/sub/app-1.0.0.zip"));

    file("site/secret.txt", "secret");
    for (const char* url : {"/files/app.zip", "/downloads/../secret.txt", "/downloads/../../x", "", "/"})
        EXPECT_FALSE(builder.stage_downloads(url)) << url;
    EXPECT_EQ(lines(), std::vector<std::string>{});
    EXPECT_FALSE(builder.stage_downloads("/downloads/missing.zip"));
    EXPECT_FALSE(builder.stage_downloads("/downloads/missing.zip"));
    EXPECT_EQ(errors(), std::vector<std::string>(2, "[Site] Download not found: " + (source() / "missing.zip").string()));
}

// A copy that fails part-way (a full disk) leaves no part of the archive in the output, under any name.
TEST_F(Staging, AFailedCopyLeavesNothingBehind) {
    dl("big.zip", std::string(64 * 1024, 'z'));
    ready();
    {
        testsupport::FileSizeLimit limit(4096);
        EXPECT_FALSE(builder.stage_downloads("/downloads/big.zip"));
    }
    EXPECT_EQ(files_below(out() / "downloads"), std::vector<std::string>{".quillmark-generated"});
    const auto failures = errors();
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0].rfind("[Site] Could not stage " + (source() / "big.zip").string() + ": ", 0), 0u) << failures[0];
}

TEST_F(Staging, HandMadeOutputFolderIsRefusedOnce) {
    dl("a.zip");
    dl("b.zip");
    file("site/out/downloads/mine.txt", "mine");
    ready();
    EXPECT_FALSE(builder.stage_downloads("/downloads/a.zip"));
    EXPECT_FALSE(builder.stage_downloads("/downloads/b.zip"));
    EXPECT_EQ(errors(), std::vector<std::string>{"[Site] Refusing to stage downloads: " + (out() / "downloads").string() +
                                                 " exists without .quillmark-generated sentinel"});
    EXPECT_EQ(files_below(out() / "downloads"), std::vector<std::string>{"mine.txt"});
}

TEST_F(Staging, OutputInsideTheConfigurationFolderKeepsTheSource) {
    dl("a.zip", "a");
    json config = {{"output", "."}};
    ASSERT_TRUE(load(config));
    builder.reset_downloads();
    EXPECT_FALSE(builder.stage_downloads("/downloads/a.zip"));
    EXPECT_EQ(errors().size(), 1u);
    EXPECT_EQ(read_file(source() / "a.zip"), "a");
}

TEST_F(Staging, SourceFromStaticDirsAndASecondRunRebuilds) {
    file("site/files/dl/app.zip", "from files");
    ASSERT_TRUE(load({{"static_dirs", json::array({{{"src", "files/dl"}, {"dest", "downloads"}}})}}));
    builder.reset_downloads();
    EXPECT_TRUE(builder.stage_downloads("/downloads/app.zip"));
    file("site/out/downloads/stale.zip", "stale");
    builder.reset_downloads();  // the folder carries the sentinel now
    EXPECT_FALSE(fs::exists(out() / "downloads"));
    EXPECT_TRUE(builder.stage_downloads("/downloads/app.zip"));
    EXPECT_EQ(files_below(out() / "downloads"), (std::vector<std::string>{".quillmark-generated", "app.zip"}));
}

}  // namespace
}  // namespace buildertest
