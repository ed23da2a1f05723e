// `site build` of a starter site listing a one-class library, against configurations that would write over
// the site or read from outside it: each is one "[Site]" error, a failed --strict run, and nothing outside
// the output folder changes. Then the output's files from one run to the next: nothing removed through a
// link, one run per output, nothing left of a renamed page, nothing written again that did not change.
#include "common/folder_lock.h"
#include "common/json_io.h"
#include "tests/cli/commands/cli_run.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <functional>
#include <map>

namespace fs = std::filesystem;
using testsupport::read_file;
using testsupport::write_file;
using Quillmark::json;

namespace {

const std::string SECRET = "TOP-SECRET-4711";
const std::string ELSEWHERE = "ELSEWHERE-PAGE-0815";

using testsupport::tree_changes;
using testsupport::tree_listing;

// Whether any file below the folder holds the text.
bool any_file_holds(const fs::path& folder, const std::string& text) {
    if (!fs::is_directory(folder)) return false;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file() && read_file(entry.path()).find(text) != std::string::npos) return true;
    return false;
}

// A library with one class and its version 1.0 built, a starter site listing it, a secret and a sentinel
// folder beside the site, and a private home.
struct SiteFixture {
    testsupport::TempDir dir;
    // One level down, so that every ancestor of the site a test names is still inside the test folder.
    fs::path root = dir / "work";
    fs::path site = root / "site";
    fs::path config = root / "site/.quillmark-site";
    fs::path project = root / "site/projects/lib";
    fs::path repo = root / "repo";
    fs::path home = root / "home";

    SiteFixture() {
        write_file(repo / ".quillmark", R"({"format": 1, "build": {"includes": ["include"]}})");
        write_file(repo / "include/widget.h", "#pragma once\n/// A widget.\nstruct Widget {\n    int size = 0;\n};\n");
        write_file(project / ".quillmark-project",
                   R"({"format": 1, "slug": "lib", "name": "Lib", "build": {"source_path": "../../../repo"}})");
        auto r = run_cli({"build", "--working-tree", (project / ".quillmark-project").string(), "1.0", "--porcelain"});
        EXPECT_EQ(r.code, 0) << r.out;
        r = run_cli({"site", "init", site.string()});
        EXPECT_EQ(r.code, 0) << r.err;
        write_file(root / "secret.txt", SECRET + "\n");
        write_file(root / "sentinel/keep.txt", "sentinel\n");
        write_file(root / "sentinel/deep/also.txt", "sentinel too\n");
        fs::create_directories(home);
        write_file(site / "content-fragments/about.html", "<p>About</p>\n");
        write_file(site / "policies/privacy.md", "# Privacy\n");
    }

    // The starter configuration with the library listed and the given keys laid over it; "{dir}" in a text
    // stands for the folder beside the site.
    void configure(const json& changes = json::object()) {
        json site_config = json::parse(read_file(config));
        site_config["projects"] = json::array({{{"config", "projects/lib/.quillmark-project"}}});
        for (const auto& [key, value] : changes.items()) site_config[key] = value;
        std::string text = site_config.dump(2);
        for (auto at = text.find("{dir}"); at != std::string::npos; at = text.find("{dir}"))
            text.replace(at, 5, root.string());
        write_file(config, text);
    }

    testsupport::RunResult build() {
        testsupport::RunOptions options;
        options.env["HOME"] = home.string();
        return run_cli({"site", "build", "--strict", "--porcelain", config.string()}, options);
    }
};

}  // namespace

