// The files a project's manifest names: where they are looked for, the README and License panels with
// their Create rows, names that lead out of the source root, and the Source panel.
#include <gtest/gtest.h>

#include "project_fixture.h"
#include "studio/app/readme_license_panels.h"

using namespace Quillmark;
using apptest::ProjectFiles;
namespace fs = std::filesystem;

namespace {

// Drives the files named by a manifest through the whole studio model, apart from the first test,
// which calls the path functions directly. The other tests lay files out with ProjectFiles, open a
// configuration with open_config, then type or click by node path and compare the widgets with
// what is on disk. A file has to exist before the configuration is opened or before its name is
// typed, since that is when the editors look it up. Text typed into a form field reaches its JSON
// file only after the model's time has moved on, hence the advance calls before such files are
// read back.
const std::string README_EDITOR = README_PANEL_PATH + "/Readme Editor";
const std::string README_STATUS = README_PANEL_PATH + "/Readme Status Bar/Status Message";
const std::string README_ROW = README_PANEL_PATH + "/Create Row";
const std::string LICENSE_ROW = LICENSE_PANEL_PATH + "/Create Row";

}  // namespace

// Works on path text alone: the expected results hold no ".." parts, so "/w/proj" joined with
// "../lib" and "docs/README.md" has to come back as "/w/lib/docs/README.md". An absolute name
// replaces the root altogether, and an absolute source path replaces the configuration's folder.
TEST(ProjectFiles, ResolvedAgainstTheSourcePathAndTheConfigurationFolder) {
    struct Case {
        std::string source_path, name, resolved;
    } cases[] = {
        {"", "README.md", "/w/proj/README.md"},
        {"src", "docs/README.md", "/w/proj/src/docs/README.md"},
        {"../lib", "docs/README.md", "/w/lib/docs/README.md"},
        {"/abs/root", "x/../README.md", "/abs/root/README.md"},
        {"src", "/etc/README.md", "/etc/README.md"},
        {"", "../elsewhere/LICENSE", "/w/elsewhere/LICENSE"},
    };
    for (const Case& c : cases) {
        ProjectState state;
        state.source_path = c.source_path;
        EXPECT_EQ(resolve_project_file(state, "/w/proj", c.name), c.resolved) << c.source_path << " " << c.name;
    }
    // The root for an empty source path keeps a trailing slash. "/w/proj/" and "/w/proj" differ
    // both as strings and as std::filesystem paths, so code that compares roots has to allow for
    // it.
    EXPECT_EQ(project_source_root("/w/proj", "../lib"), "/w/lib");
    EXPECT_EQ(project_source_root("/w/proj", ""), "/w/proj/");
}

