// The files a project's manifest names: where they are looked for, the README and License panels with
// their Create rows, names that lead out of the source root, and the Source panel.
#include <gtest/gtest.h>

#include "project_fixture.h"
#include "studio/app/readme_license_panels.h"

using namespace Quillmark;
using apptest::ProjectFiles;
namespace fs = std::filesystem;

namespace {

const std::string kReadmeEditor = kReadmePanelPath + "/Readme Editor";
const std::string kReadmeStatus = kReadmePanelPath + "/Readme Status Bar/Status Message";
const std::string kReadmeRow = kReadmePanelPath + "/Create Row";
const std::string kLicenseRow = kLicensePanelPath + "/Create Row";

}  // namespace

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
    EXPECT_EQ(project_source_root("/w/proj", "../lib"), "/w/lib");
    EXPECT_EQ(project_source_root("/w/proj", ""), "/w/proj/");
}

TEST(ProjectFiles, ReadmeAndLicenseWithTheirCreateRows) {
    ProjectFiles f;
    f.write("lone/src/.quillmark", R"({"format": 1, "build": {"readme": "docs/README.md", "license": "COPYING"}})");
    f.write("lone/src/docs/README.md", "# Lone\n");
    apptest::AppModel m;
    open_config(m.c, f.lone);
    EXPECT_EQ(m.app.value(kReadmePanelPath + "/Path Form/Readme Path Field"), "docs/README.md");
    EXPECT_EQ(m.app.value(kReadmeEditor), "# Lone\n");
    EXPECT_FALSE(m.has_state(kReadmeEditor, "Locked"));
    EXPECT_TRUE(m.hidden(kReadmeRow));
    // The licence is missing: its editor is locked and the row offers the named file.
    EXPECT_TRUE(m.has_state(kLicensePanelPath + "/License Editor", "Locked"));
    EXPECT_EQ(m.text(kLicensePanelPath + "/License Status Bar/Status Message"), "License file not found");
    EXPECT_FALSE(m.hidden(kLicenseRow));
    EXPECT_EQ(m.text(kLicenseRow + "/Create Button/Label"), "Create COPYING");

    // A typed name is followed at once; blanks around it are not part of the file made.
    m.type(kReadmePanelPath + "/Path Form/Readme Path Field", "  NOTES.md ");
    EXPECT_TRUE(m.has_state(kReadmeEditor, "Locked"));
    EXPECT_EQ(m.text(kReadmeRow + "/Create Button/Label"), "Create NOTES.md");
    m.click(kReadmeRow + "/Create Button");
    EXPECT_TRUE(fs::exists(f.dir / "lone/src/NOTES.md"));
    EXPECT_FALSE(m.has_state(kReadmeEditor, "Locked"));
    EXPECT_TRUE(m.hidden(kReadmeRow));
    EXPECT_EQ(m.c->edits.source_edits["/build/readme"], "  NOTES.md ");

    // An empty name creates the default and records it.
    m.type(kLicensePanelPath + "/Path Form/License Path Field", "");
    EXPECT_EQ(m.text(kLicenseRow + "/Create Button/Label"), "Create LICENSE");
    m.click(kLicenseRow + "/Create Button");
    EXPECT_EQ(f.read((f.dir / "lone/src/LICENSE").string()), "");
    EXPECT_EQ(m.app.value(kLicensePanelPath + "/Path Form/License Path Field"), "LICENSE");
    m.advance(600);
    const ordered_json manifest = apptest::read_json((f.dir / "lone/src/.quillmark").string());
    EXPECT_EQ(manifest["build"]["readme"], "  NOTES.md ");
    EXPECT_EQ(manifest["build"]["license"], "LICENSE");
    EXPECT_EQ(manifest.begin().key(), "format");
}

TEST(ProjectFiles, NoCreateRowWithoutASourcePath) {
    ProjectFiles f;
    apptest::AppModel m;
    open_config(m.c, f.solo);  // no source path, no manifest
    EXPECT_TRUE(m.has_state(kReadmeEditor, "Locked"));
    EXPECT_EQ(m.text(kReadmeStatus), "");
    EXPECT_TRUE(m.hidden(kReadmeRow));
    m.click(kReadmeRow + "/Create Button");
    EXPECT_FALSE(fs::exists(f.dir / "site/projects/solo/README.md"));
}

