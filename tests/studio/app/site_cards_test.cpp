// The Projects and Socials panels: project cards grouped into families with their ids and members,
// orphan rows, unregistering and registering; social cards with their markers, the links they may open,
// their removal and the Add Social dialog.
#include <gtest/gtest.h>

#include "site_fixture.h"
#include "studio/app/card_links.h"
#include "studio/app/projects_panel.h"
#include "studio/app/socials_panel.h"

using namespace Quillmark;
using apptest::OpenSite;
namespace fs = std::filesystem;

namespace {

const std::string CONFIRM = "App/Confirm Dialog";
const std::string DIALOG = ADD_SOCIAL_DIALOG;
// The smallest image the tests need on disk. Where a card should show a logo or icon the checks
// compare file paths, so what counts there is that the file exists.
const std::string SVG = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"8\" height=\"8\"/>";

std::string field(const Lumora::ListEntry& entry, const std::string& name) {
    auto it = entry.fields.find(name);
    return it == entry.fields.end() ? "<none>" : it->second;
}

// The order is part of the test: geo-shapes, a member, stands before geo, the project it names as
// its parent. The solo reference has no leading "./", and gone points at a configuration that
// FAMILY_FILES does not write.
const char* FAMILY_SITE = R"({"projects": [
  {"config": "./projects/geo-shapes/.quillmark-project"},
  {"config": "./projects/geo/.quillmark-project"},
  {"config": "projects/solo/.quillmark-project"},
  {"config": "./projects/gone/.quillmark-project"}]})";

// The b orphan is written before the a orphan, so rows in path order cannot come from the order of
// writing. The folder with only a readme and the plain file must not become orphan rows, and solo
// names a logo that is not written.
const std::vector<std::pair<std::string, std::string>> FAMILY_FILES = {
    {"projects/geo/.quillmark-project",
     R"({"slug": "geo", "name": "Geo", "tagline": "Shapes", "logo": "/images/geo.svg"})"},
    {"projects/geo-shapes/.quillmark-project",
     R"({"slug": "shapes", "parent_slug": "geo", "name": "Geo Shapes", "family_label": "Shapes"})"},
    {"projects/solo/.quillmark-project",
     R"({"slug": "solo", "name": "Solo", "family_label": "Alone", "logo": "/images/none.svg"})"},
    {"projects/b-orphan/.quillmark-project", R"({"slug": "b"})"},
    {"projects/a-orphan/.quillmark-project", R"({"slug": "a"})"},
    {"projects/not-a-project/readme.txt", "x"},
    {"projects/plain-file", "x"},
    {"images/geo.svg", SVG},
};

}  // namespace