TEST(ProjectFiles, ReadmeAndLicenseWithTheirCreateRows) {
    ProjectFiles f;
    // The manifest goes into lone/src because the fixture's configuration has the source path
    // "src"; the names in it are resolved from there too.
    f.write("lone/src/.quillmark", R"({"format": 1, "build": {"readme": "docs/README.md", "license": "COPYING"}})");
    f.write("lone/src/docs/README.md", "# Lone\n");
    apptest::AppModel m;
    open_config(m.c, f.lone);
    EXPECT_EQ(m.app.value(README_PANEL_PATH + "/Path Form/Readme Path Field"), "docs/README.md");
    EXPECT_EQ(m.app.value(README_EDITOR), "# Lone\n");
    EXPECT_FALSE(m.has_state(README_EDITOR, "Locked"));
    EXPECT_TRUE(m.hidden(README_ROW));
    // The licence is missing: its editor is locked and the row offers the named file.
    EXPECT_TRUE(m.has_state(LICENSE_PANEL_PATH + "/License Editor", "Locked"));
    EXPECT_EQ(m.text(LICENSE_PANEL_PATH + "/License Status Bar/Status Message"), "License file not found");
    EXPECT_FALSE(m.hidden(LICENSE_ROW));
    // The button shows the name from the manifest, "COPYING", and not the default "LICENSE", which
    // is used further down once the field is empty.
    EXPECT_EQ(m.text(LICENSE_ROW + "/Create Button/Label"), "Create COPYING");

    // A typed name is followed at once; blanks around it are not part of the file made.
    m.type(README_PANEL_PATH + "/Path Form/Readme Path Field", "  NOTES.md ");
    // NOTES.md does not exist yet, so the editor that was open on docs/README.md locks again and
    // the Create row comes back.
    EXPECT_TRUE(m.has_state(README_EDITOR, "Locked"));
    EXPECT_EQ(m.text(README_ROW + "/Create Button/Label"), "Create NOTES.md");
    m.click(README_ROW + "/Create Button");
    EXPECT_TRUE(fs::exists(f.dir / "lone/src/NOTES.md"));
    EXPECT_FALSE(m.has_state(README_EDITOR, "Locked"));
    EXPECT_TRUE(m.hidden(README_ROW));
    // Only the lookup and the label use the trimmed name. The pending edit, keyed by its JSON
    // pointer, keeps the text exactly as typed, blanks included.
    EXPECT_EQ(m.c->edits.source_edits["/build/readme"], "  NOTES.md ");

    // An empty name creates the default and records it.
    m.type(LICENSE_PANEL_PATH + "/Path Form/License Path Field", "");
    EXPECT_EQ(m.text(LICENSE_ROW + "/Create Button/Label"), "Create LICENSE");
    m.click(LICENSE_ROW + "/Create Button");
    // The new file has to exist and be empty. The field is then filled with the name that was
    // used, so the manifest and the disk agree.
    EXPECT_EQ(f.read((f.dir / "lone/src/LICENSE").string()), "");
    EXPECT_EQ(m.app.value(LICENSE_PANEL_PATH + "/Path Form/License Path Field"), "LICENSE");
    // Lets the pending edits be written; reading the manifest before this step could still find
    // the old names.
    m.advance(600);
    const ordered_json manifest = apptest::read_json((f.dir / "lone/src/.quillmark").string());
    EXPECT_EQ(manifest["build"]["readme"], "  NOTES.md ");
    EXPECT_EQ(manifest["build"]["license"], "LICENSE");
    // The ordered JSON type keeps keys in file order, so "format" staying in front of "build"
    // shows that saving changes values in place and does not sort the keys.
    EXPECT_EQ(manifest.begin().key(), "format");
}

TEST(ProjectFiles, NoCreateRowWithoutASourcePath) {
    ProjectFiles f;
    apptest::AppModel m;
    open_config(m.c, f.solo);  // no source path, no manifest
    EXPECT_TRUE(m.has_state(README_EDITOR, "Locked"));
    EXPECT_EQ(m.text(README_STATUS), "");
    // With neither a source path nor a manifest there is no status text and no offer to create a
    // file, although the editor is locked just as it is for a missing file.
    EXPECT_TRUE(m.hidden(README_ROW));
    // Clicks the button although its row is hidden: a README must not appear beside the
    // configuration by that route either.
    m.click(README_ROW + "/Create Button");
    EXPECT_FALSE(fs::exists(f.dir / "site/projects/solo/README.md"));
}

// A shared configuration cannot make a Save or a Create write outside the project's source root.
TEST(ProjectFiles, NamesLeadingOutOfTheSourceRootAreNeverOpened) {
    ProjectFiles f;
    // The target really exists and has content, so an empty editor below means the file was
    // refused and not merely missing.
    f.write("outside.md", "secret");
    fs::create_directories(f.dir / "lone/src/docs");
    // The name docs/linked.md looks as if it stays inside the root. Only following the link shows
    // that it ends at outside.md, so a check on the path text alone would let it through.
    fs::create_symlink(f.dir / "outside.md", f.dir / "lone/src/docs/linked.md");
    const std::string outside = (f.dir / "outside.md").string();
    // Covers three ways out at once: a relative climb for the README, an absolute path for the
    // license and a symbolic link for the topic.
    f.write("lone/src/.quillmark", R"({"build": {"readme": "../../outside.md", "license": ")" + outside +
                                       R"(", "topics": [{"slug": "t", "label": "T", "source": "docs/linked.md"}]}})");
    apptest::AppModel m;
    open_config(m.c, f.lone);
    const std::string license_editor = LICENSE_PANEL_PATH + "/License Editor";
    for (const std::string& editor : {README_EDITOR, license_editor, TOPICS_PANEL_PATH + "/File Editor"}) {
        EXPECT_EQ(m.app.value(editor), "") << editor;
        EXPECT_TRUE(m.has_state(editor, "Locked")) << editor;
    }
    EXPECT_EQ(m.text(README_STATUS), "Not opened: ../../outside.md lies outside the project's source root");
    EXPECT_EQ(m.text(TOPICS_PANEL_PATH + "/File Status Bar/Status Message"),
              "Not opened: docs/linked.md lies outside the project's source root");
    EXPECT_TRUE(m.hidden(README_ROW));
    EXPECT_TRUE(m.hidden(LICENSE_ROW));

    // Typed names get the same answer; nothing is made out there.
    m.type(README_PANEL_PATH + "/Path Form/Readme Path Field", "../made.md");
    EXPECT_TRUE(m.hidden(README_ROW));
    m.click(README_ROW + "/Create Button");
    EXPECT_FALSE(fs::exists(f.dir / "lone/made.md"));
    m.type(TOPIC_META_FORM_PATH + "/Source Field", "../../outside.md");
    EXPECT_EQ(m.app.value(TOPICS_PANEL_PATH + "/File Editor"), "");
    EXPECT_EQ(f.read(outside), "secret");
    // Inside the root again, the file opens.
    f.write("lone/src/ok.md", "fine");
    m.type(TOPIC_META_FORM_PATH + "/Source Field", "ok.md");
    EXPECT_EQ(m.app.value(TOPICS_PANEL_PATH + "/File Editor"), "fine");
}