TEST(CliSiteConfinement, StarterSiteWithTheLibraryBuildsCleanly) {
    SiteFixture f;
    f.configure({{"policies", {{{"slug", "privacy"}, {"file", "policies/privacy.md"}}}}});
    const auto before = tree_listing(f.dir.path(), f.site / "output");
    const auto r = f.build();
    EXPECT_EQ(r.code, 0) << r.out;
    EXPECT_EQ(r.out.find("E\t"), std::string::npos) << r.out;
    EXPECT_TRUE(fs::exists(f.site / "output/lib/docs/1.0/widget.html"));
    EXPECT_TRUE(fs::exists(f.site / "output/privacy.html"));
    EXPECT_EQ(tree_changes(before, tree_listing(f.dir.path(), f.site / "output")), std::vector<std::string>());

    // The configuration named without a folder, from inside the site.
    testsupport::RunOptions in_site;
    in_site.cwd = f.site;
    in_site.env["HOME"] = f.home.string();
    fs::remove_all(f.site / "output");
    const auto again = run_cli({"site", "build", "--strict", "--porcelain", ".quillmark-site"}, in_site);
    EXPECT_EQ(again.code, 0) << again.out;
    EXPECT_EQ(again.out.find("E\t"), std::string::npos) << again.out;
    EXPECT_TRUE(fs::exists(f.site / "output/privacy.html"));
    EXPECT_TRUE(fs::exists(f.site / "output/lib/docs/1.0/widget.html"));
}

// Outputs that would copy into themselves or over the site: refused before any step, nothing written anywhere.
TEST(CliSiteConfinement, OutputOverWhatTheBuildReadsIsRefused) {
    struct Case {
        std::string output;
        std::string reason;  // {site}, {dir}, {versions}, {repo} stand for those folders
    };
    const Case cases[] = {
        {".", "it is the site folder"},
        {"..", "it holds the site folder {site}"},
        {"../..", "it holds the site folder {site}"},
        {"{home}", "it is the home folder"},
        {"projects/lib/versions/1.0", "it lies inside the versions folder {versions}"},
        {"projects/lib/versions", "it lies inside the versions folder {versions}"},
        {"projects/lib", "it holds the versions folder {versions}"},
        {"../repo", "it holds the source root {repo}"},
        {"projects/link-to-versions/1.0", "it lies inside the versions folder {versions}"},
    };
    for (const Case& c : cases) {
        SiteFixture f;
        fs::create_directory_symlink(f.project / "versions", f.site / "projects/link-to-versions");
        auto fill = [&](std::string text) {
            for (const auto& [mark, value] :
                 {std::pair<std::string, std::string>{"{site}", f.site.string()}, {"{home}", f.home.string()},
                  {"{versions}", (f.project / "versions").string()}, {"{repo}", f.repo.string()}})
                for (auto at = text.find(mark); at != std::string::npos; at = text.find(mark))
                    text.replace(at, mark.size(), value);
            return text;
        };
        const std::string output = fill(c.output);
        f.configure({{"output", output}});
        const auto before = tree_listing(f.dir.path(), fs::path());
        const auto r = f.build();
        EXPECT_EQ(r.code, 1) << c.output << "\n" << r.out;
        fs::path resolved = output;
        if (resolved.is_relative()) resolved = f.site / resolved;
        const std::string line = "E\t[Site] Refusing output folder " + resolved.lexically_normal().string() + ": " +
                                 fill(c.reason) + "\n";
        EXPECT_NE(r.out.find(line), std::string::npos) << c.output << "\n" << r.out;
        EXPECT_EQ(r.out.find("I\t[Site] Framework:"), std::string::npos) << c.output;
        EXPECT_EQ(tree_changes(before, tree_listing(f.dir.path(), fs::path())), std::vector<std::string>()) << c.output;
    }
}

