// Builds and versions through the real quillmark program offscreen, driven by its own click automation:
// with a recording stand-in for quillmark-cli beside a copy of the program (it looks beside its own
// executable), and with the real quillmark-cli on the demo's site.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <sstream>

#include "app_fixture.h"
#include "common/process_runner.h"
#include "common/site_scaffold.h"
#include "studio/app/builds.h"
#include "studio/app/open_configs.h"
#include "tests/support/test_support.h"

namespace {

namespace fs = std::filesystem;

using Calls = std::vector<std::vector<std::string>>;

// quillmark offscreen with private settings, clicking through LUMORA_CLICK and saving its window.
struct Offscreen {
    // Holds the home, settings and runtime folders and both screenshots, so a run leaves nothing
    // outside the test's folder.
    testsupport::TempDir dir;
    // Kept between runs: the constructor fills it once and run() replaces only the click list.
    testsupport::RunOptions options;

    Offscreen() {
        options.time_limit_seconds = 60;  // a run left waiting fails its test, long before CTest's limit
        fs::create_directories(dir / "config");
        fs::create_directories(dir / "runtime");
        // The runtime folder must belong to the user alone (mode 0700), as the XDG base directory
        // rules demand of XDG_RUNTIME_DIR.
        fs::permissions(dir / "runtime", fs::perms::owner_all);
        options.env = {{"QT_QPA_PLATFORM", "offscreen"},
                       {"HOME", dir.path().string()},
                       {"XDG_CONFIG_HOME", (dir / "config").string()},
                       {"XDG_RUNTIME_DIR", (dir / "runtime").string()},
                       {"LUMORA_THEME", std::nullopt},
                       {"LUMORA_THEME_DIR", std::nullopt},
                       {"QUILLMARK_DEV_OPEN", std::nullopt},
                       {"LUMORA_SHOT", (dir / "a.png").string()},
                       {"LUMORA_SHOT2", (dir / "b.png").string()},
                       {"LUMORA_SHOT_DELAY", "700"},
                       {"LUMORA_CLICK_DELAY", "300"},
                       {"LUMORA_SHOT2_DELAY", "1500"}};
    }
    // The clicks are a comma-separated list of layer names or path endings, such as "Build
    // Tab,Actions Row/Build Button", and the configuration to open is the program's only argument.
    testsupport::RunResult run(const std::string& program, const std::string& clicks, const std::string& config) {
        options.env["LUMORA_CLICK"] = clicks;
        return testsupport::run_program({program, config}, options);
    }
};

// A copy of quillmark with a stand-in quillmark-cli beside it that records its arguments (one a line, a
// run ended by "--") and answers "versions" with the rows it is given.
struct StandIn : Offscreen {
    fs::path bin;
    std::string site, project;

