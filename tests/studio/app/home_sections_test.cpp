// Home sections: the list and its ids, moves and removals, the presets, custom sections with their
// fragments, and the Edit Section dialog.
#include <gtest/gtest.h>

#include "site_fixture.h"

using namespace Quillmark;
using apptest::OpenSite;
namespace fs = std::filesystem;

namespace {

// ADD ends in /Body because the presets and fields sit there, so whether that dialog is open is
// asked with ADD_SECTION_DIALOG itself. EDIT is the dialog's own path, since its title bar is read
// as well.
const std::string ADD = ADD_SECTION_DIALOG + "/Body";
const std::string EDIT = EDIT_SECTION_DIALOG;
const std::string EDITOR = EDIT + "/Body/Editor Group/File Editor";
const std::string CONFIRM = "App/Confirm Dialog";

// Six array elements at positions 0 to 5, of which four make list entries: "head" at 2 and the
// plain string at 4 make none. The gaps are what tell an id built from the array position apart
// from one built from the list index.
const char* SECTIONS = R"({"home": {"sections": [
  {"type": "description"}, {"type": "custom", "id": "intro", "label": "Intro", "subtext": "Hello", "body": "/content-fragments/intro_home.html"},
  {"type": "head"}, {"type": "projects"}, "not an object", {"type": "custom", "body": "content-fragments/x.html", "icon": "/images/i.svg"}]}})";

// Reduces the stored sections to their types, so that one comparison checks order and count: "-"
// stands for an element that is no object, "?" for an object without a type. The site must already
// have home.sections, because operator[] on a const json may not be given a missing key.
std::vector<std::string> types(const OpenSite& s) {
    std::vector<std::string> out;
    // The local copy keeps the document alive while the loop walks references into it.
    const ordered_json config = s.json();
    for (const auto& section : config["home"]["sections"])
        out.push_back(section.is_object() ? section.value("type", "?") : "-");
    return out;
}

std::string field(const Lumora::ListEntry& entry, const std::string& name) {
    auto it = entry.fields.find(name);
    return it == entry.fields.end() ? "<none>" : it->second;
}

}  // namespace

TEST(HomeSections, ListedByPositionWithTheirFields) {
    OpenSite s(SECTIONS, {{"content-fragments/intro_home.html", "<p>Hi</p>\n"}, {"images/i.svg", "<svg/>"}});
    const Lumora::ListEntries& entries = s.m.app.list("homeSections");
    // The checks below index up to entries[3], so a shorter list has to end the test here.
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries[0].id, "home-0");
    EXPECT_EQ(field(entries[0], "title"), "Website Description");
    EXPECT_EQ(field(entries[0], "is_description"), "1");
    EXPECT_EQ(entries[1].id, "home-1");
    EXPECT_EQ(field(entries[1], "title"), "Intro");
    EXPECT_EQ(field(entries[1], "subtext"), "Hello");
    EXPECT_EQ(field(entries[1], "custom"), "1");
    EXPECT_EQ(field(entries[1], "icon"), "<none>");
    EXPECT_EQ(entries[2].id, "home-3");  // "head" takes a place but no entry
    EXPECT_EQ(field(entries[2], "subtext"), "Display the project cards");
    // The string at position 4 is passed over in the same way, so the fourth entry has the id
    // home-5.
    EXPECT_EQ(entries[3].id, "home-5");
    // This section has no label, so its title falls back to a fixed text.
    EXPECT_EQ(field(entries[3], "title"), "Custom section");
    // The configuration says /images/i.svg; the entry holds the full path of that file in the site
    // folder, so the leading slash stands for the site folder and not the root of the disk.
    EXPECT_EQ(field(entries[3], "icon"), (s.folder / "images/i.svg").string());
    EXPECT_TRUE(s.m.hidden(HOME_LAYOUT_PATH + "/Empty State"));

    // A "home" that is a number counts as having no sections: the list is empty and the empty
    // state takes its place.
    OpenSite none(R"({"home": 3})");
    EXPECT_TRUE(none.m.app.list("homeSections").empty());
    EXPECT_TRUE(none.shown(HOME_LAYOUT_PATH + "/Empty State"));
}

