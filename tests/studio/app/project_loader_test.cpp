// The project loader and the family bar: what a family overview and a member show, which states change
// and when, the member index, the promotion offer and the logo.
#include <gtest/gtest.h>

#include "project_fixture.h"
#include "studio/app/field_edits.h"
#include "studio/app/project_loader.h"
#include "tests/support/test_support.h"

using namespace Quillmark;
using apptest::ProjectFiles;

namespace {

// These tabs belong to a member and are hidden on the overview. Project Tab is left out because it
// stays visible in both states and changes its label instead. A new member tab goes unchecked
// until it is listed here.
const char* const MEMBER_TABS[] = {"Source Tab",       "Readme Tab",   "License Tab",   "Topics Tab",
                                   "Dependencies Tab", "Versions Tab", "Downloads Tab", "Build Tab"};
const std::string PROJECT_TAB = PROJECT_SIDEBAR_PATH + "/Project Tab";
const std::string CONFIRM = "App/Confirm Dialog";

// The last path part is the entry's id in the "familyTabs" list, so member_tab(2) ends in
// "/member-2" and matches the id passed to m.intent.
std::string member_tab(int i) { return MEMBER_TABS_PATH + "/member-" + std::to_string(i); }

// Each check compares with the flag instead of testing one direction, so passing false proves that
// the tabs, label and fact controls came back after an overview. The tab name is streamed because
// the whole loop shares one line number.
void expect_overview_shown(const apptest::AppModel& m, bool overview) {
    for (const char* tab : MEMBER_TABS) EXPECT_EQ(m.hidden(PROJECT_SIDEBAR_PATH + "/" + tab), overview) << tab;
    EXPECT_EQ(m.text(PROJECT_TAB + "/Label"), overview ? "Project Family" : "Project");
    EXPECT_EQ(m.has_state(PROJECT_TAB, "Family"), overview);
    EXPECT_EQ(m.hidden(PROJECT_PANEL_PATH + "/Facts Label"), overview);
    EXPECT_EQ(m.hidden(PROJECT_PANEL_PATH + "/Add Fact Button"), overview);
}

}  // namespace

