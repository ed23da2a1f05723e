// Loading layouts and themes from folders, and whole fixture folders through lumora_probe.
#include <gtest/gtest.h>

#include "lumora/core/vapp.h"
#include "lumora_test_util.h"
#include "strata/attribute.h"
#include "strata/layer.h"
#include "tests/support/test_support.h"

namespace {

using lumoratest::fixture_path;
using lumoratest::ordered_json;
using lumoratest::run_probe;
using lumoratest::theme_text;
using testsupport::TempDir;
using testsupport::write_file;

// A styles folder with one widget and the "Theme" mount, and a page folder that uses both.
class LoadFolders : public testing::Test {
protected:
    // Both mount colours start as #000, and the two kinds of colour can be told apart in the
    // output: a mount's own #000 comes back as #ff000000, while a theme's colour comes back in its
    // six digits as written. No themes folder is made here; each test writes its own.
    void SetUp() override {
        write_file(dir / "styles/widgets/text.sta", "Text:\n  Text Color: Theme/Foreground\n");
        write_file(dir / "styles/mounts/theme.sta", "Theme:\n  Foreground: #000\n  Primary: #000\n");
        write_file(dir / "pages/page.sta", "Page << Lumora/Text:\n  Text: \"hello\"\n");
        write_file(dir / "model.json", R"({"root": "Page"})");
    }

    // Starts the probe afresh on each call, so a test may change the folders between two calls. A
    // failing exit code is only recorded, with the probe's error text, and the test goes on with
    // the returned output.
    ordered_json load(const std::string& theme_key) {
        auto run = run_probe({"tree", "--themes", (dir / "themes").string(), "--styles", (dir / "styles").string(),
                              "--layouts", (dir / "pages").string(), "--theme", theme_key, "--model",
                              (dir / "model.json").string()});
        EXPECT_EQ(run.code, 0) << run.err;
        return run.out;
    }