// Four registered entries make three cards: geo-shapes has the parent slug geo and joins that
// card, while solo and gone stand alone.
TEST(ProjectsPanel, CardsGroupFamiliesAndKeepTheirPlace) {
    OpenSite s(FAMILY_SITE, FAMILY_FILES);
    const Lumora::ListEntries& cards = s.m.app.list("projectCards");
    ASSERT_EQ(cards.size(), 3u);
    // The member came first, so the family keeps that place; its lead gives title, tagline and logo.
    EXPECT_EQ(cards[0].id, "proj-0");
    EXPECT_EQ(field(cards[0], "title"), "Geo");
    EXPECT_EQ(field(cards[0], "tagline"), "Shapes");
    // The configuration holds a path from the site's root, and the card gets the full path on
    // disk. The fixture makes its folder canonical before opening, which is why the two strings
    // can be compared directly.
    EXPECT_EQ(field(cards[0], "logo"), (s.folder / "images/geo.svg").string());
    EXPECT_EQ(cards[1].id, "proj-1");
    EXPECT_EQ(field(cards[1], "title"), "Solo");
    EXPECT_EQ(field(cards[1], "logo"), "<none>");  // a logo that does not exist
    // A registered configuration that is missing still has a card, named by its reference.
    EXPECT_EQ(field(cards[2], "title"), "./projects/gone/.quillmark-project");

    // Both targets are dereferenced below, so a missing one has to stop the test here.
    ASSERT_TRUE(project_card_target(*s.m.c, "proj-0") && project_card_target(*s.m.c, "proj-1"));
    const ProjectCardTarget& family = *project_card_target(*s.m.c, "proj-0");
    // Opening the card leads to the configuration of geo, the lead, even though geo-shapes comes
    // first in the registry.
    EXPECT_EQ(family.config, (s.folder / "projects/geo/.quillmark-project").string());
    ASSERT_EQ(family.members.size(), 2u);
    // Members stay in registry order. The first takes its family_label as label; geo has none and
    // is the parent of the other, so it is labelled Overview and flagged as such.
    EXPECT_EQ(family.members[0].label, "Shapes");
    EXPECT_FALSE(family.members[0].overview);
    EXPECT_EQ(family.members[1].label, "Overview");
    EXPECT_TRUE(family.members[1].overview);
    const ProjectCardTarget& solo = *project_card_target(*s.m.c, "proj-1");
    // A family_label alone does not make a family: solo has no parent and no children, so it is
    // its own single member and not an overview.
    ASSERT_EQ(solo.members.size(), 1u);
    EXPECT_EQ(solo.members[0].label, "Alone");
    EXPECT_FALSE(solo.members[0].overview);

    // Orphans: configurations of the folder that the site does not list, in path order.
    const Lumora::ListEntries& rows = s.m.app.list("orphanRows");
    // Of the seven entries under projects, three are registered and two hold no configuration,
    // which leaves a-orphan and b-orphan.
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].id, "orphan-0");
    EXPECT_EQ(field(rows[0], "dir"), "a-orphan");
    // The row carries the reference relative to the site, in the same form that registering later
    // writes into the site's configuration.
    EXPECT_EQ(field(rows[0], "config"), "./projects/a-orphan/.quillmark-project");
    EXPECT_EQ(field(rows[1], "dir"), "b-orphan");
    EXPECT_TRUE(s.shown(PROJECTS_PANEL_PATH + "/Orphans Label"));
    EXPECT_TRUE(s.shown(PROJECTS_PANEL_PATH + "/Orphan Rows"));
    EXPECT_TRUE(s.m.hidden(PROJECTS_PANEL_PATH + "/Empty State"));

    // A family whose lead is not registered: the first member leads, nobody is the overview.
    OpenSite leaderless(R"({"projects": [{"config": "projects/geo-shapes/.quillmark-project"}]})", FAMILY_FILES);
    // The parent geo does exist on disk here, but only registered projects count when a lead is
    // looked for.
    EXPECT_EQ(field(leaderless.m.app.list("projectCards")[0], "title"), "Geo Shapes");
    ASSERT_TRUE(project_card_target(*leaderless.m.c, "proj-0"));
    EXPECT_FALSE(project_card_target(*leaderless.m.c, "proj-0")->members[0].overview);

    // A value that is not an array is read as no projects at all. This site has no project folders
    // either, so the orphans label goes and the empty state takes over.
    OpenSite empty(R"({"projects": "none"})");
    EXPECT_TRUE(empty.m.app.list("projectCards").empty());
    EXPECT_TRUE(empty.m.hidden(PROJECTS_PANEL_PATH + "/Orphans Label"));
    EXPECT_TRUE(empty.shown(PROJECTS_PANEL_PATH + "/Empty State"));
}