TEST(ProjectLoader, FamilyOverviewThenAMember) {
    ProjectFiles f;
    apptest::AppModel m;
    open_project_card(m.c, f.overview, "Core", f.family());
    EXPECT_FALSE(m.hidden(FAMILY_BAR_PATH));
    EXPECT_FALSE(m.hidden(FAMILY_DIVIDER_PATH));
    const Lumora::ListEntries& tabs = m.app.list("familyTabs");
    // Fatal, since the lines below index the list and a shorter one would be read out of bounds.
    ASSERT_EQ(tabs.size(), 3u);
    EXPECT_EQ(tabs[0].id, "member-0");
    // Whole maps are compared, so an extra field fails too: the umbrella entry carries no label,
    // and the API entry carries no empty tagline.
    EXPECT_EQ(tabs[0].fields, (std::map<std::string, std::string>{{"umbrella", "1"}}));
    EXPECT_EQ(tabs[1].fields, (std::map<std::string, std::string>{{"label", "API"}}));
    EXPECT_EQ(tabs[2].fields, (std::map<std::string, std::string>{{"label", "Core Net"}, {"tagline", "Sockets"}}));

    expect_overview_shown(m, true);
    EXPECT_EQ(m.c->project_frame->active_tab, "Project Tab");
    EXPECT_TRUE(m.has_state(member_tab(0), "Active"));
    EXPECT_EQ(m.c->edits.path, f.overview);
    EXPECT_EQ(m.app.value(PROJECT_FORM_PATH + "/Name Field"), "Core");
    EXPECT_TRUE(m.hidden(PROJECT_PANEL_PATH + "/Promote Button"));  // a family is not promoted

    // Loading the same member again changes no state.
    m.c->project_frame->reload();
    expect_overview_shown(m, true);
    EXPECT_TRUE(m.has_state(member_tab(0), "Active"));

    // A member: the tabs come back and the active panel stays as it was.
    m.intent("familyTabs", "member-2", "activate");
    expect_overview_shown(m, false);
    EXPECT_FALSE(m.has_state(member_tab(0), "Active"));
    EXPECT_TRUE(m.has_state(member_tab(2), "Active"));
    EXPECT_EQ(m.c->edits.path, f.net);
    EXPECT_EQ(m.app.value(PROJECT_FORM_PATH + "/Tagline Field"), "Sockets");
    // Leaving the Project panel first gives the next check its meaning; otherwise Project Tab
    // would already be active and the switch would prove nothing.
    m.click(PROJECT_SIDEBAR_PATH + "/Topics Tab");
    m.intent("familyTabs", "member-1", "activate");
    EXPECT_EQ(m.c->project_frame->active_tab, "Project Tab");  // a member switch starts on the Project panel
    m.click(PROJECT_SIDEBAR_PATH + "/Topics Tab");
    // Loading the index already shown, past the bar, keeps the Topics panel. Together with the
    // step above, this pins the reset to a change of member, not to loading as such.
    load_project_editor(m.c, m.c->current, 1);
    EXPECT_EQ(m.c->project_frame->active_tab, "Topics Tab");
    m.c->project_frame->reload();
    // The reload has to stay on member 1; falling back to index 0 would show the overview again.
    expect_overview_shown(m, false);
    EXPECT_TRUE(m.has_state(member_tab(1), "Active"));
    EXPECT_FALSE(m.has_state(member_tab(2), "Active"));

    // Back on the overview, the Project panel is activated.
    m.intent("familyTabs", "member-0", "activate");
    // The last panel seen active was Topics, whose tab the overview hides, so keeping it would
    // leave a panel open with no visible tab.
    expect_overview_shown(m, true);
    EXPECT_EQ(m.c->project_frame->active_tab, "Project Tab");

    // Malformed ids, other actions and the member already shown do nothing.
    for (const char* id : {"member-9", "member-", "member-x", "fact-1"}) m.intent("familyTabs", id, "activate");
    // member-1 is a valid member other than the one shown, so the action alone is the reason
    // nothing happens.
    m.intent("familyTabs", "member-1", "close");
    m.intent("familyTabs", "member-0", "activate");
    // The bar ignores member-9 outright, whereas load_project_editor given 9 goes to the last
    // member. Clamping here would have ended on index 2.
    EXPECT_EQ(m.c->project.member_index, 0u);
    EXPECT_EQ(m.c->edits.path, f.overview);
}

TEST(ProjectLoader, MemberIndexAndMembers) {
    ProjectFiles f;
    apptest::AppModel m;
    open_project_card(m.c, f.overview, "Core", f.family());
    load_project_editor(m.c, m.c->current, 9);  // past the last member: the last one
    // With three members, 9 is stored as 2, so the index kept in the project state is in range for
    // the member list.
    EXPECT_EQ(m.c->project.member_index, 2u);
    EXPECT_EQ(m.c->edits.path, f.net);
    EXPECT_TRUE(m.has_state(member_tab(2), "Active"));

    // The path would look the same after a needless reload, so the revision is compared as well.
    const std::int32_t revision = m.c->edits.revision;
    load_project_editor(m.c, OpenConfig{}, 0);  // no members: nothing changes
    EXPECT_EQ(m.c->edits.path, f.net);
    EXPECT_EQ(m.c->edits.revision, revision);
    EXPECT_EQ(m.c->project.member_index, 2u);

    // A family down to one member hides the bar.
    OpenConfig one = m.c->current;
    // Only the local copy is trimmed; the overview entry stays, and m.c->current keeps its three
    // members.
    one.members.resize(1);
    fill_family_bar(*m.c, one);
    EXPECT_TRUE(m.hidden(FAMILY_BAR_PATH));
    EXPECT_TRUE(m.hidden(FAMILY_DIVIDER_PATH));
    // Hiding the bar does not empty its list: the remaining member is still filled in.
    EXPECT_EQ(m.app.list("familyTabs").size(), 1u);
}