    // The base class is constructed before the members, so dir already exists when bin is derived
    // from it.
    explicit StandIn(const std::string& versions_rows = "") : bin(dir / "bin") {
        fs::create_directories(bin);
        fs::copy_file(testsupport::built_program("quillmark"), bin / "quillmark");
        // The script appends, so calls.txt keeps the runs of a whole session in order. Its answer
        // to "versions" is the same file each time: a build changes no status here, and a second
        // listing repeats the first. Every run ends with an "I" line and exits with 0, so each one
        // counts as a success.
        testsupport::write_file(bin / "quillmark-cli",
                                "#!/bin/sh\n"
                                "here=$(dirname \"$0\")\n"
                                "{ for a in \"$@\"; do printf '%s\\n' \"$a\"; done; echo --; } >> \"$here/calls.txt\"\n"
                                "if [ \"$1\" = versions ]; then cat \"$here/versions.txt\"; fi\n"
                                "printf 'I\\tstand-in done\\n'\n");
        // Without the executable bit the program could not start the script.
        fs::permissions(bin / "quillmark-cli", fs::perms::owner_all);
        // Written even when there are no rows, so that cat finds a file and the listing is simply
        // empty.
        testsupport::write_file(bin / "versions.txt", versions_rows);
        Quillmark::scaffold_site(dir / "site", "Demo");
        site = fs::canonical(dir / "site/.quillmark-site").string();
        testsupport::write_file(dir / "lib/.quillmark-project", R"({"slug": "lib", "name": "Lib"})");
        project = fs::canonical(dir / "lib/.quillmark-project").string();
    }
    // Hides the base's three-argument run(), hence the qualified call: a StandIn is meant to start
    // its own copy, beside the script.
    testsupport::RunResult run(const std::string& clicks, const std::string& config) {
        return Offscreen::run((bin / "quillmark").string(), clicks, config);
    }
    // Splits the record back into runs. It starts with one empty run and each "--" opens the next,
    // so the lines "build", "p", "--" give {"build", "p"} and an empty run after it. That last one
    // is an artefact of the closing "--" and is dropped at the end.
    Calls calls() const {
        Calls runs(1);
        std::istringstream in(testsupport::read_file(bin / "calls.txt"));
        for (std::string line; std::getline(in, line);) {
            if (line == "--") {
                runs.emplace_back();
            } else {
                runs.back().push_back(line);
            }
        }
        runs.pop_back();
        return runs;
    }
};

// Every entry below a folder: relative path to its bytes, or "-> target" for a link.
std::map<std::string, std::string> tree_of(const fs::path& root) {
    // Keyed by relative path, so two trees at different places can be compared name by name.
    std::map<std::string, std::string> tree;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root)) {
        const std::string name = fs::relative(entry.path(), root).generic_string();
        // The link test comes first because is_regular_file() follows links: a link to a file
        // would otherwise be recorded as the bytes of its target, and a link replaced by a copy
        // would go unnoticed.
        if (entry.is_symlink())
            tree[name] = "-> " + fs::read_symlink(entry.path()).string();
        else if (entry.is_regular_file())
            tree[name] = testsupport::read_file(entry.path());
        else
            tree[name] = "<dir>";
    }
    return tree;
}

}  // namespace

// Opening a site starts no listing, so the build is the only call recorded. The arguments are
// those the script received, without the program's name.
TEST(BuildsProgram, SiteBuildButtonRunsSiteBuild) {
    StandIn s;
    const testsupport::RunResult r = s.run("Build Tab,Actions Row/Build Button", s.site);
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(s.calls(), (Calls{{"site", "build", s.site, "--porcelain"}}));
}

// The first listing comes from opening the project, the second from the end of the build. The row
// has to be pending, since the Build button refuses clicks when nothing is.
TEST(BuildsProgram, ProjectBuildListsBuildsAndListsAgain) {
    StandIn s("R\t1.2\t1.2.0\t2024-01-15\tpending\t1\t0\n");
    const testsupport::RunResult r = s.run("Build Tab,Build Button", s.project);
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(s.calls(), (Calls{{"versions", s.project, "--porcelain"},
                                {"build", s.project, "--porcelain"},
                                {"versions", s.project, "--porcelain"}}));
}

// Runs the same click twice from a fresh folder, once stopping at the question and once confirming
// it, to show that the checkbox alone changes nothing on disk.
TEST(BuildsProgram, ExcludingAVersionAsksThenDeletesItsFolder) {
    for (const bool confirmed : {false, true}) {
        SCOPED_TRACE(confirmed ? "confirmed" : "not confirmed");
        StandIn s("R\t1.2\t1.2.0\t2024-01-15\tcomplete\t1\tlatest\n");
        // Gives the version a folder with content, so that its deletion, or its survival, can be
        // seen.
        testsupport::write_file(s.dir / "lib/versions/1.2/api.json", "{}");
        const std::string before = testsupport::read_file(s.project);
        const testsupport::RunResult r = s.run(
            confirmed ? "Versions Tab,Include Checkbox,Confirm Button" : "Versions Tab,Include Checkbox", s.project);
        ASSERT_EQ(r.code, 0) << r.err;
        const std::vector<std::string> listing = {"versions", s.project, "--porcelain"};
        if (confirmed) {
            // The exclusion is stored under the version "1.2" and not under its tag "1.2.0". The
            // file is compared whole: the save also adds the "format" key that the project was
            // written without and lays the text out over several lines.
            EXPECT_EQ(testsupport::read_file(s.project),
                      "{\n  \"format\": 1,\n  \"slug\": \"lib\",\n  \"name\": \"Lib\",\n  \"versions_excluded\": [\n   "
                      " \"1.2\"\n  ]\n}\n");
            EXPECT_FALSE(fs::exists(s.dir / "lib/versions/1.2"));
            // The second listing follows the change, so the table shows the file's new state.
            EXPECT_EQ(s.calls(), (Calls{listing, listing}));
        } else {
            // Byte for byte the same: waiting for the answer must not even reformat the project
            // file.
            EXPECT_EQ(testsupport::read_file(s.project), before);
            EXPECT_TRUE(fs::exists(s.dir / "lib/versions/1.2/api.json"));
            EXPECT_EQ(s.calls(), (Calls{listing}));
        }
    }
}

