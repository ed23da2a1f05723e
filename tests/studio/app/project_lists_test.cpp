// The lists of a project configuration: facts with the derived stable release, dependency and download
// cards, their removal and their Add dialogs.
#include <gtest/gtest.h>

#include "common/provenance.h"
#include "project_fixture.h"

using namespace Quillmark;
using apptest::ProjectFiles;
namespace fs = std::filesystem;

namespace {

// Covers the list parts of a project configuration from the JSON to the cards and back. A test
// writes a configuration, opens it, checks the list entries, then sends intents or fills in an Add
// dialog and compares the JSON that results. Entries are addressed as a prefix with their
// position, such as "dep-1", so an id means another entry once an earlier one is removed.
// Additions and confirmed removals are in the file at once, whereas a typed value needs an advance
// unless another write carries it along.
const std::string CONFIRM = "App/Confirm Dialog";
const std::string MESSAGE = "App/Message Dialog";

// The number is the position in the facts array counted from zero, not a lasting id of the fact.
std::string value_field(int n) { return FACTS_FORM_PATH + "/fact-" + std::to_string(n) + "/Value Field"; }

// Gives compact text in stored key order, so comparisons pin down the order of keys as well as the
// values. A missing key comes out as "null" and does not throw.
std::string dumped(const std::string& path, const std::string& key) { return apptest::read_json(path)[key].dump(); }

}  // namespace

TEST(ProjectFacts, StableReleaseIsDerivedAndLocked) {
    ProjectFiles f;
    // The first value is a number and the second fact carries both a value of its own and the
    // preset, so the checks below show how each is displayed.
    f.write(
        "lone/.quillmark-project",
        R"({"slug": "lone", "facts": [{"label": "License", "value": 3}, {"label": "Stable", "value": "x", "preset": "stable_release"}]})");
    apptest::AppModel m;
    open_config(m.c, f.lone);
    ASSERT_EQ(m.app.list("factRows").size(), 2u);
    EXPECT_EQ(m.app.list("factRows")[1].fields.at("label"), "Stable");
    EXPECT_EQ(m.app.value(value_field(0)), "3");
    // The preset wins over the stored "x". Until a build exists, the field holds a placeholder
    // text.
    EXPECT_EQ(m.app.value(value_field(1)), "Derived from the latest build");
    EXPECT_TRUE(m.has_state(value_field(1), "Locked"));
    EXPECT_FALSE(m.has_state(value_field(0), "Locked"));
    m.type(value_field(1), "typed");  // ignored
    // A locked field must not leave a pending edit behind, or the derived text could end up in the
    // configuration.
    EXPECT_TRUE(m.c->edits.config_edits.empty());

    // A built version gives the text; loading again toggles nothing.
    BuildProvenance built;
    built.tag = "1.2.0";
    built.commit = "abc";
    built.release_date = "2024-05-01";
    fs::create_directories(f.dir / "lone/versions/1.2");
    // Has to succeed before the reloads, because the derived text is read from this record.
    ASSERT_TRUE(write_provenance(f.dir / "lone/versions/1.2", built));
    m.c->project_frame->reload();
    m.c->project_frame->reload();
    // The text is made from the tag and the release date in the record; neither the commit "abc"
    // nor the folder name "1.2" appears in it.
    EXPECT_EQ(m.app.value(value_field(1)), "1.2.0 (2024-05-01)");
    EXPECT_TRUE(m.has_state(value_field(1), "Locked"));

    // Losing the preset unlocks the row; a typed value is written as a text.
    f.write("lone/.quillmark-project",
            R"({"slug": "lone", "facts": [{"label": "License", "value": 3}, {"label": "Stable"}]})");
    m.c->project_frame->reload();
    EXPECT_FALSE(m.has_state(value_field(1), "Locked"));
    m.type(value_field(0), "MIT");
    m.advance(600);
    // The number 3 becomes the string "MIT", while the second fact, which has no value, is not
    // given an empty one by the save.
    EXPECT_EQ(dumped(f.lone, "facts"), R"([{"label":"License","value":"MIT"},{"label":"Stable"}])");
}