// Sources named by the configuration that lie outside the site (or the project's) folder: each refused with
// one error, the secret published nowhere, and nothing outside the output changed.
TEST(CliSiteConfinement, SourcesOutsideTheirFolderAreRefused) {
    struct Case {
        std::string name;
        std::function<void(SiteFixture&)> setup;  // after configure's defaults, before the build
        std::string error;                        // {site}, {project} stand for those folders
    };
    auto site_key = [](const std::string& key, const std::string& value) {
        return [key, value](SiteFixture& f) { f.configure({{key, json::parse(value)}}); };
    };
    auto project_key = [](const std::string& key, const std::string& value) {
        return [key, value](SiteFixture& f) {
            write_file(f.project / ".quillmark-project",
                       R"({"format": 1, "slug": "lib", "name": "Lib", "build": {"source_path": "../../../repo"}, ")" +
                           key + "\": " + value + "}");
            f.configure();
        };
    };
    const Case cases[] = {
        {"policy file", site_key("policies", R"([{"slug": "privacy", "file": "../secret.txt"}])"),
         R"(Refusing policy 'privacy' file outside {site}: "../secret.txt")"},
        {"absolute policy file", site_key("policies", R"([{"slug": "privacy", "file": "{dir}/secret.txt"}])"),
         R"(Refusing policy 'privacy' file outside {site}: "{dir}/secret.txt")"},
        {"content body", site_key("content_pages", R"([{"slug": "about", "body": "../secret.txt"}])"),
         R"(Refusing content_page fragment outside {site}: "../secret.txt")"},
        {"slot", site_key("slots", R"({"footer_extra": "/../secret.txt"})"),
         R"(Refusing slot 'footer_extra' source outside {site}: "../secret.txt")"},
        {"home fragment", site_key("home", R"({"sections": [{"type": "custom", "body": "content-fragments/../../secret.txt"}]})"),
         R"(Refusing home section fragment outside {site}: "content-fragments/../../secret.txt")"},
        {"project body", project_key("body", R"("../../../secret.txt")"),
         R"(Refusing project fragment outside {project}: "../../../secret.txt")"},
        {"project extra_head", project_key("extra_head", R"("../../../secret.txt")"),
         R"(Refusing project fragment outside {project}: "../../../secret.txt")"},
        {"project sidebar_top", project_key("sidebar_top", R"("../../about.html")"),
         R"(Refusing project fragment outside {project}: "../../about.html")"},
        {"linked fragment",
         [](SiteFixture& f) {
             fs::create_symlink(f.root / "secret.txt", f.site / "content-fragments/linked.html");
             f.configure({{"content_pages", {{{"slug", "about"}, {"body", "content-fragments/linked.html"}}}}});
         },
         R"(Refusing content_page fragment outside {site}: "content-fragments/linked.html" leads out through a link)"},
        {"linked images folder",
         [](SiteFixture& f) {
             fs::remove_all(f.site / "images");
             write_file(f.root / "sentinel/secret.svg", SECRET);
             fs::create_directory_symlink(f.root / "sentinel", f.site / "images");
             f.configure();
         },
         R"(Refusing the images folder outside {site}: "images" leads out through a link)"},
        {"linked favicon folder",
         [](SiteFixture& f) {
             write_file(f.root / "sentinel/favicon.ico", SECRET);
             fs::create_directory_symlink(f.root / "sentinel", f.site / "favicon");
             f.configure();
         },
         R"(Refusing the favicon folder outside {site}: "favicon" leads out through a link)"},
        {"link inside the images folder",
         [](SiteFixture& f) {
             fs::create_symlink(f.root / "secret.txt", f.site / "images/leak.svg");
             f.configure();
         },
         "Skipping {site}/images/leak.svg: a symbolic link that leads out of {site}/images"},
    };
    for (const Case& c : cases) {
        SiteFixture f;
        auto fill = [&](std::string text) {
            for (const auto& [mark, value] :
                 {std::pair<std::string, std::string>{"{site}", f.site.string()}, {"{project}", f.project.string()},
                  {"{dir}", f.root.string()}})
                for (auto at = text.find(mark); at != std::string::npos; at = text.find(mark))
                    text.replace(at, mark.size(), value);
            return text;
        };
        c.setup(f);
        const auto before = tree_listing(f.dir.path(), f.site / "output");
        const auto r = f.build();
        EXPECT_EQ(r.code, 1) << c.name << "\n" << r.out;
        EXPECT_NE(r.out.find("E\t[Site] " + fill(c.error) + "\n"), std::string::npos) << c.name << "\n" << r.out;
        EXPECT_NE(r.out.find("I\t[Site] Build complete.\n"), std::string::npos) << c.name;
        EXPECT_FALSE(any_file_holds(f.site / "output", SECRET)) << c.name;
        EXPECT_EQ(tree_changes(before, tree_listing(f.dir.path(), f.site / "output")), std::vector<std::string>()) << c.name;
    }
}