// The loader drops pending edits; a member switch writes them first.
TEST(ProjectLoader, PendingEditsAcrossLoadsAndMemberSwitches) {
    ProjectFiles f;
    apptest::AppModel m;
    open_project_card(m.c, f.overview, "Core", f.family());
    m.intent("familyTabs", "member-1", "activate");
    m.type(PROJECT_FORM_PATH + "/Name Field", "Dropped");
    // The time has not been advanced since the typing, so the edit is still waiting when the load
    // discards it.
    load_project_editor(m.c, m.c->current, 1);
    // Gives a save that survived the load time to run. Without this step the old name in the file
    // would prove nothing.
    m.advance(600);
    EXPECT_EQ(apptest::read_json(f.api)["name"], "Core API");

    m.type(PROJECT_FORM_PATH + "/Name Field", "Kept");
    m.intent("familyTabs", "member-2", "activate");
    // Read before any time passes, so the write must come from the switch itself and not from the
    // delayed save.
    EXPECT_EQ(apptest::read_json(f.api)["name"], "Kept");
    EXPECT_EQ(m.c->edits.path, f.net);
    m.advance(600);
    EXPECT_EQ(apptest::read_json(f.net)["name"], "Core Net");  // nothing of the old member lands here
}

// Unsaved editor text is asked about before a member or configuration switch; cancelling keeps it.
TEST(ProjectLoader, UnsavedEditorTextIsAskedAbout) {
    ProjectFiles f;
    // The source root's manifest names the README, and both files must exist before the card is
    // opened for the editor to have text to show.
    f.write("site/projects/core-api/src/.quillmark", R"({"build": {"readme": "README.md"}})");
    f.write("site/projects/core-api/src/README.md", "# API\n");
    apptest::AppModel m;
    open_project_card(m.c, f.overview, "Core", f.family());
    m.intent("familyTabs", "member-1", "activate");
    const std::string readme = README_PANEL_PATH + "/Readme Editor";
    EXPECT_EQ(m.app.value(readme), "# API\n");
    m.type(readme, "# API, edited\n");
    // Two kinds of change are now open at once: README text, which needs an answer from the user,
    // and a field edit, which is saved without asking.
    m.type(PROJECT_FORM_PATH + "/Name Field", "Typed");

    m.intent("familyTabs", "member-2", "activate");
    EXPECT_FALSE(m.hidden(CONFIRM));
    EXPECT_EQ(m.text(CONFIRM + "/Body/Message"),
              "The README editor has unsaved changes. Leaving this configuration will discard them.");
    m.click(CONFIRM + "/Body/Actions/Cancel Button");
    EXPECT_EQ(m.c->project.member_index, 1u);
    EXPECT_EQ(m.app.value(readme), "# API, edited\n");

    open_config(m.c, f.lone);  // another configuration asks the same
    EXPECT_FALSE(m.hidden(CONFIRM));
    m.click(CONFIRM + "/Body/Actions/Cancel Button");
    // The path is still the API member's, so the other configuration was not opened behind the
    // dialog.
    EXPECT_EQ(m.c->edits.path, f.api);

    m.intent("familyTabs", "member-2", "activate");
    m.click(CONFIRM + "/Body/Actions/Confirm Button");
    EXPECT_EQ(m.c->project.member_index, 2u);
    EXPECT_EQ(apptest::read_json(f.api)["name"], "Typed");  // the field edit was saved, not dropped
    // Confirming discards the editor text, so the README on disk still has its first contents.
    EXPECT_EQ(f.read(f.dir.path().string() + "/site/projects/core-api/src/README.md"), "# API\n");
}

