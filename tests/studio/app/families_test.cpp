// Project families in the configurator: the Add Project dialog from the Projects panel and from the
// family bar, switching members, and the promotion of a project to a family.
#include <gtest/gtest.h>

#include "project_fixture.h"

using namespace Quillmark;
using apptest::ProjectFiles;
namespace fs = std::filesystem;

namespace {

// Both ways into the dialog, a new standalone project and a new family member, use this one body,
// so the editor paths built on it serve both flows.
const std::string BODY = ADD_PROJECT_DIALOG + "/Body";
const std::string ADD_PROJECT = SITE_FRAME_PATH + "/Editor Panel/Panels/Projects Panel/Add Project Button";
const std::string ADD_MEMBER = FAMILY_BAR_PATH + "/Add Member Button";
const std::string MESSAGE = "App/Message Dialog";
const std::string PROMOTE = PROMOTE_DIALOG + "/Body";

}  // namespace

// The whole test runs on one model. Each refused Create leaves the dialog open with its text, so
// the later steps only retype the fields that must change.
TEST(ProjectFamilies, AddProjectFillsTheSlugFromTheNameUntilTheSlugIsTyped) {
    ProjectFiles f;
    apptest::AppModel m;
    m.click(ADD_PROJECT);  // nothing open: nothing
    EXPECT_TRUE(m.hidden(ADD_PROJECT_DIALOG));
    open_config(m.c, f.site);
    m.click(ADD_PROJECT);
    EXPECT_FALSE(m.hidden(ADD_PROJECT_DIALOG));
    EXPECT_EQ(m.text(ADD_PROJECT_DIALOG + "/Titlebar/Title"), "New Project");
    EXPECT_TRUE(m.hidden(BODY + "/Family Label Editor"));
    // The steps run in order on one open dialog, and slug is what the Slug Editor must show after
    // each. "Profile" leaves "prof" alone because that slug was typed by hand; clearing the slug
    // hands it back to the name, so "Profile Kit" then gives "profile-kit".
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
        m.type(BODY + "/" + s.editor, s.text);
        EXPECT_EQ(m.app.value(BODY + "/Slug Editor"), s.slug) << s.editor << " " << s.text;
    }
    // A hand-typed slug is left behind on purpose: closing must drop both the text and the fact
    // that it was typed, or the name typed after reopening would not fill the slug.
    m.type(BODY + "/Slug Editor", "kit");
    m.click(ADD_PROJECT_DIALOG + "/Titlebar/Exit Button");
    m.click(ADD_PROJECT);  // reopened: empty, and the slug follows the name again
    for (const char* editor : {"Name Editor", "Slug Editor", "Tagline Editor", "Family Label Editor"})
        EXPECT_EQ(m.app.value(BODY + "/" + editor), "") << editor;
    m.type(BODY + "/Name Editor", "Kit");
    EXPECT_EQ(m.app.value(BODY + "/Slug Editor"), "kit");

    m.type(BODY + "/Name Editor", " ");
    m.click(BODY + "/Actions/Create Button");  // blanks only: said so, nothing written
    EXPECT_EQ(m.text("App/Message Dialog/Body/Message"), "A name is required.");
    EXPECT_FALSE(m.hidden(ADD_PROJECT_DIALOG));
    m.type(BODY + "/Name Editor", "Solo Two");
    // The name alone would give "solo-two", so the clashing slug is typed by hand. This shows that
    // the refusal goes by slug and not by name.
    m.type(BODY + "/Slug Editor", "solo");
    m.click(BODY + "/Actions/Create Button");
    EXPECT_EQ(m.text(MESSAGE + "/Titlebar/Title"), "Couldn't Add Project");
    EXPECT_EQ(m.text(MESSAGE + "/Body/Message"), "A project with slug 'solo' already exists in this site.");
    EXPECT_FALSE(m.hidden(ADD_PROJECT_DIALOG));

    // A new project opens in a tab of its own.
    m.type(BODY + "/Slug Editor", "solo-two");
    m.type(BODY + "/Tagline Editor", "Second");
    m.click(BODY + "/Actions/Create Button");
    EXPECT_TRUE(m.hidden(ADD_PROJECT_DIALOG));
    const std::string created = (f.dir / "site/projects/solo-two/.quillmark-project").string();
    // The exact bytes are compared: key order, two-space indent and final newline. A standalone
    // project gets neither parent_slug nor family_label.
    EXPECT_EQ(
        f.read(created),
        "{\n  \"format\": 1,\n  \"slug\": \"solo-two\",\n  \"name\": \"Solo Two\",\n  \"tagline\": \"Second\"\n}\n");
    EXPECT_EQ(m.c->open_configs.size(), 2u);
    // canonical throws when the file does not exist, and it resolves symlinks, so the expected
    // path is in the same form as the opened one.
    EXPECT_EQ(m.c->current.path, fs::canonical(created).string());
    EXPECT_EQ(m.c->current.kind, ConfigKind::Project);
    // The site lists the project last, by a path relative to the folder of the site file.
    EXPECT_EQ(apptest::read_json(f.site)["projects"].back()["config"], "./projects/solo-two/.quillmark-project");
}