    // GoogleTest builds a new fixture object for each test, so files written by one test are not
    // in the folder of the next.
    TempDir dir;
};

TEST_F(LoadFolders, UnknownKeyGivesTheSmallestKey) {
    write_file(dir / "themes/b.json", theme_text("B", "P", R"("Foreground": "#0000bb")"));
    write_file(dir / "themes/a.json", theme_text("A", "P", R"("Foreground": "#0000aa")"));
    // A key is the name with the publisher in parentheses, so "C" matches neither "A (P)" nor "B
    // (P)". The file of B is written first, so that taking the oldest file would not give the
    // expected answer.
    ordered_json out = load("C");
    EXPECT_TRUE(out["loaded"].get<bool>());
    EXPECT_EQ(out["model"]["active_theme"], "A (P)");
    // The widget sits under "Lumora", the mount at the root, and the theme was written into it.
    EXPECT_EQ(out["tree"]["kind"], "Text");
    EXPECT_EQ(out["tree"]["props"]["text_color"], "#0000aa");
    // A key that exists is taken even though it is not the smallest, which shows that the run
    // above really fell back.
    EXPECT_EQ(load("B (P)")["model"]["active_theme"], "B (P)");
}

TEST_F(LoadFolders, OnlyJsonFilesDirectlyInTheFolder) {
    // Each decoy holds the very theme that is asked for below. If one of them were read, "A (P)"
    // would become active instead of the fallback "Z (P)".
    write_file(dir / "themes/x.json.bak", theme_text("A", "P"));
    write_file(dir / "themes/x.txt", theme_text("A", "P"));
    write_file(dir / "themes/sub/y.json", theme_text("A", "P"));
    // A folder whose name ends in .json passes a check of the name alone, so the loader also has
    // to cope with an entry that is no file.
    std::filesystem::create_directories(dir / "themes/folder.json");
    write_file(dir / "themes/z.json", theme_text("Z", "P"));
    ordered_json out = load("A (P)");
    EXPECT_EQ(out["model"]["active_theme"], "Z (P)");
}

TEST_F(LoadFolders, SameKeyTakesTheFileLaterInByteOrder) {
    // "B.json" sorts before "a.json": upper case comes first, whatever the locale or the file system.
    write_file(dir / "themes/a.json", theme_text("T", "P", R"("Foreground": "#00000a")"));
    write_file(dir / "themes/B.json", theme_text("T", "P", R"("Foreground": "#00000b")"));
    // The order by first byte is 0, B, a, so a.json has the last word and the colour is #00000a.
    // The files are written in the reverse order, so neither the newest file nor the smallest name
    // can pass for the right one.
    write_file(dir / "themes/0.json", theme_text("T", "P", R"("Foreground": "#000000")"));
    ordered_json out = load("T (P)");
    EXPECT_EQ(out["tree"]["props"]["text_color"], "#00000a");
}

TEST_F(LoadFolders, NoUsableThemeStillCompilesTheLayouts) {
    // One file is cut off in the middle of its JSON and the other is valid but holds no theme;
    // neither may stop the load.
    write_file(dir / "themes/bad.json", "{\"A\": ");
    write_file(dir / "themes/empty.json", "{}");
    ordered_json out = load("");
    // False here speaks of the themes only: the tree checked below was still built from the
    // layouts.
    EXPECT_FALSE(out["loaded"].get<bool>());
    EXPECT_EQ(out["model"]["active_theme"], "");
    EXPECT_EQ(out["tree"]["text"], "hello");
    EXPECT_EQ(out["tree"]["props"]["text_color"], "#ff000000");  // the mount's own colour

    // A missing themes folder counts like one without a usable theme, and load() also checks that
    // the probe still exits with 0.
    std::filesystem::remove_all(dir / "themes");
    EXPECT_FALSE(load("")["loaded"].get<bool>());
}

TEST(Load, ThemesRegisteredBeforehandTakePart) {
    TempDir dir;
    Lumora::VApp app;
    std::vector<std::string> saved;
    app.theme_saved_handler = [&](const std::string& key) { saved.push_back(key); };
    // With an empty publisher the key is the bare name, without parentheses.
    app.add_theme_json(theme_text("Early", ""));
    // None of the folders was written, so "Early" is the only candidate. It stands in for the
    // unknown key "Other", and that is enough for the load to succeed.
    EXPECT_TRUE(app.load((dir / "themes").string(), (dir / "styles").string(), "Other", {}));
    EXPECT_EQ(app.active_theme(), "Early");
    // The handler hears once, and of the key that was chosen rather than the one that was asked
    // for.
    EXPECT_EQ(saved, (std::vector<std::string>{"Early"}));
}

TEST(Load, LinksAreResolvedAcrossFolders) {
    TempDir dir;
    write_file(dir / "styles/mounts/theme.sta", "Theme:\n  Primary: #000\n");
    // The link points from the pages folder to a mount in the styles folder, so it can be resolved
    // only when both have been compiled.
    write_file(dir / "pages/a.sta", "Card:\n  Fill: Theme/Primary\n");
    write_file(dir / "themes/t.json", theme_text("T", "", R"("Primary": "#123456")"));
    Lumora::VApp app;
    ASSERT_TRUE(app.load((dir / "themes").string(), (dir / "styles").string(), "T", {(dir / "pages").string()}));
    // The colour is read through the link, so the expected text is the theme's #123456 and not the
    // mount's #000.
    const std::string* fill = Strata::string_value(app.find_layer("Card")->find("Fill"), {});
    ASSERT_NE(fill, nullptr);
    EXPECT_EQ(*fill, "#123456");
    EXPECT_EQ(app.find_layer("Lumora"), nullptr);  // no widget files: no framework layer
}

// The checked-in fixture: framework widgets and mounts, two themes, one page component.
std::vector<std::string> fixture_args(const std::string& command) {
    // The command has to stay first, as callers append further options such as --model at the end.
    return {command,
            "--themes",
            fixture_path("themes"),
            "--styles",
            fixture_path("styles"),
            "--layouts",
            fixture_path("pages"),
            "--theme",
            "Dark (Quillmark)"};
}

TEST(FixturePage, TreeUnderStatesListsAndWidth) {
    TempDir dir;
    write_file(dir / "model.json", R"({"root": "Home", "app_states": ["Web"], "width": 500, "height": 600,
        "lists": {"projects": [{"id": "p1", "fields": {"title": "One", "current": "1"}},
                               {"id": "p2", "fields": {"title": "Two"}}]},
        "node_states": {"Home/Agree": ["Checked"]},
        "options": {"Home/Sort": [["name", "By name"], ["date", "By date"]]}})");
    std::vector<std::string> args = fixture_args("tree");
    args.insert(args.end(), {"--model", (dir / "model.json").string()});
    auto run = run_probe(args);
    ASSERT_EQ(run.code, 0) << run.err;
    const ordered_json& tree = run.out["tree"];
    std::vector<std::string> names;
    for (const auto& child : tree["children"]) names.push_back(child["name"]);
    // The names are compared before anything else because the checks below reach the children by
    // their index in this list.
    EXPECT_EQ(names, (std::vector<std::string>{"Title", "Projects", "Themes", "Agree", "Sort", "Notes", "Banner"}));
    // Narrow comes from the width; the title's colour is the active theme's, through the widget's link.
    EXPECT_EQ(tree["children"][0]["props"], ordered_json::parse(R"({"text_color": "#eeeeee", "font_size": 12.0,
        "text": "Welcome"})"));
    const ordered_json& projects = tree["children"][1]["children"];
    // Two entries give three children: p1, the separator p1:sep named after the entry before it,
    // and p2. Nothing follows the last entry. The assertion also guards the indexing below.
    ASSERT_EQ(projects.size(), 3u);
    EXPECT_EQ(projects[0]["props"]["fill"], "#ff222222");  // selected through its entry
    EXPECT_EQ(projects[0]["props"]["margin_top"], 4.0);    // first
    EXPECT_EQ(projects[1]["name"], "p1:sep");
    EXPECT_EQ(projects[2]["props"]["fill"], "#ff111111");
    EXPECT_EQ(projects[2]["children"][0]["text"], "Two");
    EXPECT_EQ(tree["children"][3]["props"]["fill"], "#202020");  // checked: the theme's Primary
    // The model gives no choice for this combo box. What is expected is the value of its first
    // option, not the label "By name".
    EXPECT_EQ(tree["children"][4]["selected"], "name");
    EXPECT_EQ(tree["children"][6]["props"]["height"], 300.0);
    EXPECT_EQ(run.out["model"]["node_intents"]["Home/Projects/p2"],
              ordered_json::parse(R"(["projects", "p2", "open"])"));
    EXPECT_EQ(run.out["model"]["check_box_paths"], ordered_json::parse(R"(["Home/Agree"])"));
    EXPECT_EQ(run.out["model"]["theme_buttons"].size(), 2u);
}

TEST(FixturePage, PatchesAfterReorderingAndATheme) {
    TempDir dir;
    write_file(dir / "model.json", R"({"root": "Home", "lists": {"projects": [
        {"id": "p1", "fields": {"title": "One"}}, {"id": "p2", "fields": {"title": "Two"}}]}})");
    // The raw string needs its own delimiter: the theme key ends in a parenthesis followed by a
    // quote, which would close a plain raw string too early.
    write_file(dir / "change.json", R"json({"lists": {"projects": [
        {"id": "p2", "fields": {"title": "Two"}}, {"id": "p1", "fields": {"title": "One"}}]},
        "events": [["Home/Themes/Light (Quillmark)", "click"]]})json");
    std::vector<std::string> args = fixture_args("patches");
    args.insert(args.end(), {"--model", (dir / "model.json").string(), "--change", (dir / "change.json").string()});
    auto run = run_probe(args);
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(run.out["first"], 1);
    std::vector<std::string> patches;
    // Flattening each patch to "kind path index" lets one comparison cover the content and the
    // order.
    for (const auto& patch : run.out["patches"])
        patches.push_back(patch["kind"].get<std::string>() + " " + patch["path"].get<std::string>() + " " +
                          std::to_string(patch["index"].get<int>()));
    // The click was dispatched on the tree of the first render, so it selected the light theme.
    EXPECT_EQ(run.out["model"]["active_theme"], "Light (Quillmark)");
    // The list goes from p1, p1:sep, p2 to p2, p2:sep, p1. The removals leave p1 alone, then the
    // insertions at 0 and 1 put the other two in front of it, so p1 keeps its node and is only
    // updated. The order matters, since p2 is removed and inserted under the same path. A Remove
    // is matched by its path: p1:sep was second, yet its index is 0.
    EXPECT_EQ(patches, (std::vector<std::string>{
                           "Update Home/Title 0",
                           "Remove Home/Projects/p1:sep 0",
                           "Remove Home/Projects/p2 0",
                           "Insert Home/Projects/p2 0",
                           "Insert Home/Projects/p2:sep 1",
                           "Update Home/Projects/p1 0",
                           "Update Home/Projects/p1/Label 0",
                           "Update Home/Themes/Dark (Quillmark) 0",
                           "Update Home/Themes/Light (Quillmark) 0",
                           "Update Home/Agree 0",
                           "Update Home/Notes 0",
                       }));
}

TEST(Probe, ParsedTheme) {
    auto run = run_probe({"theme", fixture_path("themes/dark.json")});
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(run.out["theme"]["key"], "Dark (Quillmark)");
    EXPECT_EQ(run.out["theme"]["type"], "dark");
    EXPECT_EQ(run.out["theme"]["values"]["Gradient.End Color"], "#202020");
    // Without a file the command ends with code 2, so wrong usage can be told from success.
    EXPECT_EQ(run_probe({"theme"}).code, 2);
}

}  // namespace