// A version folder that is a link, and a project entry carrying its own __config_dir, would publish another
// folder's versions.
TEST(CliSiteConfinement, VersionsFromAnotherFolderAreNotPublished) {
    SiteFixture f;
    const fs::path versions = f.project / "versions";
    // An outside folder made to look like a built version.
    fs::create_directories(f.root / "elsewhere");
    fs::copy(versions / "1.0", f.root / "elsewhere/2.0", fs::copy_options::recursive);
    write_file(f.root / "elsewhere/2.0/widget.html", "<p>" + ELSEWHERE + "</p>\n");
    fs::create_directory_symlink(f.root / "elsewhere/2.0", versions / "2.0");
    // Another project's folder, named by a site entry and by a project configuration.
    fs::create_directories(f.root / "other/versions");
    fs::copy(versions / "1.0", f.root / "other/versions/9.0", fs::copy_options::recursive);
    write_file(f.root / "other/versions/9.0/widget.html", "<p>" + ELSEWHERE + "</p>\n");
    write_file(f.site / "projects/two/.quillmark-project",
               R"({"format": 1, "slug": "two", "__config_dir": ")" + (f.root / "other").string() + "\"}");
    f.configure({{"projects",
                  {{{"config", "projects/lib/.quillmark-project"}},
                   {{"slug", "inline"}, {"__config_dir", (f.root / "other").string()}},
                   {{"config", "projects/two/.quillmark-project"}}}}});
    const auto before = tree_listing(f.dir.path(), f.site / "output");
    const auto r = f.build();
    EXPECT_EQ(r.code, 1) << r.out;
    const std::string ignored = "\"__config_dir\" is ignored: the site builder sets it\n";
    EXPECT_NE(r.out.find("E\t[Site] Version folder " + (versions / "2.0").string() +
                         " is a symbolic link; nothing is written through it\n"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("E\t[Site] Project entry \"inline\" of " + f.config.string() + ": " + ignored),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("E\t[Site] Project config " + (f.site / "projects/two/.quillmark-project").string() + ": " +
                         ignored),
              std::string::npos)
        << r.out;
    EXPECT_TRUE(fs::exists(f.site / "output/lib/docs/1.0/widget.html"));
    EXPECT_FALSE(fs::exists(f.site / "output/lib/docs/2.0"));
    EXPECT_FALSE(fs::exists(f.site / "output/inline"));
    EXPECT_FALSE(fs::exists(f.site / "output/two/docs/9.0"));
    EXPECT_FALSE(any_file_holds(f.site / "output", ELSEWHERE));
    EXPECT_EQ(tree_changes(before, tree_listing(f.dir.path(), f.site / "output")), std::vector<std::string>());
}