TEST(ProjectsPanel, CardsOpenAndLeaveTheSiteRowsJoinIt) {
    OpenSite s(FAMILY_SITE, FAMILY_FILES);
    // The intent only asks the question; the registry changes on Confirm. The count in the message
    // covers the lead and its member, since removing a family card drops both entries.
    s.m.intent("projectCards", "proj-0", "remove");
    EXPECT_EQ(s.m.text(CONFIRM + "/Body/Message"),
              "Remove 'Geo' from this site? Its 2 project entries leave the site's registry; the files stay on disk.");
    s.m.click(CONFIRM + "/Body/Actions/Cancel Button");
    // Cancel leaves all four entries in the file.
    EXPECT_EQ(s.json()["projects"].size(), 4u);
    s.m.intent("projectCards", "proj-1", "remove");
    EXPECT_EQ(s.m.text(CONFIRM + "/Body/Message"),
              "Remove 'Solo' from this site? Its project entry leaves the site's registry; the files stay on disk.");
    // The title is typed while the question is still open. Removing rewrites the whole
    // configuration, so an edit that was not saved first would be lost.
    s.m.type(SITE_FORM_PATH + "/Title Field", "Kept");  // saved before the file is rewritten
    s.m.click(CONFIRM + "/Body/Actions/Confirm Button");
    ordered_json config = s.json();
    EXPECT_EQ(config["title"], "Kept");
    ASSERT_EQ(config["projects"].size(), 3u);
    // The entry for gone moves up from index 3 to index 2, which shows that solo alone was taken
    // out and the order of the others was kept.
    EXPECT_EQ(config["projects"][2]["config"], "./projects/gone/.quillmark-project");
    EXPECT_TRUE(fs::exists(s.folder / "projects/solo/.quillmark-project"));
    EXPECT_EQ(s.m.app.list("projectCards").size(), 2u);  // reloaded
    EXPECT_EQ(s.m.app.list("orphanRows").size(), 3u);    // solo is an orphan now

    // In path order the rows are now a-orphan, b-orphan and solo, so orphan-0 is a-orphan.
    // Registering appends its reference at the end of the registry.
    s.m.intent("orphanRows", "orphan-0", "activate");
    config = s.json();
    EXPECT_EQ(config["projects"].back()["config"], "./projects/a-orphan/.quillmark-project");
    // Registering rebuilds the rows, and b-orphan moves up to the first place.
    EXPECT_EQ(field(s.m.app.list("orphanRows")[0], "dir"), "b-orphan");
    s.m.intent("orphanRows", "orphan-9", "activate");  // an id of no row
    s.m.intent("projectCards", "proj-9", "remove");
    EXPECT_TRUE(s.m.hidden(CONFIRM));

    s.m.intent("projectCards", "proj-0", "activate");  // opens the family as a configuration
    EXPECT_EQ(s.m.c->current.kind, ConfigKind::Project);
    // The configuration is named after the lead, not after the member that is registered first.
    EXPECT_EQ(s.m.c->current.name, "Geo");
    EXPECT_EQ(s.m.c->current.members.size(), 2u);
    // Nothing open: a removal asks nothing.
    s.m.intent("leftTabs", s.m.c->current.id, "close");
    // The project's tab was closed on the line before; closing this one as well leaves no
    // configuration that a card could belong to.
    s.m.intent("leftTabs", "config-1", "close");
    s.m.intent("projectCards", "proj-0", "remove");
    EXPECT_TRUE(s.m.hidden(CONFIRM));
}

// Card ids are positions in the array. The text between the objects keeps its place as a card with
// an empty title, so Chat is social-3 and an id still points at the right element when one is
// removed.
TEST(SocialsPanel, CardsTitlesMarkersAndIds) {
    OpenSite s(R"({"socials": [
      {"username": "@me", "url": "https://a.example"},
      {"label": "Forum", "username": "me", "url": "https://b.example", "external": true, "icon": "/images/f.svg"},
      "not an object",
      {"label": "Chat", "username": "Chat", "external": "true", "icon": "/images/missing.svg"}]})",
               {{"images/f.svg", SVG}});
    const Lumora::ListEntries& cards = s.m.app.list("socialCards");
    ASSERT_EQ(cards.size(), 4u);
    // Without a label the username becomes the title, and the username field is then left out so
    // that it does not appear twice.
    EXPECT_EQ(field(cards[0], "title"), "@me");
    EXPECT_EQ(field(cards[0], "username"), "<none>");
    EXPECT_EQ(field(cards[1], "title"), "Forum");
    EXPECT_EQ(field(cards[1], "username"), "me");
    EXPECT_EQ(field(cards[1], "icon"), (s.folder / "images/f.svg").string());
    EXPECT_EQ(cards[2].id, "social-2");
    EXPECT_EQ(field(cards[2], "title"), "");
    EXPECT_EQ(cards[3].id, "social-3");
    EXPECT_EQ(field(cards[3], "username"), "<none>");  // the same as the title
    // An icon whose file does not exist is dropped, as a project's missing logo is.
    EXPECT_EQ(field(cards[3], "icon"), "<none>");
    const std::string cards_path = SOCIALS_PANEL_PATH + "/Social Cards/";
    // A missing "external" key counts as not external; only the JSON value true shows the marker.
    EXPECT_TRUE(s.m.hidden(cards_path + "social-0/External"));
    EXPECT_TRUE(s.shown(cards_path + "social-1/External"));
    EXPECT_TRUE(s.m.hidden(cards_path + "social-3/External"));  // "true" as a text does not count
    EXPECT_TRUE(s.m.hidden(SOCIALS_PANEL_PATH + "/Empty State"));
}

