// Project families in the configurator: the Add Project dialog from the Projects panel and from the
// family bar, switching members, and the promotion of a project to a family.
#include <gtest/gtest.h>

#include "project_fixture.h"

using namespace Quillmark;
using apptest::ProjectFiles;
namespace fs = std::filesystem;

namespace {

const std::string kBody = kAddProjectDialog + "/Body";
const std::string kAddProject = kSiteFramePath + "/Editor Panel/Panels/Projects Panel/Add Project Button";
const std::string kAddMember = kFamilyBarPath + "/Add Member Button";
const std::string kMessage = "App/Message Dialog";
const std::string kPromote = kPromoteDialog + "/Body";

}  // namespace

TEST(ProjectFamilies, AddProjectFillsTheSlugFromTheNameUntilTheSlugIsTyped) {
    ProjectFiles f;
    apptest::AppModel m;
    m.click(kAddProject);  // nothing open: nothing
    EXPECT_TRUE(m.hidden(kAddProjectDialog));
    open_config(m.c, f.site);
    m.click(kAddProject);
    EXPECT_FALSE(m.hidden(kAddProjectDialog));
    EXPECT_EQ(m.text(kAddProjectDialog + "/Titlebar/Title"), "New Project");
    EXPECT_TRUE(m.hidden(kBody + "/Family Label Editor"));
    struct Step {
        std::string editor, text, slug;
    } steps[] = {
        {"Name Editor", "Profile API Tools", "profile-api-tools"},
        {"Slug Editor", "prof", "prof"},
        {"Name Editor", "Profile", "prof"},
        {"Slug Editor", "", ""},
        {"Name Editor", "Profile Kit", "profile-kit"},
    };
    for (const Step& s : steps) {
        m.type(kBody + "/" + s.editor, s.text);
        EXPECT_EQ(m.app.value(kBody + "/Slug Editor"), s.slug) << s.editor << " " << s.text;
    }
    m.type(kBody + "/Slug Editor", "kit");
    m.click(kAddProjectDialog + "/Titlebar/Exit Button");
    m.click(kAddProject);  // reopened: empty, and the slug follows the name again
    for (const char* editor : {"Name Editor", "Slug Editor", "Tagline Editor", "Family Label Editor"})
        EXPECT_EQ(m.app.value(kBody + "/" + editor), "") << editor;
    m.type(kBody + "/Name Editor", "Kit");
    EXPECT_EQ(m.app.value(kBody + "/Slug Editor"), "kit");

    m.type(kBody + "/Name Editor", " ");
    m.click(kBody + "/Actions/Create Button");  // blanks only: nothing
    EXPECT_FALSE(m.hidden(kAddProjectDialog));
    m.type(kBody + "/Name Editor", "Solo Two");
    m.type(kBody + "/Slug Editor", "solo");
    m.click(kBody + "/Actions/Create Button");
    EXPECT_EQ(m.text(kMessage + "/Titlebar/Title"), "Couldn't Add Project");
    EXPECT_EQ(m.text(kMessage + "/Body/Message"), "A project with slug 'solo' already exists in this site.");
    EXPECT_FALSE(m.hidden(kAddProjectDialog));

    // A new project opens in a tab of its own.
    m.type(kBody + "/Slug Editor", "solo-two");
    m.type(kBody + "/Tagline Editor", "Second");
    m.click(kBody + "/Actions/Create Button");
    EXPECT_TRUE(m.hidden(kAddProjectDialog));
    const std::string created = (f.dir / "site/projects/solo-two/.quillmark-project").string();
    EXPECT_EQ(
        f.read(created),
        "{\n  \"format\": 1,\n  \"slug\": \"solo-two\",\n  \"name\": \"Solo Two\",\n  \"tagline\": \"Second\"\n}\n");
    EXPECT_EQ(m.c->open_configs.size(), 2u);
    EXPECT_EQ(m.c->current.path, fs::canonical(created).string());
    EXPECT_EQ(m.c->current.kind, ConfigKind::Project);
    EXPECT_EQ(apptest::read_json(f.site)["projects"].back()["config"], "./projects/solo-two/.quillmark-project");
}