// A shared configuration cannot make a Save or a Create write outside the project's source root.
TEST(ProjectFiles, NamesLeadingOutOfTheSourceRootAreNeverOpened) {
    ProjectFiles f;
    f.write("outside.md", "secret");
    fs::create_directories(f.dir / "lone/src/docs");
    fs::create_symlink(f.dir / "outside.md", f.dir / "lone/src/docs/linked.md");
    const std::string outside = (f.dir / "outside.md").string();
    f.write("lone/src/.quillmark", R"({"build": {"readme": "../../outside.md", "license": ")" + outside +
                                       R"(", "topics": [{"slug": "t", "label": "T", "source": "docs/linked.md"}]}})");
    apptest::AppModel m;
    open_config(m.c, f.lone);
    const std::string license_editor = kLicensePanelPath + "/License Editor";
    for (const std::string& editor : {kReadmeEditor, license_editor, kTopicsPanelPath + "/File Editor"}) {
        EXPECT_EQ(m.app.value(editor), "") << editor;
        EXPECT_TRUE(m.has_state(editor, "Locked")) << editor;
    }
    EXPECT_EQ(m.text(kReadmeStatus), "Not opened: ../../outside.md lies outside the project's source root");
    EXPECT_EQ(m.text(kTopicsPanelPath + "/File Status Bar/Status Message"),
              "Not opened: docs/linked.md lies outside the project's source root");
    EXPECT_TRUE(m.hidden(kReadmeRow));
    EXPECT_TRUE(m.hidden(kLicenseRow));

    // Typed names get the same answer; nothing is made out there.
    m.type(kReadmePanelPath + "/Path Form/Readme Path Field", "../made.md");
    EXPECT_TRUE(m.hidden(kReadmeRow));
    m.click(kReadmeRow + "/Create Button");
    EXPECT_FALSE(fs::exists(f.dir / "lone/made.md"));
    m.type(kTopicMetaFormPath + "/Source Field", "../../outside.md");
    EXPECT_EQ(m.app.value(kTopicsPanelPath + "/File Editor"), "");
    EXPECT_EQ(f.read(outside), "secret");
    // Inside the root again, the file opens.
    f.write("lone/src/ok.md", "fine");
    m.type(kTopicMetaFormPath + "/Source Field", "ok.md");
    EXPECT_EQ(m.app.value(kTopicsPanelPath + "/File Editor"), "fine");
}

TEST(ProjectFiles, SourcePathTakesEffectAtOnce) {
    ProjectFiles f;
    f.write("lone/.quillmark", R"({"build": {"readme": "README.md"}})");
    f.write("lone/src/.quillmark", R"({"build": {"readme": "README.md"}})");
    f.write("lone/README.md", "beside the configuration");
    f.write("lone/src/README.md", "in src");
    apptest::AppModel m;
    open_config(m.c, f.lone);
    EXPECT_EQ(m.app.value(kSourcePathFieldPath), "src");
    EXPECT_EQ(m.app.value(kReadmeEditor), "in src");
    m.type(kSourcePathFieldPath, "");
    EXPECT_EQ(m.c->project.source_path, "");
    EXPECT_EQ(m.app.value(kReadmeEditor), "beside the configuration");
    EXPECT_TRUE(m.hidden(kReadmeRow));
    m.type(kSourcePathFieldPath, "missing");
    EXPECT_TRUE(m.has_state(kReadmeEditor, "Locked"));
    EXPECT_FALSE(m.hidden(kReadmeRow));
    m.advance(600);
    EXPECT_EQ(apptest::read_json(f.lone)["build"]["source_path"], "missing");
}

TEST(ProjectFiles, Repository) {
    ProjectFiles f;
    f.write("lone/.quillmark-project", R"({"slug": "lone", "repo": "github", "build": {"source_path": "src"}})");
    apptest::AppModel m;
    open_config(m.c, f.lone);
    EXPECT_TRUE(m.hidden(kRepoFormPath));
    EXPECT_FALSE(m.hidden(kSourcePanelPath + "/Add Repository Button"));
    EXPECT_FALSE(m.hidden(kSourcePanelPath + "/Repository Label"));
    m.click(kSourcePanelPath + "/Add Repository Button");
    EXPECT_EQ(f.read(f.lone),
              "{\n  \"slug\": \"lone\",\n  \"repo\": {},\n  \"build\": {\n    \"source_path\": \"src\"\n  }\n}\n");
    EXPECT_FALSE(m.hidden(kRepoFormPath));
    EXPECT_TRUE(m.hidden(kSourcePanelPath + "/Add Repository Button"));
    EXPECT_EQ(m.app.value(kRepoFormPath + "/URL Field"), "");
    m.type(kRepoFormPath + "/URL Field", "https://example.org/lone");
    m.advance(600);
    EXPECT_EQ(apptest::read_json(f.lone)["repo"]["url"], "https://example.org/lone");
}