TEST(ProjectFacts, AddAndRemove) {
    ProjectFiles f;
    apptest::AppModel m;
    open_config(m.c, f.site);
    m.click(PROJECT_PANEL_PATH + "/Add Fact Button");  // a site: nothing
    EXPECT_TRUE(m.hidden(ADD_FACT_DIALOG));
    open_config(m.c, f.lone);
    EXPECT_TRUE(m.hidden(FACTS_FORM_PATH));  // no facts yet
    EXPECT_FALSE(m.hidden(PROJECT_PANEL_PATH + "/Facts Label"));
    const std::string body = ADD_FACT_DIALOG + "/Body";
    m.click(PROJECT_PANEL_PATH + "/Add Fact Button");
    EXPECT_FALSE(m.hidden(ADD_FACT_DIALOG));
    // The blanks around the label are there to be trimmed: the fact is written as "C++".
    m.type(body + "/Label Editor", " C++ ");
    // A value made only of blanks counts as empty and is refused.
    m.type(body + "/Value Editor", "  ");
    m.click(body + "/Actions/Create Button");  // no value: said so, nothing written
    EXPECT_EQ(m.text("App/Message Dialog/Body/Message"), "A value is required.");
    EXPECT_FALSE(m.hidden(ADD_FACT_DIALOG));
    // Only the value is typed again; the label is still in the dialog, which stayed open after the
    // refusal.
    m.type(body + "/Value Editor", "20");
    m.click(body + "/Actions/Create Button");
    EXPECT_TRUE(m.hidden(ADD_FACT_DIALOG));
    m.click(PROJECT_PANEL_PATH + "/Add Fact Button");
    // Opening the dialog again has to clear it, or the second fact would start with the label of
    // the first.
    EXPECT_EQ(m.app.value(body + "/Label Editor"), "");
    m.type(body + "/Label Editor", "Home");
    m.type(body + "/Value Editor", "site");
    m.type(body + "/Href Editor", "https://example.org");
    m.type(body + "/Note Editor", "n");
    m.click(body + "/Actions/Create Button");
    // Link and note are left out when empty, so the first fact has just two keys. The value "20"
    // stays a string although it looks like a number.
    EXPECT_EQ(
        dumped(f.lone, "facts"),
        R"([{"label":"C++","value":"20"},{"label":"Home","value":"site","href":"https://example.org","note":"n"}])");
    EXPECT_FALSE(m.hidden(FACTS_FORM_PATH));
    ASSERT_EQ(m.app.list("factRows").size(), 2u);

    m.type(value_field(1), "typed first");  // saved before the removal moves the rows
    m.intent("factRows", "fact-0", "remove");
    EXPECT_EQ(m.text(CONFIRM + "/Body/Message"), "Remove fact 'C++'?");
    m.click(CONFIRM + "/Body/Actions/Confirm Button");
    // The pending text belongs to position 1, which no longer exists after the removal, so it must
    // be written first. It then moves with its fact to position 0, and no advance is needed to see
    // it in the file.
    EXPECT_EQ(dumped(f.lone, "facts"),
              R"([{"label":"Home","value":"typed first","href":"https://example.org","note":"n"}])");
    EXPECT_EQ(m.app.value(value_field(0)), "typed first");
    // One fact is left, so "fact-1" is past the end; "fact-x" has no number and "dep-0" belongs to
    // another list. None of them may bring up the confirmation.
    for (const char* id : {"fact-1", "fact-x", "dep-0"}) m.intent("factRows", id, "remove");
    EXPECT_TRUE(m.hidden(CONFIRM));
}

TEST(ProjectFacts, AddFailureIsShown) {
    ProjectFiles f;
    apptest::AppModel m;
    open_config(m.c, f.lone);
    // Changes the file behind the open model. The text is valid JSON but an array, so the failure
    // arises only when the new fact is to be written into it.
    f.write("lone/.quillmark-project", "[1]");
    const std::string body = ADD_FACT_DIALOG + "/Body";
    m.click(PROJECT_PANEL_PATH + "/Add Fact Button");
    m.type(body + "/Label Editor", "A");
    m.type(body + "/Value Editor", "B");
    m.click(body + "/Actions/Create Button");
    EXPECT_EQ(m.text(MESSAGE + "/Titlebar/Title"), "Couldn't Add Fact");
    EXPECT_EQ(m.text(MESSAGE + "/Body/Message"), "Config root is not a JSON object.");
    // The dialog stays open after a failed write, so what was typed is not lost.
    EXPECT_FALSE(m.hidden(ADD_FACT_DIALOG));
}

TEST(DependencyCards, CardsMarkersAndAddresses) {
    ProjectFiles f;
    f.write("site/images/z.svg", "<svg/>");
    // The middle piece uses the delimiter j because its text contains a closing parenthesis
    // followed by a quote, which would end a plain raw string too early.
    f.write(
        "site/projects/solo/.quillmark-project",
        R"({"slug": "solo", "requires": [{"name": "zlib", "url": "https://zlib.example", "icon": "/images/z.svg", "external": true},)"
        R"j( {"name": "", "external": "true"}, {"name": "local", "url": "file:///etc/passwd"}, {"name": "js", "url": "javascript:alert(1)"},)j"
        R"( {"name": "web", "url": "HTTP://example.org/x", "external": false}]})");
    apptest::AppModel m;
    open_config(m.c, f.solo);
    const Lumora::ListEntries& cards = m.app.list("depCards");
    ASSERT_EQ(cards.size(), 5u);
    // The icon is stored relative to the site and resolved to a full path under the site's folder.
    // The external flag is not among the fields, as it is shown through the visibility of the
    // marker.
    EXPECT_EQ(cards[0].fields, (std::map<std::string, std::string>{{"name", "zlib"},
                                                                   {"url", "https://zlib.example"},
                                                                   {"icon", (f.dir / "site/images/z.svg").string()}}));
    // An empty name still gives a name field, while a missing address or icon gives no field at
    // all.
    EXPECT_EQ(cards[1].fields, (std::map<std::string, std::string>{{"name", ""}}));
    // Only the JSON value true shows the marker; the string "true" on the second card does not
    // count.
    const bool shown[] = {true, false, false, false, false};
    for (int n = 0; n < 5; ++n)
        EXPECT_EQ(m.hidden(DEP_CARDS_PATH + "/dep-" + std::to_string(n) + "/External"), !shown[n]) << n;

    // Only web addresses open.
    for (int n = 0; n < 5; ++n) m.intent("depCards", "dep-" + std::to_string(n), "activate");
    EXPECT_EQ(m.opened, (std::vector<std::string>{"https://zlib.example", "HTTP://example.org/x"}));

    m.intent("depCards", "dep-1", "remove");
    // A dependency with an empty name is still removable; the question then uses a general phrase
    // in place of the name.
    EXPECT_EQ(m.text(CONFIRM + "/Body/Message"), "Remove dependency 'this dependency'?");
    m.click(CONFIRM + "/Body/Actions/Confirm Button");
    EXPECT_EQ(m.app.list("depCards").size(), 4u);
    // Five cards become four and the later ones move up, so "local" goes from position 2 to 1.
    EXPECT_EQ(m.app.list("depCards")[1].fields.at("name"), "local");
    m.intent("depCards", "dep-9", "remove");
    EXPECT_TRUE(m.hidden(CONFIRM));

    // Both keys now hold the wrong type, an object and a number. They have to be read as empty
    // lists rather than stop the reload.
    f.write("site/projects/solo/.quillmark-project", R"({"slug": "solo", "requires": {"name": "x"}, "downloads": 3})");
    m.c->project_frame->reload();
    EXPECT_TRUE(m.app.list("depCards").empty());
    EXPECT_TRUE(m.app.list("downloadCards").empty());
    m.intent("depCards", "dep-0", "activate");
    // The old dep-0 had an address that opens, so an unchanged count shows that the intent no
    // longer finds a card from before the reload.
    EXPECT_EQ(m.opened.size(), 2u);
}

TEST(DependencyCards, AddWithAnIconCopiedIntoTheSite) {
    ProjectFiles f;
    f.write("pick/icon.svg", "<svg>mine</svg>");
    // The site already has a different icon of the same name. The copy must take a new name, here
    // icon-2.svg, and leave this file as it is.
    f.write("site/images/icon.svg", "<svg>another</svg>");
    apptest::AppModel m;
    open_config(m.c, f.solo);
    const std::string body = ADD_DEPENDENCY_DIALOG + "/Body";
    m.click(DEPENDENCIES_PANEL_PATH + "/Add Dependency Button");
    EXPECT_EQ(m.text(body + "/Icon Row/Icon Hint"), "No icon selected.");
    EXPECT_TRUE(m.app.is_checked(body + "/External Row/External Checkbox"));
    // The answer is queued before the click, because Browse asks for a file as soon as it is
    // pressed.
    m.pick_answers.push_back((f.dir / "pick/icon.svg").string());
    m.click(body + "/Icon Row/Browse Button");
    EXPECT_EQ(m.picks.back().title, "Select a dependency icon (copied into your site)");
    EXPECT_EQ(m.text(body + "/Icon Row/Icon Hint"), "icon-2.svg");
    EXPECT_EQ(f.read((f.dir / "site/images/icon.svg").string()), "<svg>another</svg>");
    m.type(body + "/Name Editor", " fmt ");
    m.click(body + "/Actions/Create Button");  // no address: said so, nothing written
    EXPECT_EQ(m.text("App/Message Dialog/Body/Message"), "An address is required.");
    EXPECT_FALSE(m.hidden(ADD_DEPENDENCY_DIALOG));
    m.type(body + "/URL Editor", "https://fmt.example");
    m.click(body + "/Actions/Create Button");
    EXPECT_TRUE(m.hidden(ADD_DEPENDENCY_DIALOG));

    // Opened again: no icon, and a cleared External writes no "external".
    m.click(DEPENDENCIES_PANEL_PATH + "/Add Dependency Button");
    EXPECT_EQ(m.text(body + "/Icon Row/Icon Hint"), "No icon selected.");
    m.type(body + "/Name Editor", "b");
    m.type(body + "/URL Editor", "https://b.example");
    m.app.set_checked(body + "/External Row/External Checkbox", false);
    m.click(body + "/Actions/Create Button");
    // The icon is stored as a path from the site's root, not as the place it was picked from. Keys
    // left empty are omitted, and an unticked box writes no key rather than false.
    EXPECT_EQ(dumped(f.solo, "requires"),
              R"([{"name":"fmt","url":"https://fmt.example","icon":"/images/icon-2.svg","external":true},)"
              R"({"name":"b","url":"https://b.example"}])");
    ASSERT_EQ(m.app.list("depCards").size(), 2u);
    EXPECT_EQ(m.app.list("depCards")[0].fields.at("icon"), (f.dir / "site/images/icon-2.svg").string());
}

// Without a site above it, a project keeps its icons in an images folder of its own.
TEST(DependencyCards, IconsOfAProjectWithoutASite) {
    ProjectFiles f;
    f.write("pick/i.png", "png");
    apptest::AppModel m;
    open_config(m.c, f.lone);
    const std::string body = ADD_DEPENDENCY_DIALOG + "/Body";
    m.click(DEPENDENCIES_PANEL_PATH + "/Add Dependency Button");
    m.pick_answers.push_back((f.dir / "pick/i.png").string());
    m.click(body + "/Icon Row/Browse Button");
    // The picker starts in the folder of the configuration, and the images folder is made there
    // too, not under the source path "src".
    EXPECT_EQ(m.picks.back().start_dir, (f.dir / "lone").string());
    // The copy is already there after Browse, before Create is pressed, so the file exists even if
    // the dialog is never completed.
    EXPECT_EQ(f.read((f.dir / "lone/images/i.png").string()), "png");
    m.click(body + "/Icon Row/Browse Button");  // cancelled: the choice stays
    EXPECT_EQ(m.text(body + "/Icon Row/Icon Hint"), "i.png");
}

TEST(DownloadCards, CardsAddAndRemove) {
    ProjectFiles f;
    f.write(
        "site/projects/solo/.quillmark-project",
        R"({"slug": "solo", "downloads": [{"platform_label": "Linux", "url": "https://dl.example/l.tgz", "size": "2 MB"},)"
        R"( {"url": "/downloads/w.zip", "platform_icon": "/images/none.svg"}]})");
    apptest::AppModel m;
    open_config(m.c, f.solo);
    const Lumora::ListEntries& cards = m.app.list("downloadCards");
    ASSERT_EQ(cards.size(), 2u);
    EXPECT_EQ(cards[0].fields, (std::map<std::string, std::string>{
                                   {"label", "Linux"}, {"url", "https://dl.example/l.tgz"}, {"size", "2 MB"}}));
    // The icon names a file that does not exist, so the field is left out; the missing label
    // becomes an empty text instead.
    EXPECT_EQ(cards[1].fields, (std::map<std::string, std::string>{{"label", ""}, {"url", "/downloads/w.zip"}}));
    m.intent("downloadCards", "download-0", "activate");
    m.intent("downloadCards", "download-1", "activate");
    // The second address is a path within the site and not a web address, so activating it opens
    // nothing.
    EXPECT_EQ(m.opened, (std::vector<std::string>{"https://dl.example/l.tgz"}));

    const std::string body = ADD_DOWNLOAD_DIALOG + "/Body";
    m.click(DOWNLOADS_PANEL_PATH + "/Add Download Button");
    m.type(body + "/URL Editor", "https://dl.example/m.dmg");
    m.click(body + "/Actions/Create Button");  // no platform label: said so, nothing written
    EXPECT_EQ(m.text("App/Message Dialog/Body/Message"), "A platform label is required.");
    EXPECT_FALSE(m.hidden(ADD_DOWNLOAD_DIALOG));
    // Completes the dialog that stayed open; the address typed before the refusal is still in it.
    m.type(body + "/Platform Editor", "macOS");
    m.click(body + "/Actions/Create Button");
    f.write("pick/mac.svg", "<svg/>");
    m.click(DOWNLOADS_PANEL_PATH + "/Add Download Button");
    m.type(body + "/URL Editor", "https://dl.example/a.zip");
    m.type(body + "/Platform Editor", "Any");
    m.type(body + "/Platform Key Editor", "any");
    m.type(body + "/Size Editor", "1 KB");
    m.pick_answers.push_back((f.dir / "pick/mac.svg").string());
    m.click(body + "/Icon Row/Browse Button");
    EXPECT_EQ(m.picks.back().title, "Select a platform icon (copied into your site)");
    m.click(body + "/Actions/Create Button");
    const ordered_json downloads = apptest::read_json(f.solo)["downloads"];
    // The two stored downloads come first, so the new ones are at positions 2 and 3. This one
    // shows that key, icon and size are omitted when nothing was entered.
    EXPECT_EQ(downloads[2].dump(), R"({"url":"https://dl.example/m.dmg","platform_label":"macOS"})");
    EXPECT_EQ(
        downloads[3].dump(),
        R"({"url":"https://dl.example/a.zip","platform_key":"any","platform_icon":"/images/mac.svg","platform_label":"Any","size":"1 KB"})");

    // Takes the entry at position 1, the one without a label, while entries on both sides of it
    // stay.
    m.intent("downloadCards", "download-1", "remove");
    EXPECT_EQ(m.text(CONFIRM + "/Body/Message"),
              "Remove the this download download? The file itself (if any) stays where it is.");
    m.click(CONFIRM + "/Body/Actions/Confirm Button");
    // Four downloads become three, in the file as well as in the cards, without an advance in
    // between.
    EXPECT_EQ(apptest::read_json(f.solo)["downloads"].size(), 3u);
    EXPECT_EQ(m.app.list("downloadCards").size(), 3u);
}