TEST(ProjectFamilies, AddMemberAppendsItToTheFamilyBar) {
    ProjectFiles f;
    apptest::AppModel m;
    open_config(m.c, f.solo);
    m.click(ADD_MEMBER);  // a standalone project has no family to add to
    EXPECT_TRUE(m.hidden(ADD_PROJECT_DIALOG));

    open_project_card(m.c, f.overview, "Core", f.family());
    m.click(ADD_MEMBER);
    EXPECT_EQ(m.text(ADD_PROJECT_DIALOG + "/Titlebar/Title"), "New Project in Core");
    EXPECT_FALSE(m.hidden(BODY + "/Family Label Editor"));
    m.type(BODY + "/Name Editor", "Core Io");
    // The spaces around the label must be trimmed: the file, the member and the tab are all
    // expected to hold "IO".
    m.type(BODY + "/Family Label Editor", " IO ");
    m.type(PROJECT_FORM_PATH + "/Tagline Field", "Typed before");  // a pending edit of the overview
    // Create moves the form on to the new member's file, so the tagline still pending for the
    // overview has to be saved to the overview first, or it would be lost or land in the wrong
    // file.
    m.click(BODY + "/Actions/Create Button");
    EXPECT_TRUE(m.hidden(ADD_PROJECT_DIALOG));
    EXPECT_EQ(apptest::read_json(f.overview)["tagline"], "Typed before");
    const std::string created = (f.dir / "site/projects/core-io/.quillmark-project").string();
    // The slug comes from the name, "Core Io" to "core-io", and parent_slug from the family's
    // lead. The tagline left empty in the dialog is not written as a key.
    EXPECT_EQ(apptest::read_json(created).dump(),
              R"({"format":1,"slug":"core-io","parent_slug":"core","name":"Core Io","family_label":"IO"})");
    // This is an assertion because the next line reads index 3, which is out of range unless the
    // new member was appended.
    ASSERT_EQ(m.c->current.members.size(), 4u);
    EXPECT_EQ(m.c->current.members[3].label, "IO");
    EXPECT_EQ(m.app.list("familyTabs").size(), 4u);
    EXPECT_EQ(m.app.list("familyTabs")[3].fields.at("label"), "IO");
    EXPECT_EQ(m.c->project.member_index, 3u);
    EXPECT_EQ(m.c->edits.path, created);
    EXPECT_EQ(m.c->open_configs.size(), 2u);  // the family's tab keeps its place
    // The tab's own entry is checked apart from current, since both hold a member list and both
    // must gain the new member.
    EXPECT_EQ(m.c->open_configs[1].members.size(), 4u);
}

// The two refusals come at different moments: a missing lead slug stops the button before the
// dialog opens, while a missing site is only reported on Create and leaves the dialog open.
TEST(ProjectFamilies, AddMemberRefusedWithoutALeadSlugOrASite) {
    ProjectFiles f;
    // The lead config is rewritten before it is opened, so the family loads without the slug that
    // a new member would record as its parent_slug.
    f.write("site/projects/core/.quillmark-project", R"({"name": "Core"})");
    apptest::AppModel m;
    open_project_card(m.c, f.overview, "Core", f.family());
    m.click(ADD_MEMBER);
    EXPECT_TRUE(m.hidden(ADD_PROJECT_DIALOG));
    EXPECT_FALSE(m.hidden(MESSAGE));
    EXPECT_EQ(m.text(MESSAGE + "/Titlebar/Title"), "Couldn't Add Project");
    EXPECT_EQ(m.text(MESSAGE + "/Body/Message"), "The family's lead config has no slug.");

    // A family outside any site cannot take a member.
    ProjectFiles g;
    fs::remove(g.dir / "site/.quillmark-site");
    apptest::AppModel n;
    open_project_card(n.c, g.overview, "Core", g.family());
    n.click(ADD_MEMBER);
    n.type(BODY + "/Name Editor", "New");
    n.click(BODY + "/Actions/Create Button");
    EXPECT_EQ(n.text(MESSAGE + "/Body/Message"), "No .quillmark-site found above this project.");
    EXPECT_FALSE(n.hidden(ADD_PROJECT_DIALOG));
}