// The demo's site built from the window with the real quillmark-cli beside the program is the site that
// scripts/demo builds; the output panel ends the way the real run does.
TEST(BuildsProgram, TheDemoSiteBuiltFromTheWindow) {
    Offscreen o;
    const fs::path build_dir = fs::path(QUILLMARK_BIN_DIR).parent_path();
    testsupport::RunOptions demo;
    demo.env = {{"QUILLMARK_BUILD_DIR", build_dir.string()}, {"QUILLMARK_DEMO_DIR", (o.dir / "demo-out").string()}};
    const testsupport::RunResult made =
        testsupport::run_program({std::string(QUILLMARK_SOURCE_DIR) + "/scripts/demo", "--no-build"}, demo);
    ASSERT_EQ(made.code, 0) << made.out << made.err;
    const fs::path site = o.dir / "demo-out/site";
    // Moves the demo's output aside as the reference, so that the click has to build everything
    // from nothing and cannot pass on files already there.
    fs::rename(site / "output", o.dir / "demo-output");

    const testsupport::RunResult r = o.run(testsupport::built_program("quillmark"),
                                           "Build Tab,Actions Row/Build Button", (site / ".quillmark-site").string());
    ASSERT_EQ(r.code, 0) << r.err;
    ASSERT_TRUE(fs::is_directory(site / "output"));
    const auto expected = tree_of(o.dir / "demo-output"), built = tree_of(site / "output");
    // Keeps the comparison from passing on a nearly empty reference.
    EXPECT_GT(expected.size(), 20u);
    // The trees are compared both ways: this loop finds missing and differing entries, the next
    // one extra entries. The .quillmark-batches file has to exist too, but its bytes may differ.
    for (const auto& [name, bytes] : expected) {
        auto found = built.find(name);
        if (found == built.end()) {
            ADD_FAILURE() << "missing " << name;
        } else if (found->second != bytes && name != ".quillmark-batches") {  // stamps of this output's own files
            ADD_FAILURE() << "differs " << name;
        }
    }
    for (const auto& [name, bytes] : built)
        if (!expected.count(name)) ADD_FAILURE() << "extra " << name;

    // The same click on the model, the real quillmark-cli answering: the panel's last lines.
    apptest::AppModel m;
    // Replaces the recording handler with one that runs the command at once and replays its lines,
    // so the whole build is over when click() returns.
    m.app.process_handler = [](const std::vector<std::string>& argv, std::function<void(const std::string&)> on_line,
                               std::function<void(int)> on_exit) {
        std::vector<std::string> command = argv, lines;
        // The model asks for the program by its bare name; here it becomes the path of the built
        // one.
        command[0] = testsupport::built_program(command[0]);
        const int code = Quillmark::run_command_line(command, lines);
        for (const std::string& line : lines) on_line(line);
        on_exit(code);
    };
    Quillmark::open_config(m.c, (site / ".quillmark-site").string());
    m.click(Quillmark::SITE_BUILD_BUTTON);
    const std::string& log = m.c->build.log;
    const std::string ending = "[Site] Build complete.\n\n=== Build Complete ===";
    // Checked first because the subtraction below is unsigned: with a shorter log it would wrap
    // round and substr() would throw.
    ASSERT_GE(log.size(), ending.size());
    EXPECT_EQ(log.substr(log.size() - ending.size()), ending) << log;
    EXPECT_EQ(m.c->build.output_dir, fs::canonical(site / "output").string());
}