// Links planted in the output that lead to a folder outside it with the sentinel (another site's downloads,
// say), and a list of earlier files that names places out of it: nothing is removed through them, a link
// that would be walked gets the line a copy there gets, and the folder's listing stays as it was.
TEST(CliSiteConfinement, NothingOutsideIsRemovedThroughALink) {
    SiteFixture f;
    f.configure();
    write_file(f.root / "sentinel/.quillmark-generated", "");
    const fs::path out = f.site / "output";
    const auto before = tree_listing(f.root / "sentinel", fs::path());
    const auto refused = [&](const fs::path& path) {
        return "E\t[Site] File refused: " + path.string() + " lies outside the output folder " + out.string() + "\n";
    };
    struct Case {
        std::string name;
        std::function<void()> plant;
        std::string line;  // none: the run succeeds
    };
    const Case cases[] = {
        {"downloads", [&] { fs::create_directory_symlink(f.root / "sentinel", out / "downloads"); },
         refused(out / "downloads")},
        // A link where the latest docs link goes is replaced itself.
        {"latest",
         [&] {
             fs::remove(out / "lib/docs/latest");
             fs::create_directory_symlink(f.root / "sentinel", out / "lib/docs/latest");
         },
         ""},
        {"earlier list",
         [&] {
             fs::create_directory_symlink(f.root / "sentinel", out / "lib/escape");
             write_file(out / ".quillmark-written", "../sentinel/keep.txt\n" + (f.root / "sentinel/keep.txt").string() +
                                                        "\nlib/escape/deep/also.txt\n");
         },
         refused(out / "lib/escape/deep")},
    };
    for (const Case& c : cases) {
        fs::remove_all(out);
        ASSERT_EQ(f.build().code, 0) << c.name;
        c.plant();
        const auto r = f.build();
        EXPECT_EQ(r.code, c.line.empty() ? 0 : 1) << c.name << "\n" << r.out;
        if (!c.line.empty()) {
            EXPECT_NE(r.out.find(c.line), std::string::npos) << c.name << "\n" << r.out;
        }
        EXPECT_EQ(tree_listing(f.root / "sentinel", fs::path()), before) << c.name;
    }
    EXPECT_EQ(fs::read_symlink(out / "lib/docs/latest"), fs::path("1.0"));
}

// While another run holds the output folder, or the project's versions folder, a run refuses with one line
// naming the folder and that run, and writes nothing; once it has let go, the next run builds.
TEST(CliSiteConfinement, OneRunPerOutputFolder) {
    SiteFixture f;
    f.configure();
    const fs::path out = f.site / "output";
    const fs::path versions = f.project / "versions";
    fs::create_directories(out);
    const std::string holder = " (process " + std::to_string(::getpid()) + ") is writing it; run again once it has finished\n";
    {
        const Quillmark::FolderLock site_lock(out);
        const Quillmark::FolderLock versions_lock(versions);
        ASSERT_TRUE(site_lock.held() && versions_lock.held());
        const auto before = tree_listing(f.dir.path(), fs::path());
        testsupport::RunOptions options;
        options.env["HOME"] = f.home.string();
        // Refused without --strict too: nothing was built.
        auto r = run_cli({"site", "build", "--porcelain", f.config.string()}, options);
        EXPECT_EQ(r.code, 1);
        EXPECT_EQ(r.out.find("O\t" + out.string() + "\nE\t[Site] Refusing output folder " + out.string() +
                             ": another site build" + holder),
                  0u)
            << r.out;
        r = run_cli({"build", "--working-tree", (f.project / ".quillmark-project").string(), "1.0", "--porcelain"});
        EXPECT_EQ(r.code, 1);
        EXPECT_NE(r.out.find("E\tError: Refusing versions folder " + versions.string() + ": another build" + holder),
                  std::string::npos)
            << r.out;
        EXPECT_EQ(tree_changes(before, tree_listing(f.dir.path(), fs::path())), std::vector<std::string>());
    }
    EXPECT_EQ(f.build().code, 0);
    EXPECT_FALSE(fs::exists(out / Quillmark::FOLDER_LOCK_NAME));
}