TEST(HomeSections, MovesAndRemovals) {
    OpenSite s(SECTIONS);
    // Up swaps with the neighbour in the array, not with the entry above in the list. Position 3
    // trades with 2, which has no entry, so the list order stays the same while the stored order
    // changes.
    s.m.intent("homeSections", "home-3", "up");  // the "head" section moves down
    EXPECT_EQ(types(s), (std::vector<std::string>{"description", "custom", "projects", "head", "-", "custom"}));
    // Ids are worked out again from the new positions: the projects section is still third in the
    // list but is now home-2. An id kept from before a move may name another section or none.
    EXPECT_EQ(s.m.app.list("homeSections")[2].id, "home-2");
    // The whole text is kept, not just the types, so the refused moves below must leave the
    // configuration exactly as it was.
    const std::string before = s.text();
    // The first entry cannot go up, nor the last one down, and an unknown action is ignored; none
    // of these wraps round or reports anything.
    s.m.intent("homeSections", "home-0", "up");
    s.m.intent("homeSections", "home-5", "down");
    s.m.intent("homeSections", "home-4", "down");  // no entry there
    s.m.intent("homeSections", "home-0", "sideways");
    EXPECT_EQ(s.text(), before);

    // A custom section is announced with the note about its fragment. Without a label the question
    // says 'this section', although the list shows the same entry as "Custom section".
    s.m.intent("homeSections", "home-5", "remove");
    EXPECT_EQ(s.m.text(CONFIRM + "/Body/Message"),
              "Remove 'this section' from the home page? Its content fragment stays on disk.");
    s.m.click(CONFIRM + "/Body/Actions/Cancel Button");
    EXPECT_EQ(s.text(), before);
    // A built-in block has no fragment, so its question says instead that it can be added back.
    s.m.intent("homeSections", "home-0", "remove");
    EXPECT_EQ(s.m.text(CONFIRM + "/Body/Message"),
              "Remove 'Website Description' from the home page? You can add it back later.");
    s.m.click(CONFIRM + "/Body/Actions/Confirm Button");
    // Everything after the removed block moves up by one, the elements without an entry included:
    // projects goes from position 2 to 1.
    EXPECT_EQ(types(s), (std::vector<std::string>{"custom", "projects", "head", "-", "custom"}));

    // The removed block's preset shows again; the others present stay hidden.
    s.m.click(HOME_LAYOUT_PATH + "/Layout Header/Add Button");
    EXPECT_TRUE(s.shown(ADD_SECTION_DIALOG));
    EXPECT_TRUE(s.shown(ADD + "/Description Preset"));
    EXPECT_TRUE(s.m.hidden(ADD + "/Projects Preset"));
    EXPECT_TRUE(s.shown(ADD + "/Socials Preset"));
    EXPECT_TRUE(s.shown(ADD + "/Presets Label"));
    s.m.click(ADD + "/Socials Preset");
    EXPECT_TRUE(s.m.hidden(ADD_SECTION_DIALOG));
    // A preset is added at the end and stores its type alone, with no id, label or body.
    EXPECT_EQ(s.json()["home"]["sections"].back().dump(), R"({"type":"socials"})");
    s.m.click(HOME_LAYOUT_PATH + "/Layout Header/Add Button");
    s.m.click(ADD + "/Description Preset");
    s.m.click(HOME_LAYOUT_PATH + "/Layout Header/Add Button");
    EXPECT_TRUE(s.m.hidden(ADD + "/Presets Label"));  // all three blocks present
}