TEST(SocialsPanel, OnlyWebAndMailAddressesAreOpened) {
    // Each row is an address and whether activating its card hands it to the platform. Refused are
    // other schemes, web addresses without a host, stray spaces or backslashes, and a port above
    // 65535, such as 99999.
    struct Case {
        std::string url;
        bool opened;
    } cases[] = {
        {"https://mastodon.example/@me", true},
        {"HTTP://Example.org:8080/x?y#z", true},
        {"mailto:me@example.org", true},
        {"https://[2001:db8::1]/", true},
        {"https://bücher.example/", true},
        {"file:///etc/passwd", false},
        {"smb://server/share", false},
        {"javascript:alert(1)", false},
        {"myapp://open", false},
        {"https:///nohost", false},
        {"https://", false},
        {"https:example.org", false},
        {" https://example.org", false},
        {"https://exa mple.org", false},
        {"https://example.org\\x", false},
        {"https://example.org:99999", false},
        {"mailto:", false},
        {"", false},
        {"//example.org", false},
        {"example.org", false},
        {"mailto://x@y", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        // Building the configuration as JSON escapes the backslash in one of the addresses
        // correctly. The extra braces make "socials" an array with a single object in it.
        ordered_json config = {{"socials", {{{"label", "L"}, {"url", c.url}}}}};
        // A fresh site for each address starts with an empty list of opened addresses, so the
        // count below belongs to this row alone.
        OpenSite s(config.dump());
        s.m.intent("socialCards", "social-0", "activate");
        EXPECT_EQ(s.m.opened.size(), c.opened ? 1u : 0u);
        if (c.opened && !s.m.opened.empty()) {
            EXPECT_EQ(s.m.opened[0], c.url);
        }
    }
    // Cards of other lists may not open mail addresses.
    EXPECT_FALSE(is_card_link("mailto:me@example.org", false));
    // The flag turns off mail addresses only; web addresses pass either way.
    EXPECT_TRUE(is_card_link("https://example.org", false));
}

TEST(SocialsPanel, RemovingAskByNameAndTakesOneElement) {
    OpenSite s(
        R"({"socials": [{"label": "A", "url": "https://a"}, {"url": "https://b"}, {"label": "C", "url": "https://c"}]})");
    s.m.intent("socialCards", "social-1", "remove");
    EXPECT_EQ(s.m.text("App/Confirm Dialog/Titlebar/Title"), "Remove Social Link");
    // This element has neither a label nor a username, so the question falls back to a general
    // wording.
    EXPECT_EQ(s.m.text("App/Confirm Dialog/Body/Message"), "Remove 'this link' from this site?");
    s.m.click("App/Confirm Dialog/Body/Actions/Cancel Button");
    s.m.intent("socialCards", "social-2", "remove");
    EXPECT_EQ(s.m.text("App/Confirm Dialog/Body/Message"), "Remove 'C' from this site?");
    s.m.click("App/Confirm Dialog/Body/Actions/Confirm Button");
    ordered_json socials = s.json()["socials"];
    ASSERT_EQ(socials.size(), 2u);
    // The link without a label is still there at index 1, so the cancelled removal changed nothing
    // and the confirmed one took only the last element.
    EXPECT_EQ(socials[1]["url"], "https://b");
    EXPECT_EQ(s.m.app.list("socialCards").size(), 2u);
}

TEST(SocialsPanel, AddSocialDialog) {
    // The site already holds a chat.svg with other contents, which forces the icon picked below to
    // take another name.
    OpenSite s(R"({"socials": []})", {{"images/chat.svg", "another chat icon"}});
    EXPECT_TRUE(s.m.hidden(DIALOG));
    EXPECT_TRUE(s.shown(SOCIALS_PANEL_PATH + "/Empty State"));
    s.m.click(SOCIALS_PANEL_PATH + "/Add Social Button");
    EXPECT_TRUE(s.shown(DIALOG));
    EXPECT_TRUE(s.m.has_state(DIALOG + "/Body/External Row/External Checkbox", "Checked"));
    EXPECT_EQ(s.m.text(DIALOG + "/Body/Icon Row/Icon Hint"), "No icon selected.");

    // An icon whose name another file holds gets a name of its own.
    testsupport::write_file(s.dir / "chat.svg", SVG);
    // One answer is queued for two presses of Browse: the first takes it, and the second finds
    // none, which counts as a cancelled pick.
    s.m.pick_answers.push_back((s.dir / "chat.svg").string());
    s.m.click(DIALOG + "/Body/Icon Row/Browse Button");
    EXPECT_EQ(s.m.picks.back().title, "Select a social icon (copied into your site)");
    EXPECT_EQ(s.m.text(DIALOG + "/Body/Icon Row/Icon Hint"), "chat-2.svg");
    s.m.click(DIALOG + "/Body/Icon Row/Browse Button");  // cancelled: the choice stays
    EXPECT_EQ(social_icon_choice(*s.m.c), "/images/chat-2.svg");

    // The spaces around the label are there to be trimmed: the file must hold "Chat".
    s.m.type(DIALOG + "/Body/Label Editor", "  Chat ");
    s.m.click(DIALOG + "/Body/Actions/Create Button");  // no address yet: said so, nothing written
    EXPECT_EQ(s.m.text("App/Message Dialog/Body/Message"), "An address is required.");
    EXPECT_TRUE(s.json()["socials"].empty());
    s.m.type(DIALOG + "/Body/URL Editor", "https://chat.example");
    s.m.click(DIALOG + "/Body/Actions/Create Button");
    EXPECT_TRUE(s.m.hidden(DIALOG));
    // Comparing the dumped text also checks the order of the keys. The username was left empty, so
    // its key is not written at all.
    EXPECT_EQ(s.json()["socials"][0].dump(),
              R"({"label":"Chat","url":"https://chat.example","icon":"/images/chat-2.svg","external":true})");
    EXPECT_EQ(s.m.app.list("socialCards").size(), 1u);

    // Opened again: empty, no icon, External checked; unchecked, no "external" key is written.
    s.m.click(SOCIALS_PANEL_PATH + "/Add Social Button");
    EXPECT_EQ(s.m.app.value(DIALOG + "/Body/Label Editor"), "");
    EXPECT_EQ(social_icon_choice(*s.m.c), "");
    s.m.type(DIALOG + "/Body/Label Editor", "Mail");
    s.m.type(DIALOG + "/Body/Username Editor", "me");
    s.m.type(DIALOG + "/Body/URL Editor", "mailto:me@example.org");
    // The box starts checked each time the dialog opens, so a single click clears it.
    s.click_box(DIALOG + "/Body/External Row/External Checkbox");
    s.m.click(DIALOG + "/Body/Actions/Create Button");
    EXPECT_EQ(s.json()["socials"][1].dump(), R"({"label":"Mail","username":"me","url":"mailto:me@example.org"})");

    // A file that cannot be read any more: the message, and the dialog stays.
    s.m.click(SOCIALS_PANEL_PATH + "/Add Social Button");
    s.m.type(DIALOG + "/Body/Label Editor", "X");
    s.m.type(DIALOG + "/Body/URL Editor", "https://x");
    // The file is broken while the dialog is open, so Create can only notice by reading it again
    // before it adds the link.
    testsupport::write_file(s.path, "{ broken");
    s.m.click(DIALOG + "/Body/Actions/Create Button");
    EXPECT_TRUE(s.shown(DIALOG));
    EXPECT_EQ(s.m.text("App/Message Dialog/Titlebar/Title"), "Couldn't Add Social Link");
    // A result of 0 means that the message starts with this prefix. The rest is the parser's own
    // wording and is not compared.
    EXPECT_EQ(s.m.text("App/Message Dialog/Body/Message").rfind("Parse error: ", 0), 0u);
}