// A rebuild after the project and a policy are renamed: what the earlier run wrote and this one did not
// goes, with the folders it leaves empty, and the output is a clean build's but for what the owner put there
// by hand. A run that logs an error removes nothing.
TEST(CliSiteConfinement, ARebuildLeavesNothingOfRenamedPages) {
    SiteFixture f;
    const json privacy = {{"slug", "privacy"}, {"file", "policies/privacy.md"}};
    f.configure({{"policies", {privacy}}});
    const fs::path out = f.site / "output";
    ASSERT_EQ(f.build().code, 0);
    ASSERT_TRUE(fs::exists(out / "lib.html") && fs::exists(out / "privacy.html"));
    write_file(out / "hand.html", "mine\n");
    write_file(out / "lib/docs/notes.txt", "mine\n");
    json project = json::parse(read_file(f.project / ".quillmark-project"));
    project["slug"] = "kit";
    write_file(f.project / ".quillmark-project", project.dump(2));

    f.configure({{"policies", {{{"slug", "private"}, {"file", "policies/missing.md"}}}}});
    EXPECT_EQ(f.build().code, 1);
    EXPECT_TRUE(fs::exists(out / "lib.html") && fs::exists(out / "privacy.html") && fs::exists(out / "kit.html"));

    const json renamed = {{"slug", "private"}, {"file", "policies/privacy.md"}};
    f.configure({{"policies", {renamed}}});
    const auto r = f.build();
    EXPECT_EQ(r.code, 0) << r.out;
    for (const char* gone : {"lib.html", "privacy.html", "lib/docs/1.0", "lib/docs/latest", "lib/docs/index.html"})
        EXPECT_FALSE(fs::exists(fs::symlink_status(out / gone))) << gone;
    for (const char* kept : {"hand.html", "lib/docs/notes.txt", "kit.html", "private.html", "kit/docs/1.0/widget.html"})
        EXPECT_TRUE(fs::exists(out / kept)) << kept;

    f.configure({{"policies", {renamed}}, {"output", "clean"}});
    ASSERT_EQ(f.build().code, 0);
    // The record of how the last run left the files is the one file that differs from a clean build's.
    auto rebuilt = tree_listing(out, out / ".quillmark-batches");
    for (const char* mine : {"hand.html", "lib/docs/notes.txt", "lib/docs", "lib"}) rebuilt.erase(mine);
    EXPECT_EQ(rebuilt, tree_listing(f.site / "clean", f.site / "clean/.quillmark-batches"));
}

// A rebuild with nothing changed writes nothing: every file keeps its bytes and its modification time.
TEST(CliSiteConfinement, ARebuildWithNothingChangedWritesNothing) {
    SiteFixture f;
    f.configure({{"policies", {{{"slug", "privacy"}, {"file", "policies/privacy.md"}}}}});
    const fs::path out = f.site / "output";
    ASSERT_EQ(f.build().code, 0);
    const auto past = fs::file_time_type::clock::now() - std::chrono::hours(48);
    for (const auto& entry : fs::recursive_directory_iterator(out))
        if (entry.is_regular_file() && !entry.is_symlink()) fs::last_write_time(entry.path(), past);
    // Moving the times back is a change the run's record of its files follows; every other file stays.
    const fs::path record = out / ".quillmark-batches";
    const auto before = tree_listing(out, record);
    ASSERT_EQ(f.build().code, 0);
    EXPECT_EQ(tree_listing(out, record), before);
    for (const auto& entry : fs::recursive_directory_iterator(out)) {
        if (entry.is_regular_file() && !entry.is_symlink() && entry.path() != record) {
            EXPECT_TRUE(fs::last_write_time(entry.path()) == past) << entry.path();
        }
    }
}

// A downloads source inside the output's downloads folder is read, never removed, even where an earlier
// run's list names it.
TEST(CliSiteConfinement, TheDownloadsSourceInTheOutputIsNeverRemoved) {
    SiteFixture f;
    f.configure({{"static_dirs", {{{"src", "output/downloads/src"}, {"dest", "downloads"}}}}});
    const fs::path out = f.site / "output";
    write_file(out / "downloads/src/app.zip", "app");
    write_file(out / ".quillmark-written", "downloads/src/app.zip\n");
    const auto r = f.build();
    EXPECT_EQ(r.code, 0) << r.out;
    EXPECT_EQ(read_file(out / "downloads/src/app.zip"), "app");
}
