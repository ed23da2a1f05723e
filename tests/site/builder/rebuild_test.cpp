// A rebuild over the output of an earlier run: whatever changed in between (a source page, a configuration,
// a template, an output file, a leftover of a killed run), its output equals a clean build's, and the
// version folders whose inputs and files are unchanged are left alone.
#include "builder_fixture.h"

#include "common/files.h"
#include "common/provenance.h"
#include "site/builder/builder_files.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <map>
#include <vector>

namespace buildertest {
namespace {

using namespace Quillmark;
using testsupport::read_file;
using testsupport::tree_changes;
using testsupport::tree_listing;

const std::string SOURCE = QUILLMARK_SOURCE_DIR;

// Every regular file below the folder with its inode and modification time.
std::map<std::string, std::pair<ino_t, std::int64_t>> stamps(const fs::path& folder) {
    std::map<std::string, std::pair<ino_t, std::int64_t>> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        struct stat info {};
        if (entry.is_symlink() || !entry.is_regular_file() || ::stat(entry.path().c_str(), &info) != 0) continue;
        files[entry.path().lexically_relative(folder).generic_string()] = {
            info.st_ino, static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec};
    }
    return files;
}

// The file's access time set an hour back, as touch -a or a backup that puts it back does; its change time
// moves with it.
void set_access_time(const fs::path& path) {
    struct timespec times[2] = {{::time(nullptr) - 3600, 0}, {0, UTIME_OMIT}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0) << path;
}

// A site with the shipped framework, a copy of the shipped templates, and one project with two built
// versions, each with pages (one with its Markdown beside it, one in a subfolder) and a copied file.
class Rebuild : public SiteTest {
protected:
    void SetUp() override {
        fs::copy(SOURCE + "/assets/templates", templates(),
                 fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        options.framework_dir = SOURCE + "/assets/lumora";
        for (const std::string label : {"1.0", "2.0"}) {
            const fs::path folder = site() / "acme/versions" / label;
            fs::create_directories(folder);
            ASSERT_TRUE(
                write_provenance(folder, BuildProvenance{label + ".0", "abc", "2024-01-02", "Jan 2, 2024", false}));
            vfile(label, "guide.html", PAGE);
            vfile(label, "guide.md", "## Steps of " + label + "\n");
            vfile(label, "more/deep.html", PAGE);
            vfile(label, "images/logo.png", "png " + label);
        }
        vfile("2.0", "api.json", R"([{"name": "a.h", "kind": "header", "href": "guide.html"}])");
        file("site/acme/.quillmark-project", json({{"format", 1}, {"slug", "acme"}, {"name", "Acme"}}).dump());
        site_config = {{"title", "Site"}, {"projects", json::array({{{"config", "acme/.quillmark-project"}}})}};
    }

    void vfile(const std::string& label, const std::string& relative, const std::string& text) {
        file("site/acme/versions/" + label + "/" + relative, text);
    }
    // One whole run; false when it logged an error, which `failure` then tells.
    bool run() {
        const std::size_t before = errors().size();
        const bool loaded = load(site_config);
        if (loaded) builder.build();
        failure = errors().size() > before ? errors().back() : "";
        return loaded && failure.empty();
    }
    std::string failure;

    // Each case's change comes between a clean build and a rebuild; the rebuild's tree is then compared
    // with a clean build's of the same site.
    struct Case {
        const char* name;
        std::function<void()> change;
        std::size_t unchanged;  // version folders the rebuild leaves alone
    };
    void expect_clean_trees(const std::vector<Case>& cases) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            SetUp();  // the fixture's files afresh
            fs::remove_all(out());
            ASSERT_TRUE(run()) << failure;
            c.change();
            ASSERT_TRUE(run()) << failure;
            EXPECT_EQ(builder.unchanged_version_folders(), c.unchanged);
            // The record stamps files as this output holds them; it is the one file that differs.
            const auto rebuilt = tree_listing(out(), out() / BATCH_RECORD);
            fs::remove_all(out());
            ASSERT_TRUE(run()) << failure;
            EXPECT_EQ(builder.unchanged_version_folders(), 0u);
            EXPECT_EQ(tree_changes(rebuilt, tree_listing(out(), out() / BATCH_RECORD)), std::vector<std::string>{});
        }
    }
    fs::path docs() const { return out() / "acme/docs"; }