TEST(ProjectLoader, PromotionOfferAndLogo) {
    ProjectFiles f;
    f.write("site/images/solo.svg", "<svg/>");
    f.write("site/projects/solo/.quillmark-project",
            R"({"format": 1, "slug": 12, "name": "Solo", "logo": "/images/solo.svg"})");
    // This project names a logo that the test does not create, to cover the case with no image to
    // show.
    f.write("lone/.quillmark-project", R"({"slug": "lone", "logo": "/images/none.svg"})");
    apptest::AppModel m;
    open_config(m.c, f.solo);
    EXPECT_FALSE(m.hidden(PROJECT_PANEL_PATH + "/Family Label"));
    EXPECT_FALSE(m.hidden(PROJECT_PANEL_PATH + "/Promote Button"));
    EXPECT_TRUE(m.hidden(FAMILY_BAR_PATH));
    // The slug is the number 12 in the JSON, and the field must show it as text instead of staying
    // empty.
    EXPECT_EQ(m.app.value(PROJECT_FORM_PATH + "/Slug Field"), "12");
    EXPECT_FALSE(m.hidden(AVATAR_PATH));
    // The leading slash means the site folder, not the file system root: "/images/solo.svg"
    // becomes <site>/images/solo.svg.
    EXPECT_EQ(testsupport::text_or_none(m.app.source_override(LOGO_IMAGE_PATH)),
              f.dir.path().string() + "/site/images/solo.svg");

    open_config(m.c, f.lone);
    EXPECT_TRUE(m.hidden(PROJECT_PANEL_PATH + "/Promote Button"));
    EXPECT_TRUE(m.hidden(PROJECT_PANEL_PATH + "/Family Label"));
    EXPECT_TRUE(m.hidden(AVATAR_PATH));
    // The previous project had set an override here, so null also shows that its logo was cleared
    // and not carried over.
    EXPECT_EQ(m.app.source_override(LOGO_IMAGE_PATH), nullptr);
}

// A picked logo goes into the site's images folder and never replaces another image there.
TEST(ProjectLoader, PickedLogoIsCopiedBesideWhatIsThere) {
    ProjectFiles f;
    // The name is taken on purpose, so the copy has to choose another one.
    f.write("site/images/logo.svg", "<svg>theirs</svg>");
    f.write("pick/logo.svg", "<svg>mine</svg>");
    apptest::AppModel m;
    open_config(m.c, f.solo);
    const std::string browse = PROJECT_LOGO_PICKER_PATH + "/Controls Row/Browse Button";
    m.click(browse);  // cancelled
    ASSERT_EQ(m.picks.size(), 1u);
    EXPECT_EQ(m.picks[0].title, "Select a logo image (copied into your site)");
    EXPECT_EQ(m.picks[0].start_dir, (f.dir / "site/images").string());
    EXPECT_TRUE(m.c->edits.config_edits.empty());

    // The answer must be queued before the click; with an empty queue the picker counts as
    // cancelled, as in the first click.
    m.pick_answers.push_back((f.dir / "pick/logo.svg").string());
    m.click(browse);
    EXPECT_EQ(f.read((f.dir / "site/images/logo.svg").string()), "<svg>theirs</svg>");
    EXPECT_EQ(f.read((f.dir / "site/images/logo-2.svg").string()), "<svg>mine</svg>");
    // The configuration gets the path relative to the site, while the member and the left tab
    // below hold the full file path for display.
    EXPECT_EQ(m.c->edits.config_edits["/logo"], "/images/logo-2.svg");
    EXPECT_FALSE(m.hidden(AVATAR_PATH));
    EXPECT_EQ(m.c->current.members[0].logo_file, (f.dir / "site/images/logo-2.svg").string());
    EXPECT_EQ(m.app.list("leftTabs")[0].fields.at("logo"), (f.dir / "site/images/logo-2.svg").string());
    // The checks above see the new logo in memory; the file gets it once the delayed save has run.
    m.advance(600);
    EXPECT_EQ(apptest::read_json(f.solo)["logo"], "/images/logo-2.svg");
}