TEST(ProjectFiles, SourcePathTakesEffectAtOnce) {
    ProjectFiles f;
    // Both possible roots get a manifest and a README with different text, so the editor's content
    // tells which root is in use.
    f.write("lone/.quillmark", R"({"build": {"readme": "README.md"}})");
    f.write("lone/src/.quillmark", R"({"build": {"readme": "README.md"}})");
    f.write("lone/README.md", "beside the configuration");
    f.write("lone/src/README.md", "in src");
    apptest::AppModel m;
    open_config(m.c, f.lone);
    EXPECT_EQ(m.app.value(SOURCE_PATH_FIELD_PATH), "src");
    EXPECT_EQ(m.app.value(README_EDITOR), "in src");
    m.type(SOURCE_PATH_FIELD_PATH, "");
    // The project state changes with the typing itself; no time has to pass. Only the write to the
    // configuration waits for the advance at the end.
    EXPECT_EQ(m.c->project.source_path, "");
    EXPECT_EQ(m.app.value(README_EDITOR), "beside the configuration");
    EXPECT_TRUE(m.hidden(README_ROW));
    // No such folder exists, yet the Create row is offered: a source path that is set is enough,
    // in contrast to a project that has none.
    m.type(SOURCE_PATH_FIELD_PATH, "missing");
    EXPECT_TRUE(m.has_state(README_EDITOR, "Locked"));
    EXPECT_FALSE(m.hidden(README_ROW));
    m.advance(600);
    EXPECT_EQ(apptest::read_json(f.lone)["build"]["source_path"], "missing");
}

TEST(ProjectFiles, Repository) {
    ProjectFiles f;
    // Here "repo" is a string and not an object, so there is nothing for the form to edit, and the
    // panel offers to add a repository as if the key were absent.
    f.write("lone/.quillmark-project", R"({"slug": "lone", "repo": "github", "build": {"source_path": "src"}})");
    apptest::AppModel m;
    open_config(m.c, f.lone);
    EXPECT_TRUE(m.hidden(REPO_FORM_PATH));
    EXPECT_FALSE(m.hidden(SOURCE_PANEL_PATH + "/Add Repository Button"));
    EXPECT_FALSE(m.hidden(SOURCE_PANEL_PATH + "/Repository Label"));
    m.click(SOURCE_PANEL_PATH + "/Add Repository Button");
    // The click is written at once, without an advance. The empty object takes the place of the
    // string, so "repo" stays between "slug" and "build", and the file keeps its two-space indent
    // and final newline.
    EXPECT_EQ(f.read(f.lone),
              "{\n  \"slug\": \"lone\",\n  \"repo\": {},\n  \"build\": {\n    \"source_path\": \"src\"\n  }\n}\n");
    EXPECT_FALSE(m.hidden(REPO_FORM_PATH));
    EXPECT_TRUE(m.hidden(SOURCE_PANEL_PATH + "/Add Repository Button"));
    EXPECT_EQ(m.app.value(REPO_FORM_PATH + "/URL Field"), "");
    m.type(REPO_FORM_PATH + "/URL Field", "https://example.org/lone");
    m.advance(600);
    EXPECT_EQ(apptest::read_json(f.lone)["repo"]["url"], "https://example.org/lone");
}