TEST(HomeSections, CustomSectionsGetTheirOwnFragments) {
    // The site starts without "home", so the first Create has to build the object and its list.
    // The fragment for news-2 is there from the start, so that the second "News" below meets an
    // existing file.
    OpenSite s(R"({"title": "T"})", {{"content-fragments/news-2_home.html", "<p>kept</p>\n"}});
    s.m.click(HOME_LAYOUT_PATH + "/Layout Header/Add Button");
    EXPECT_EQ(s.m.text(ADD + "/Icon Row/Icon Hint"), "No icon selected.");
    s.m.click(ADD + "/Actions/Create Button");  // no label: nothing
    EXPECT_FALSE(s.json().contains("home"));

    s.m.type(ADD + "/Label Editor", "News");
    s.m.click(ADD + "/Actions/Create Button");
    ordered_json section = s.json()["home"]["sections"][0];
    // The empty icon and subtext are left out rather than stored as empty strings. The id comes
    // from the label, and the fragment's name from the id: News, news, news_home.html.
    EXPECT_EQ(section.dump(),
              R"({"type":"custom","id":"news","label":"News","body":"/content-fragments/news_home.html"})");
    EXPECT_EQ(s.file("content-fragments/news_home.html"),
              "<section>\n  <div class=\"section_content slim\">\n    <p>New custom section \u2014 edit "
              "content-fragments/news_home.html.</p>\n  </div>\n</section>\n");
    // The new fragment opens for editing.
    EXPECT_TRUE(s.shown(EDIT));
    EXPECT_EQ(s.m.text(EDIT + "/Titlebar/Title"), "Edit: News");
    EXPECT_EQ(s.m.app.value(EDITOR), s.file("content-fragments/news_home.html"));
    s.m.click(EDIT + "/Body/Done Row/Done Button");
    EXPECT_TRUE(s.m.hidden(EDIT));

    // The same label again: a free id, whose existing fragment is kept as it is; icon and subtext.
    testsupport::write_file(s.dir / "news.svg", "<svg/>");
    s.m.click(HOME_LAYOUT_PATH + "/Layout Header/Add Button");
    // The answer has to be queued before Browse is clicked, as the click is what asks for a file.
    s.m.pick_answers.push_back((s.dir / "news.svg").string());
    s.m.click(ADD + "/Icon Row/Browse Button");
    EXPECT_EQ(s.m.picks.back().title, "Select a section icon (copied into your site)");
    EXPECT_EQ(s.m.text(ADD + "/Icon Row/Icon Hint"), "news.svg");
    s.m.type(ADD + "/Label Editor", "News");
    // The spaces around the subtext are trimmed before it is stored, as the dump below shows.
    s.m.type(ADD + "/Subtext Editor", " What is new ");
    s.m.click(ADD + "/Actions/Create Button");
    // "news" is taken by the first section, so the id becomes news-2, and the body follows the id
    // while the label stays "News".
    section = s.json()["home"]["sections"][1];
    EXPECT_EQ(section.dump(), R"({"type":"custom","id":"news-2","label":"News","icon":"/images/news.svg",)"
                              R"("subtext":"What is new","body":"/content-fragments/news-2_home.html"})");
    EXPECT_EQ(s.file("content-fragments/news-2_home.html"), "<p>kept</p>\n");
    // The picked icon was written under s.dir; after Create its content is also found in the
    // site's images folder, which is where the stored /images/news.svg points.
    EXPECT_EQ(s.file("images/news.svg"), "<svg/>");

    s.m.click(HOME_LAYOUT_PATH + "/Layout Header/Add Button");
    // A label without a letter or digit leaves nothing to build an id from, so the fixed id
    // "section" is used.
    s.m.type(ADD + "/Label Editor", "!!!");
    s.m.click(ADD + "/Actions/Create Button");
    EXPECT_EQ(s.json()["home"]["sections"][2]["id"], "section");
}