TEST(ProjectFamilies, PromotionLeavesAFamilyOfTwo) {
    ProjectFiles f;
    f.write("site/images/solo.svg", "<svg/>");
    // The logo and the empty facts show what the overview takes over: after the promotion it still
    // has the logo but no facts key.
    f.write(
        "site/projects/solo/.quillmark-project",
        R"({"format": 1, "slug": "solo", "name": "Solo", "tagline": "One", "logo": "/images/solo.svg", "facts": []})");
    apptest::AppModel m;
    open_project_card(m.c, f.overview, "Core", f.family());
    m.click(PROJECT_PANEL_PATH + "/Promote Button");  // a family: nothing
    EXPECT_TRUE(m.hidden(PROMOTE_DIALOG));

    open_config(m.c, f.solo);
    m.click(PROJECT_PANEL_PATH + "/Promote Button");
    EXPECT_FALSE(m.hidden(PROMOTE_DIALOG));
    EXPECT_EQ(
        m.text(PROMOTE + "/Message"),
        "\"Solo\" becomes a project family: a family overview keeps its name and slug, and this project becomes the "
        "family's first member under a new slug (its pages move under the family's).");
    m.click(PROMOTE + "/Actions/Promote Button");  // no slug: nothing
    EXPECT_FALSE(m.hidden(PROMOTE_DIALOG));
    // The project's own slug is refused because the overview keeps it. The dialog stays open, so
    // another slug can be typed straight away.
    m.type(PROMOTE + "/Slug Editor", "solo");
    m.click(PROMOTE + "/Actions/Promote Button");
    EXPECT_EQ(m.text(MESSAGE + "/Titlebar/Title"), "Couldn't Promote");
    EXPECT_EQ(m.text(MESSAGE + "/Body/Message"), "Choose a different slug — 'solo' stays with the family.");
    EXPECT_FALSE(m.hidden(PROMOTE_DIALOG));

    m.type(PROMOTE + "/Slug Editor", " core ");
    m.type(PROMOTE + "/Label Editor", "Core part");
    m.type(PROJECT_FORM_PATH + "/Tagline Field", "One, typed");  // saved before the move
    m.click(PROMOTE + "/Actions/Promote Button");
    EXPECT_TRUE(m.hidden(PROMOTE_DIALOG));
    // The member's folder joins the family's slug and the typed one, "solo" and "core" to
    // "solo-core", while its own slug stays "core". The fixture already has a projects/core
    // folder, which the slug alone would run into.
    const std::string member = (f.dir / "site/projects/solo-core/.quillmark-project").string();
    EXPECT_EQ(apptest::read_json(member)["tagline"], "One, typed");
    // The overview takes the old path, so whatever refers to the project's config file now reaches
    // the family. It carries the tagline typed just before, as the member does.
    EXPECT_EQ(apptest::read_json(f.solo).dump(),
              R"({"format":1,"slug":"solo","name":"Solo","tagline":"One, typed","logo":"/images/solo.svg"})");

    const OpenConfig& current = m.c->current;
    EXPECT_EQ(current.name, "Solo");
    EXPECT_EQ(current.path, f.solo);
    ASSERT_EQ(current.members.size(), 2u);
    EXPECT_TRUE(current.members[0].overview);
    EXPECT_EQ(current.members[0].label, "Overview");
    // A logo path that starts with a slash is resolved from the site's folder, not from the
    // project's.
    EXPECT_EQ(current.members[0].logo_file, (f.dir / "site/images/solo.svg").string());
    EXPECT_FALSE(current.members[1].overview);
    EXPECT_EQ(current.members[1].label, "Core part");
    EXPECT_EQ(current.members[1].config_path, member);
    ASSERT_EQ(m.app.list("familyTabs").size(), 2u);
    EXPECT_EQ(m.app.list("familyTabs")[0].fields.at("umbrella"), "1");
    EXPECT_FALSE(m.hidden(FAMILY_BAR_PATH));
    // Promotion selects the overview at index 0, unlike Add Member, which selects the member it
    // made.
    EXPECT_EQ(m.c->project.member_index, 0u);
    EXPECT_EQ(m.c->edits.path, f.solo);
    EXPECT_EQ(m.text(PROJECT_SIDEBAR_PATH + "/Project Tab/Label"), "Project Family");
    EXPECT_TRUE(m.hidden(PROJECT_PANEL_PATH + "/Promote Button"));
    const Lumora::ListEntry& tab = m.app.list("leftTabs").back();
    EXPECT_EQ(tab.fields.at("title"), "Solo");
    EXPECT_EQ(tab.fields.at("icon"), "project-family");

    // Tab ids count from zero, so member-1 is the second tab, the former project. Activating it
    // must move the edits to that member's file.
    m.intent("familyTabs", "member-1", "activate");
    EXPECT_EQ(m.c->edits.path, member);
    EXPECT_EQ(m.app.value(PROJECT_FORM_PATH + "/Slug Field"), "core");
}

TEST(ProjectFamilies, PromotionNeedsASiteAbove) {
    ProjectFiles f;
    apptest::AppModel m;
    open_config(m.c, f.lone);
    m.click(PROJECT_PANEL_PATH + "/Promote Button");
    // A slug has to be typed, because Promote does nothing while it is empty and the message about
    // the site would never appear.
    m.type(PROMOTE + "/Slug Editor", "x");
    m.click(PROMOTE + "/Actions/Promote Button");
    EXPECT_EQ(m.text(MESSAGE + "/Titlebar/Title"), "Couldn't Promote");
    EXPECT_EQ(m.text(MESSAGE + "/Body/Message"), "No .quillmark-site found above this project.");
}