    static constexpr const char* PAGE =
        "<!DOCTYPE html>\n<html>\n{% include \"__project__/docs/includes/doc_body_open.html\" %}"
        "{{ render_markdown(markdown) }}{% include \"__project__/docs/includes/doc_body_close.html\" %}</html>\n";
    json site_config;
};

TEST_F(Rebuild, ARebuildWithNothingChangedWritesNothing) {
    ASSERT_TRUE(run()) << failure;
    EXPECT_EQ(builder.unchanged_version_folders(), 0u);
    // Files older than any clock tick of the next run, so a rewrite shows.
    const auto past = fs::file_time_type::clock::now() - std::chrono::hours(48);
    for (const auto& entry : fs::recursive_directory_iterator(out()))
        if (entry.is_regular_file() && !entry.is_symlink()) fs::last_write_time(entry.path(), past);
    ASSERT_TRUE(run()) << failure;  // records the files as they are now
    const auto before = stamps(out());
    const auto contents = tree_listing(out());
    ASSERT_TRUE(run()) << failure;
    EXPECT_EQ(builder.unchanged_version_folders(), 2u);
    EXPECT_EQ(stamps(out()), before);
    EXPECT_EQ(tree_changes(tree_listing(out()), contents), std::vector<std::string>{});
}

// A folder of templates that is a link could change unseen: with one, every version folder is rendered.
TEST_F(Rebuild, LinkedTemplateFoldersKeepTheFullRoad) {
    fs::rename(content() / "__project__/docs/includes", content() / "__project__/docs/kept");
    fs::create_directory_symlink("kept", content() / "__project__/docs/includes");
    ASSERT_TRUE(run()) << failure;
    ASSERT_TRUE(run()) << failure;
    EXPECT_EQ(builder.unchanged_version_folders(), 0u);
}

// A template that is a link to a file counts by what it leads to.
TEST_F(Rebuild, ATemplateThatLinksToAFileCountsByItsBytes) {
    const fs::path close = content() / "__project__/docs/includes/doc_body_close.html";
    fs::rename(close, content() / "kept.html");
    fs::create_symlink("../../../kept.html", close);
    ASSERT_TRUE(run()) << failure;
    ASSERT_TRUE(run()) << failure;
    EXPECT_EQ(builder.unchanged_version_folders(), 2u);
    file((content() / "kept.html").lexically_relative(dir.path()).string(), read_file(close) + "<!-- closed -->\n");
    ASSERT_TRUE(run()) << failure;
    EXPECT_EQ(builder.unchanged_version_folders(), 0u);
}

// The same site named through another path (here a link to its folder, as a shell in another working folder
// or the desktop program's absolute path would name it) makes the same pages: nothing is rendered again.
TEST_F(Rebuild, TheSameSiteByAnotherPathIsLeftAlone) {
    ASSERT_TRUE(run()) << failure;
    const auto before = stamps(out());
    fs::create_directory_symlink(site(), dir / "alias");
    ASSERT_TRUE(builder.load((dir / "alias/.quillmark-site").string(), options));
    builder.build();
    EXPECT_EQ(errors(), std::vector<std::string>{});
    EXPECT_EQ(builder.unchanged_version_folders(), 2u);
    const auto after = stamps(out());
    for (const char* page : {"acme/docs/1.0/guide.html", "acme/docs/2.0/more/deep.html"})
        EXPECT_EQ(after.at(page), before.at(page)) << page;
}