TEST(ProjectFamilies, AddMemberAppendsItToTheFamilyBar) {
    ProjectFiles f;
    apptest::AppModel m;
    open_config(m.c, f.solo);
    m.click(kAddMember);  // a standalone project has no family to add to
    EXPECT_TRUE(m.hidden(kAddProjectDialog));

    open_project_card(m.c, f.overview, "Core", f.family());
    m.click(kAddMember);
    EXPECT_EQ(m.text(kAddProjectDialog + "/Titlebar/Title"), "New Project in Core");
    EXPECT_FALSE(m.hidden(kBody + "/Family Label Editor"));
    m.type(kBody + "/Name Editor", "Core Io");
    m.type(kBody + "/Family Label Editor", " IO ");
    m.type(kProjectFormPath + "/Tagline Field", "Typed before");  // a pending edit of the overview
    m.click(kBody + "/Actions/Create Button");
    EXPECT_TRUE(m.hidden(kAddProjectDialog));
    EXPECT_EQ(apptest::read_json(f.overview)["tagline"], "Typed before");
    const std::string created = (f.dir / "site/projects/core-io/.quillmark-project").string();
    EXPECT_EQ(apptest::read_json(created).dump(),
              R"({"format":1,"slug":"core-io","parent_slug":"core","name":"Core Io","family_label":"IO"})");
    ASSERT_EQ(m.c->current.members.size(), 4u);
    EXPECT_EQ(m.c->current.members[3].label, "IO");
    EXPECT_EQ(m.app.lists["familyTabs"].size(), 4u);
    EXPECT_EQ(m.app.lists["familyTabs"][3].fields.at("label"), "IO");
    EXPECT_EQ(m.c->project.member_index, 3u);
    EXPECT_EQ(m.c->edits.path, created);
    EXPECT_EQ(m.c->open_configs.size(), 2u);  // the family's tab keeps its place
    EXPECT_EQ(m.c->open_configs[1].members.size(), 4u);
}

TEST(ProjectFamilies, AddMemberRefusedWithoutALeadSlugOrASite) {
    ProjectFiles f;
    f.write("site/projects/core/.quillmark-project", R"({"name": "Core"})");
    apptest::AppModel m;
    open_project_card(m.c, f.overview, "Core", f.family());
    m.click(kAddMember);
    EXPECT_TRUE(m.hidden(kAddProjectDialog));
    EXPECT_FALSE(m.hidden(kMessage));
    EXPECT_EQ(m.text(kMessage + "/Titlebar/Title"), "Couldn't Add Project");
    EXPECT_EQ(m.text(kMessage + "/Body/Message"), "The family's lead config has no slug.");

    // A family outside any site cannot take a member.
    ProjectFiles g;
    fs::remove(g.dir / "site/.quillmark-site");
    apptest::AppModel n;
    open_project_card(n.c, g.overview, "Core", g.family());
    n.click(kAddMember);
    n.type(kBody + "/Name Editor", "New");
    n.click(kBody + "/Actions/Create Button");
    EXPECT_EQ(n.text(kMessage + "/Body/Message"), "No .quillmark-site found above this project.");
    EXPECT_FALSE(n.hidden(kAddProjectDialog));
}