TEST(HomeSections, TheEditDialogAsksBeforeDroppingText) {
    OpenSite s(SECTIONS, {{"content-fragments/intro_home.html", "<p>Hi</p>\n"}});
    s.m.intent("homeSections", "home-0", "edit");  // a built-in block has nothing to edit
    EXPECT_TRUE(s.m.hidden(EDIT));
    // The fragment of this section was not put into the site, yet the dialog opens and reports it
    // in its status bar instead of refusing.
    s.m.intent("homeSections", "home-5", "edit");
    EXPECT_EQ(s.m.text(EDIT + "/Titlebar/Title"), "Edit: Custom section");  // as the list names it
    EXPECT_EQ(s.m.text(EDIT + "/Body/Editor Group/File Status Bar/Status Message"), "Content file not found");
    // The dialog is still open on home-5 with nothing typed, so it moves to another section
    // without a question.
    s.m.intent("homeSections", "home-1", "edit");
    EXPECT_EQ(s.m.app.value(EDITOR), "<p>Hi</p>\n");
    s.m.type(EDITOR, "<p>Hi there</p>\n");
    // The exit button takes the same guarded way out as Done, and cancelling the question leaves
    // the dialog open with the typed text still to be saved.
    s.m.click(EDIT + "/Titlebar/Exit Button");
    EXPECT_EQ(s.m.text(CONFIRM + "/Body/Message"),
              "The Section content editor has unsaved changes. Closing the editor will discard them.");
    s.m.click(CONFIRM + "/Body/Actions/Cancel Button");
    EXPECT_TRUE(s.shown(EDIT));
    // The frame's guard names the editor too.
    s.m.click(SITE_FRAME_PATH + "/View Bar/Text View Tab");
    EXPECT_EQ(s.m.text(CONFIRM + "/Body/Message"),
              "The Section content editor has unsaved changes. Switching views will discard them.");
    s.m.click(CONFIRM + "/Body/Actions/Cancel Button");
    // Saving clears the unsaved state, which is why Done then closes without asking.
    s.m.click(EDIT + "/Body/Editor Group/File Status Bar/Save Button");
    EXPECT_EQ(s.file("content-fragments/intro_home.html"), "<p>Hi there</p>\n");
    s.m.click(EDIT + "/Body/Done Row/Done Button");
    EXPECT_TRUE(s.m.hidden(EDIT));
}

// The Edit dialog's question is the shared one: Save writes the fragment and closes, Discard shows the
// file again and closes.
TEST(HomeSections, TheEditDialogsQuestionSavesOrDiscards) {
    // Each choice gets a site of its own, because Save changes the fragment the other run starts
    // from.
    for (const bool save : {true, false}) {
        SCOPED_TRACE(save ? "Save" : "Discard");
        OpenSite s(SECTIONS, {{"content-fragments/intro_home.html", "<p>Hi</p>\n"}});
        s.m.intent("homeSections", "home-1", "edit");
        s.m.type(EDITOR, "<p>Changed</p>\n");
        s.m.click(EDIT + "/Body/Done Row/Done Button");
        EXPECT_EQ(s.m.text(CONFIRM + "/Titlebar/Title"), "Discard changes?");
        // The Save button has to be on show here, otherwise a click on it would tell nothing about
        // the dialog.
        ASSERT_TRUE(s.shown(CONFIRM + "/Body/Actions/Save Button"));
        s.m.click(CONFIRM + (save ? "/Body/Actions/Save Button" : "/Body/Actions/Confirm Button"));
        EXPECT_TRUE(s.m.hidden(EDIT));
        const std::string kept = save ? "<p>Changed</p>\n" : "<p>Hi</p>\n";
        EXPECT_EQ(s.file("content-fragments/intro_home.html"), kept);
        // The editor is read after the dialog has closed: discarding must also put the file's text
        // back, so that dropped text does not turn up again later.
        EXPECT_EQ(s.m.app.value(EDITOR), kept);
    }
}

TEST(HomeSections, AFragmentOutsideTheSiteIsNotOpened) {
    // The leading slash alone would still mean the site folder, as in the other bodies; it is the
    // two ".." steps that lead out. The message quotes the path as it is stored.
    OpenSite s(R"({"home": {"sections": [{"type": "custom", "label": "Out", "body": "/../../etc/passwd"}]}})");
    s.m.intent("homeSections", "home-0", "edit");
    EXPECT_TRUE(s.m.hidden(EDIT));
    EXPECT_EQ(s.m.text("App/Message Dialog/Titlebar/Title"), "Couldn't Open Section");
    EXPECT_EQ(s.m.text("App/Message Dialog/Body/Message"),
              "The section's content file \"/../../etc/passwd\" leads outside the site folder, so it is not opened.");
}
