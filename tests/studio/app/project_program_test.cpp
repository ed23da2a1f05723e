// The project frame in the real quillmark program, offscreen, driven by its own click automation with
// its settings in a private folder; then what quillmark-cli makes of the edited project.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tests/support/test_support.h"

namespace {

namespace fs = std::filesystem;

// Each test builds its own, so settings, screenshots and project files from one run cannot reach
// another. The folder lives as long as the object, which lets a test inspect the files after the
// program has ended.
struct Desktop {
    testsupport::TempDir dir;
    testsupport::RunOptions options;

    Desktop() {
        options.time_limit_seconds = 60;  // a run left waiting fails its test, long before CTest's limit
        fs::create_directories(dir / "config");
        fs::create_directories(dir / "runtime");
        // The XDG rules ask for a runtime folder that its owner alone can access, and Qt warns on
        // stderr about other permissions.
        fs::permissions(dir / "runtime", fs::perms::owner_all);
        // This assigns the whole map, so it must come before the loop below; the other way round,
        // the loop's entries would be lost.
        options.env = {{"QT_QPA_PLATFORM", "offscreen"},
                       {"HOME", dir.path().string()},
                       {"XDG_CONFIG_HOME", (dir / "config").string()},
                       {"XDG_RUNTIME_DIR", (dir / "runtime").string()},
                       {"LUMORA_SHOT", (dir / "a.png").string()},
                       {"LUMORA_SHOT2", (dir / "b.png").string()}};
        for (const char* name : {"LUMORA_THEME", "LUMORA_THEME_DIR", "LUMORA_WIDTH", "LUMORA_HEIGHT",
                                 "LUMORA_SHOT_DELAY", "LUMORA_SHOT2_DELAY", "LUMORA_CLICK_DELAY", "QUILLMARK_DEV_OPEN"})
            options.env[name] = std::nullopt;
    }
    // The steps are separated by commas: a plain path is clicked, and "Label Editor=Field Notes"
    // puts the text after the equals sign into that editor. The options persist between calls,
    // with the steps replaced each time.
    testsupport::RunResult run(const std::string& clicks, const fs::path& config) {
        options.env["LUMORA_CLICK"] = clicks;
        return testsupport::run_program({testsupport::built_program("quillmark"), config.string()}, options);
    }
};

// Runs without the Desktop options, so the caller must pass full paths. Each argument stays a
// separate element and needs no shell quoting.
testsupport::RunResult cli(const std::vector<std::string>& args) {
    std::vector<std::string> argv = {testsupport::built_program("quillmark-cli")};
    argv.insert(argv.end(), args.begin(), args.end());
    return testsupport::run_program(argv);
}

}  // namespace

// A topic added through the Topics panel lands in the source root's manifest with its Markdown file.
TEST(ProjectProgram, TopicAddedThroughTheTopicsPanel) {
    Desktop d;
    const fs::path project = d.dir / "proj";
    fs::create_directories(project / "src");
    testsupport::write_file(project / ".quillmark-project",
                            R"({"format": 1, "slug": "lib", "name": "Lib", "build": {"source_path": "src"}})");
    const testsupport::RunResult r =
        d.run("Topics Tab,Selector Row/Add Button,Label Editor=Getting Started!,Actions/Create Button",
              project / ".quillmark-project");
    EXPECT_EQ(r.code, 0) << r.err;
    // The manifest did not exist before, so its creation is covered too. The text is compared byte
    // for byte, which pins key order, indentation and the final newline. "Getting Started!"
    // becomes the slug "getting-started": lower case, the space as a hyphen, the exclamation mark
    // dropped. The slug then names the Markdown file.
    EXPECT_EQ(
        testsupport::read_file(project / "src/.quillmark"),
        "{\n  \"format\": 1,\n  \"build\": {\n    \"topics\": [\n      {\n        \"slug\": \"getting-started\",\n"
        "        \"label\": \"Getting Started!\",\n        \"title\": \"Getting Started!\",\n"
        "        \"source\": \"guides/getting-started.md\"\n      }\n    ]\n  }\n}\n");
    EXPECT_EQ(testsupport::read_file(project / "src/guides/getting-started.md"), "# Getting Started!\n");
}

// The example library in a starter site: a topic and a dependency added in quillmark show on the site
// that quillmark-cli builds from the working tree.
TEST(ProjectProgram, AddedTopicAndDependencyReachTheSite) {
    Desktop d;
    const fs::path site = d.dir / "site", lib = d.dir / "geomkit";
    // A copy is edited because the new topic is written into the library's own folder, which would
    // otherwise be the source tree.
    fs::copy(fs::path(QUILLMARK_SOURCE_DIR) / "examples/geomkit", lib, fs::copy_options::recursive);
    ASSERT_EQ(cli({"site", "init", site.string()}).code, 0);
    std::string config = testsupport::read_file(site / ".quillmark-site");
    const std::string empty_projects = "\"projects\": []";
    // Fatal, because replace with npos as its position would throw.
    ASSERT_NE(config.find(empty_projects), std::string::npos) << config;
    config.replace(config.find(empty_projects), empty_projects.size(),
                   "\"projects\": [{\"config\": \"projects/geomkit/.quillmark-project\"}]");
    testsupport::write_file(site / ".quillmark-site", config);
    const fs::path project = site / "projects/geomkit/.quillmark-project";
    // The source path counts from the configuration's folder: three steps up from
    // site/projects/geomkit reach the temporary folder, which holds the library.
    testsupport::write_file(project, R"({"format": 1, "slug": "geomkit", "name": "geomkit",)"
                                     R"( "build": {"source_path": "../../../geomkit"}})");

    // The adjacent literals join into one string, so the control is "URL Editor", split across two
    // source lines. The space at the end of the first piece is part of its name.
    const testsupport::RunResult r = d.run(
        "Topics Tab,Selector Row/Add Button,Label Editor=Field Notes,Actions/Create Button,"
        "Dependencies Tab,Add Dependency Button,Name Editor=Eigen,URL "
        "Editor=https://eigen.example.invalid,Actions/Create Button",
        project);
    ASSERT_EQ(r.code, 0) << r.err;
    // The two additions go to different places: the topic to the library's source root, the
    // dependency to the project configuration in the site.
    EXPECT_EQ(testsupport::read_file(lib / "guides/field-notes.md"), "# Field Notes\n");
    EXPECT_NE(testsupport::read_file(project).find("\"name\": \"Eigen\""), std::string::npos)
        << testsupport::read_file(project);

    // The project version has to be built first, since the site build below publishes its pages.
    const testsupport::RunResult built = cli({"build", project.string(), "1.0", "--working-tree"});
    ASSERT_EQ(built.code, 0) << built.out << built.err;
    EXPECT_TRUE(fs::exists(site / "projects/geomkit/versions/1.0/field-notes.html"));
    const testsupport::RunResult published = cli({"site", "build", (site / ".quillmark-site").string()});
    ASSERT_EQ(published.code, 0) << published.out << published.err;
    // Stays empty when no such page is found, so the check after the loop fails cleanly. The
    // search is recursive to avoid fixing the page's folder.
    std::string topic_page;
    for (const auto& entry : fs::recursive_directory_iterator(site / "output"))
        if (entry.path().filename() == "field-notes.html") topic_page = testsupport::read_file(entry.path());
    EXPECT_NE(topic_page.find("Field Notes"), std::string::npos);
    const std::string project_page = testsupport::read_file(site / "output/geomkit.html");
    EXPECT_NE(project_page.find("Eigen"), std::string::npos);
    EXPECT_NE(project_page.find("https://eigen.example.invalid"), std::string::npos);
}