TEST(ProjectFamilies, PromotionLeavesAFamilyOfTwo) {
    ProjectFiles f;
    f.write("site/images/solo.svg", "<svg/>");
    f.write(
        "site/projects/solo/.quillmark-project",
        R"({"format": 1, "slug": "solo", "name": "Solo", "tagline": "One", "logo": "/images/solo.svg", "facts": []})");
    apptest::AppModel m;
    open_project_card(m.c, f.overview, "Core", f.family());
    m.click(kProjectPanelPath + "/Promote Button");  // a family: nothing
    EXPECT_TRUE(m.hidden(kPromoteDialog));

    open_config(m.c, f.solo);
    m.click(kProjectPanelPath + "/Promote Button");
    EXPECT_FALSE(m.hidden(kPromoteDialog));
    EXPECT_EQ(
        m.text(kPromote + "/Message"),
        "\"Solo\" becomes a project family: a family overview keeps its name and slug, and this project becomes the "
        "family's first member under a new slug (its pages move under the family's).");
    m.click(kPromote + "/Actions/Promote Button");  // no slug: nothing
    EXPECT_FALSE(m.hidden(kPromoteDialog));
    m.type(kPromote + "/Slug Editor", "solo");
    m.click(kPromote + "/Actions/Promote Button");
    EXPECT_EQ(m.text(kMessage + "/Titlebar/Title"), "Couldn't Promote");
    EXPECT_EQ(m.text(kMessage + "/Body/Message"), "Choose a different slug — 'solo' stays with the family.");
    EXPECT_FALSE(m.hidden(kPromoteDialog));

    m.type(kPromote + "/Slug Editor", " core ");
    m.type(kPromote + "/Label Editor", "Core part");
    m.type(kProjectFormPath + "/Tagline Field", "One, typed");  // saved before the move
    m.click(kPromote + "/Actions/Promote Button");
    EXPECT_TRUE(m.hidden(kPromoteDialog));
    const std::string member = (f.dir / "site/projects/solo-core/.quillmark-project").string();
    EXPECT_EQ(apptest::read_json(member)["tagline"], "One, typed");
    EXPECT_EQ(apptest::read_json(f.solo).dump(),
              R"({"format":1,"slug":"solo","name":"Solo","tagline":"One, typed","logo":"/images/solo.svg"})");

    const OpenConfig& current = m.c->current;
    EXPECT_EQ(current.name, "Solo");
    EXPECT_EQ(current.path, f.solo);
    ASSERT_EQ(current.members.size(), 2u);
    EXPECT_TRUE(current.members[0].overview);
    EXPECT_EQ(current.members[0].label, "Overview");
    EXPECT_EQ(current.members[0].logo_file, (f.dir / "site/images/solo.svg").string());
    EXPECT_FALSE(current.members[1].overview);
    EXPECT_EQ(current.members[1].label, "Core part");
    EXPECT_EQ(current.members[1].config_path, member);
    ASSERT_EQ(m.app.lists["familyTabs"].size(), 2u);
    EXPECT_EQ(m.app.lists["familyTabs"][0].fields.at("umbrella"), "1");
    EXPECT_FALSE(m.hidden(kFamilyBarPath));
    EXPECT_EQ(m.c->project.member_index, 0u);
    EXPECT_EQ(m.c->edits.path, f.solo);
    EXPECT_EQ(m.text(kProjectSidebarPath + "/Project Tab/Label"), "Project Family");
    EXPECT_TRUE(m.hidden(kProjectPanelPath + "/Promote Button"));
    const Lumora::ListEntry& tab = m.app.lists["leftTabs"].back();
    EXPECT_EQ(tab.fields.at("title"), "Solo");
    EXPECT_EQ(tab.fields.at("icon"), "project-family");

    m.intent("familyTabs", "member-1", "activate");
    EXPECT_EQ(m.c->edits.path, member);
    EXPECT_EQ(m.app.value(kProjectFormPath + "/Slug Field"), "core");
}

TEST(ProjectFamilies, PromotionNeedsASiteAbove) {
    ProjectFiles f;
    apptest::AppModel m;
    open_config(m.c, f.lone);
    m.click(kProjectPanelPath + "/Promote Button");
    m.type(kPromote + "/Slug Editor", "x");
    m.click(kPromote + "/Actions/Promote Button");
    EXPECT_EQ(m.text(kMessage + "/Titlebar/Title"), "Couldn't Promote");
    EXPECT_EQ(m.text(kMessage + "/Body/Message"), "No .quillmark-site found above this project.");
}