// A folder that is rendered in full says why in one detail line, where its own lines go (before the latest
// link of its project), in the same order every run; a record that holds nothing says so once.
TEST_F(Rebuild, AFolderRenderedInFullSaysWhy) {
    const auto detail_lines = [this] { return log.texts(Level::Detail); };
    struct Case {
        const char* name;
        std::function<void()> change;
        std::vector<std::string> lines;
    };
    const std::string record = (out() / BATCH_RECORD).string();
    const std::vector<Case> cases = {
        {"nothing", [] {}, {}},
        {"a source page",
         [this] { vfile("2.0", "guide.html", std::string(PAGE) + "<!-- new -->\n"); },
         {"[Site] acme/docs/2.0 is rendered in full: guide.html in the version folder changed"}},
        {"a page gone from the source",
         [this] { fs::remove(site() / "acme/versions/1.0/more/deep.html"); },
         {"[Site] acme/docs/1.0 is rendered in full: more/deep.html is gone from the version folder"}},
        {"an output page",
         [this] { testsupport::write_file(docs() / "1.0/more/deep.html", "mine\n"); },
         {"[Site] acme/docs/1.0 is rendered in full: more/deep.html in the output changed"}},
        {"the site configuration",
         [this] { site_config["title"] = "Other site"; },
         {"[Site] acme/docs/2.0 is rendered in full: the page data \"site\" changed",
          "[Site] acme/docs/1.0 is rendered in full: the page data \"site\" changed"}},
        {"the record",
         [this] { fs::remove(out() / BATCH_RECORD); },
         {"[Site] Passing over " + record +
          ", the record of the last run: it is missing; every version folder is "
          "rendered again"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        fs::remove_all(out());
        log.lines.clear();
        ASSERT_TRUE(run()) << failure;
        EXPECT_EQ(detail_lines(), std::vector<std::string>{});  // a first run has nothing to compare with
        c.change();
        std::vector<std::string> first_run;
        for (int round = 0; round < 3; ++round) {
            // The output as the first rebuild found it, each round.
            if (round > 0) {
                fs::remove_all(out());
                SetUp();
                ASSERT_TRUE(run()) << failure;
                c.change();
            }
            log.lines.clear();
            ASSERT_TRUE(run()) << failure;
            EXPECT_EQ(detail_lines(), c.lines);
            const auto all = lines();
            if (round == 0) first_run = all;
            EXPECT_EQ(all, first_run);
            const auto latest = std::find(all.begin(), all.end(), "[Site] acme/docs/latest -> 2.0");
            for (const std::string& line : c.lines) EXPECT_LT(std::find(all.begin(), all.end(), line), latest) << line;
        }
    }
}

// The list of written files across a run with an error: that run removes nothing and lists the earlier
// run's names beside its own, so the next run without one still removes what neither of them wrote again.
TEST_F(Rebuild, ARunWithAnErrorKeepsTheEarlierListsNames) {
    file("site/old.txt", "o");
    file("site/new.txt", "n");
    const auto listed = [this] {
        const std::string text = read_file(out() / WRITTEN_LIST);
        return std::make_pair(text.find("\nold.txt\n") != std::string::npos,
                              text.find("\nnew.txt\n") != std::string::npos);
    };
    site_config["static_files"] = {"old.txt"};
    ASSERT_TRUE(run()) << failure;
    EXPECT_EQ(listed(), std::make_pair(true, false));

    // Renamed, beside a file that is missing: an error, so old.txt stays, and stays listed.
    site_config["static_files"] = {"new.txt", "missing.txt"};
    EXPECT_FALSE(run());
    EXPECT_TRUE(fs::exists(out() / "old.txt"));
    EXPECT_EQ(listed(), std::make_pair(true, true));

    site_config["static_files"] = {"new.txt"};
    ASSERT_TRUE(run()) << failure;
    EXPECT_FALSE(fs::exists(out() / "old.txt"));
    EXPECT_TRUE(fs::exists(out() / "new.txt"));
    EXPECT_EQ(listed(), std::make_pair(false, true));
}

TEST_F(Rebuild, ChangedInputsGiveACleanBuildsTree) {
    expect_clean_trees({
        {"nothing", [] {}, 2},
        {"a source page", [this] { vfile("2.0", "guide.html", std::string(PAGE) + "<!-- new -->\n"); }, 1},
        {"a page's Markdown, its size and time kept",
         [this] {
             const fs::path md = site() / "acme/versions/1.0/guide.md";
             const auto time = fs::last_write_time(md);
             vfile("1.0", "guide.md", "## Steps of 9.9\n");
             fs::last_write_time(md, time);
         },
         1},
        {"a page gone from the source", [this] { fs::remove(site() / "acme/versions/2.0/more/deep.html"); }, 1},
        {"a source page read back with its access time set",
         [this] { set_access_time(site() / "acme/versions/1.0/guide.html"); }, 2},
        {"a source page written anew with the same bytes", [this] { vfile("2.0", "guide.html", PAGE); }, 2},
        // A copy takes its source's permissions.
        {"a copied source file's permissions",
         [this] {
             fs::permissions(site() / "acme/versions/2.0/images/logo.png", fs::perms::owner_exec,
                             fs::perm_options::add);
         },
         1},
        {"the site configuration", [this] { site_config["title"] = "Other site"; }, 0},
        {"the project configuration",
         [this] {
             file("site/acme/.quillmark-project", json({{"format", 1}, {"slug", "acme"}, {"name", "Ac"}}).dump());
         },
         0},
        {"a template",
         [this] {
             const fs::path close = content() / "__project__/docs/includes/doc_body_close.html";
             file(close.lexically_relative(dir.path()).string(), read_file(close) + "<!-- closed -->\n");
         },
         0},
        {"a framework asset",
         [this] {
             const fs::path css = templates() / "site/framework/css/docs.css";
             file(css.lexically_relative(dir.path()).string(), read_file(css) + "/* more */\n");
         },
         2},  // copied afresh by every run
    });
}

TEST_F(Rebuild, ChangedOutputsGiveACleanBuildsTree) {
    expect_clean_trees({
        {"a removed output file", [this] { fs::remove(docs() / "1.0/more/deep.html"); }, 1},
        {"an output page read with its access time set", [this] { set_access_time(docs() / "2.0/guide.html"); }, 2},
        {"an output page given a second name",
         [this] { fs::create_hard_link(docs() / "2.0/guide.html", dir / "kept.html"); }, 2},
        {"a published page edited in place, its size and time kept",
         [this] {
             const fs::path page = docs() / "1.0/guide.html";
             const auto time = fs::last_write_time(page);
             std::string text = read_file(page);
             text[text.size() / 2] = text[text.size() / 2] == 'x' ? 'y' : 'x';
             testsupport::write_file(page, text);
             fs::last_write_time(page, time);
         },
         1},
        {"a hand-edited output file", [this] { testsupport::write_file(docs() / "2.0/guide.html", "mine\n"); }, 1},
        {"a copied output file edited in place, its size and time kept",
         [this] {
             const fs::path png = docs() / "2.0/images/logo.png";
             const auto time = fs::last_write_time(png);
             testsupport::write_file(png, "PNG 2.0");
             fs::last_write_time(png, time);
         },
         1},
        {"an output folder swapped for a copy",
         [this] {
             fs::copy(docs() / "1.0", docs() / "copy", fs::copy_options::recursive);
             fs::remove_all(docs() / "1.0");
             fs::rename(docs() / "copy", docs() / "1.0");
         },
         1},
        {"a leftover of a killed run",
         [this] { testsupport::write_file(temporary_name_in(docs() / "2.0/more"), "half a page"); },
         1},  // a folder that gained a name is rendered again
        {"the record of the last run lost", [this] { fs::remove(out() / BATCH_RECORD); }, 0},
        {"the record of the last run garbled",
         [this] { testsupport::write_file(out() / BATCH_RECORD, "{\"format\": 1, \"batches\": ["); }, 0},
        {"the record of the last run naming files elsewhere",
         [this] {
             std::string record = read_file(out() / BATCH_RECORD);
             for (auto at = record.find("\"guide.html\""); at != std::string::npos; at = record.find("\"guide.html\""))
                 record.replace(at, 12, "\"../../../x\"");
             testsupport::write_file(out() / BATCH_RECORD, record);
         },
         0},
    });
}

// A record that cannot be used, whatever its shape, costs one full render with a warning naming it, never the
// build; the output is a clean build's.
TEST_F(Rebuild, UnusableRecordsArePassedOverWithAWarning) {
    ASSERT_TRUE(run()) << failure;
    const auto clean = tree_listing(out(), out() / BATCH_RECORD);
    const std::string record = read_file(out() / BATCH_RECORD);
    const json parsed = json::parse(record);
    const std::string first_batch = parsed["batches"].begin().key();
    auto with = [&parsed](const std::function<void(json&)>& change) {
        json copy = parsed;
        change(copy);
        return copy.dump();
    };
    auto batch_with = [&with, &first_batch](const char* key, json value) {
        return with([&](json& r) { r["batches"][first_batch][key] = value; });
    };
    auto first_row = [&with, &first_batch](std::size_t column, json value) {
        return with([&](json& r) { r["batches"][first_batch]["written"][0][column] = value; });
    };
    struct Case {
        const char* name;
        std::string text;
    };
    const Case cases[] = {
        {"\"format\" a string", with([](json& r) { r["format"] = "1"; })},
        {"\"format\" null", with([](json& r) { r["format"] = nullptr; })},
        {"\"format\" 1.5", with([](json& r) { r["format"] = 1.5; })},
        {"\"format\" of a newer form", with([](json& r) { r["format"] = 3; })},
        {"\"format\" of the older form", with([](json& r) { r["format"] = 1; })},
        {"\"format\" missing", with([](json& r) { r.erase("format"); })},
        {"\"output\" a number", with([](json& r) { r["output"] = 7; })},
        {"\"batches\" an array", with([](json& r) { r["batches"] = json::array(); })},
        {"a batch a number", with([&](json& r) { r["batches"][first_batch] = 5; })},
        {"a batch's parts a number", batch_with("parts", 5)},
        {"a part's digest a number", with([&](json& r) { r["batches"][first_batch]["parts"]["program"] = 5; })},
        {"a batch's written files an object", batch_with("written", json::object())},
        {"a written file a number", batch_with("written", json::array({1}))},
        {"sources null", batch_with("sources", nullptr)},
        {"folders missing", with([&](json& r) { r["batches"][first_batch].erase("folders"); })},
        {"a row of seven", with([&](json& r) { r["batches"][first_batch]["written"][0].erase(7); })},
        {"a row's name a number", first_row(0, 3)},
        {"a written file named above its folder", first_row(0, "../x.html")},
        {"a size negative", first_row(1, -1)},
        {"a time a string", first_row(2, "now")},
        {"a folder flag a number", first_row(6, 1)},
        {"a written file that is a folder", first_row(6, true)},
        {"a digest a number", first_row(7, 7)},
        {"an array", "[" + record + "]"},
        {"a text", "\"record\""},
        {"truncated", record.substr(0, record.size() / 2)},
        {"empty", ""},
        {"nested too deeply", std::string(600, '[') + std::string(600, ']')},
        // Valid but for its size: passed over unread.
        {"far larger than any run writes", record + std::string(BatchRecords::MAX_RECORD_BYTES, ' ')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::write_file(out() / BATCH_RECORD, c.text);
        log.lines.clear();
        ASSERT_TRUE(run()) << failure;
        EXPECT_EQ(builder.unchanged_version_folders(), 0u);
        const auto warnings =
            log.texts_starting(Level::Detail, "[Site] Passing over " + (out() / BATCH_RECORD).string());
        EXPECT_EQ(warnings.size(), 1u);
        EXPECT_EQ(tree_changes(clean, tree_listing(out(), out() / BATCH_RECORD)), std::vector<std::string>{});
    }
    // The run after it wrote a usable record again.
    log.lines.clear();
    ASSERT_TRUE(run()) << failure;
    EXPECT_EQ(builder.unchanged_version_folders(), 2u);
    EXPECT_TRUE(log.texts(Level::Detail).empty());
}

}  // namespace
}  // namespace buildertest
