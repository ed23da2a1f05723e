// The Policies panel: the selector and its discard prompt, the meta fields and the file editor, the Add
// Policy dialog with its slug and file following the name, and the removal.
#include <gtest/gtest.h>

#include "site_fixture.h"
#include "studio/app/policies_panel.h"
#include "tests/support/test_support.h"

using namespace Quillmark;
using apptest::OpenSite;
namespace fs = std::filesystem;

namespace {

// Positions in the "policies" list, written as text, are the values of this combo, so "1" selects
// the second policy.
const std::string COMBO = POLICIES_PANEL_PATH + "/Selector Row/Item Combo";
const std::string REMOVE = POLICIES_PANEL_PATH + "/Selector Row/Remove Button";
const std::string META = POLICIES_PANEL_PATH + "/Meta Form";
// The text of the policy shown in the panel. FILE_EDITOR below has a similar layer name but is the
// Add dialog's field for a file path.
const std::string EDITOR = POLICIES_PANEL_PATH + "/File Editor";
const std::string STATUS = POLICIES_PANEL_PATH + "/File Status Bar/Status Message";
const std::string SAVE = POLICIES_PANEL_PATH + "/File Status Bar/Save Button";
const std::string BODY = ADD_POLICY_DIALOG + "/Body";
const std::string FILE_EDITOR = BODY + "/File Row/File Editor";
const std::string CONFIRM = "App/Confirm Dialog";
const std::string MESSAGE = "App/Message Dialog/Body/Message";

// Each policy covers a different gap: the first is complete, the second has no name and a file
// with a leading slash, the third has a number for a name, no slug and a file that is not there.
// Just the first has a footer link, matched through its slug: privacy gives /privacy.html.
const char* THREE = R"({"title": "Docs", "policies": [
  {"slug": "privacy", "name": "Privacy", "title": "Privacy - Docs", "file": "policies/privacy.md"},
  {"slug": "terms", "title": "Terms", "file": "/policies/terms.md"},
  {"name": 7, "file": "policies/missing.md"}],
  "footer_links": [{"label": "Privacy", "href": "/privacy.html"}]})";

// policies/missing.md is left out on purpose, so the third policy finds no file.
const std::vector<std::pair<std::string, std::string>> FILES = {{"policies/privacy.md", "# Privacy\n"},
                                                                {"policies/terms.md", "# Terms\n"}};

// Joins value and label, so one comparison checks the order, the positions and the names shown.
std::vector<std::string> labels(const OpenSite& s) {
    std::vector<std::string> out;
    for (const auto& [value, label] : s.m.app.options_of(COMBO)) out.push_back(value + "=" + label);
    return out;
}

}  // namespace

TEST(PoliciesPanel, TheSelectorShowsOnePolicyAtATime) {
    OpenSite s(THREE, FILES);
    // The label is the name, or the slug where there is no name. A name that is a number is shown
    // as text, so 7 does not break the list.
    EXPECT_EQ(labels(s), (std::vector<std::string>{"0=Privacy", "1=terms", "2=7"}));
    EXPECT_EQ(testsupport::text_or_none(s.m.app.selected(COMBO)), "0");
    EXPECT_EQ(s.m.app.value(META + "/Title Field"), "Privacy - Docs");
    EXPECT_EQ(s.m.app.value(EDITOR), "# Privacy\n");
    // Nothing has been typed yet, so there is nothing to save.
    EXPECT_TRUE(s.m.has_state(SAVE, "Disabled"));

    s.select(COMBO, "1");
    EXPECT_EQ(shown_policy(*s.m.c), 1u);
    // The combo falls back to the slug, but the field shows what is stored: the missing name stays
    // empty instead of being filled with "terms".
    EXPECT_EQ(s.m.app.value(META + "/Name Field"), "");
    EXPECT_EQ(s.m.app.value(EDITOR), "# Terms\n");  // leading slashes are dropped
    s.m.type(META + "/Title Field", "Terms of Use");
    // A typed field waits in config_edits under a JSON pointer that contains the policy's
    // position. The key is only right while the list keeps its order, so waiting edits have to be
    // written before positions change.
    EXPECT_EQ(s.m.c->edits.config_edits.at("/policies/1/title"), "Terms of Use");

    // Unsaved policy text: the combo goes back and asks; cancelling keeps the text.
    s.m.type(EDITOR, "# Terms, edited\n");
    EXPECT_EQ(s.m.text(STATUS), "Unsaved changes");
    // Changed meta fields alone would not bring up the question; it is the text in the file editor
    // that does.
    s.select(COMBO, "2");
    EXPECT_EQ(testsupport::text_or_none(s.m.app.selected(COMBO)), "1");
    EXPECT_EQ(s.m.text(CONFIRM + "/Body/Message"),
              "The Policies editor has unsaved changes. Switching policies will discard them.");
    s.m.click(CONFIRM + "/Body/Actions/Cancel Button");
    EXPECT_EQ(s.m.app.value(EDITOR), "# Terms, edited\n");
    // Cancelling left policy 1 in place, so the same choice asks again; this time it is confirmed.
    s.select(COMBO, "2");
    s.m.click(CONFIRM + "/Body/Actions/Confirm Button");
    EXPECT_EQ(shown_policy(*s.m.c), 2u);
    EXPECT_EQ(s.json()["policies"][1]["title"], "Terms of Use");  // saved before the switch
    EXPECT_EQ(s.file("policies/terms.md"), "# Terms\n");          // the unsaved text was dropped
    EXPECT_EQ(s.m.text(STATUS), "Policy file not found");
    // With no file behind it the editor is locked, so nobody types text that has nowhere to go.
    EXPECT_TRUE(s.m.has_state(EDITOR, "Locked"));

    // A value that is no position, the one shown, or one past the end: nothing.
    for (const char* value : {"x", "2", "9"}) s.select(COMBO, value);
    EXPECT_EQ(shown_policy(*s.m.c), 2u);

    // Typing the file name follows it at once; a path out of the site is not opened.
    s.m.type(META + "/File Field", "policies/privacy.md");
    EXPECT_EQ(s.m.app.value(EDITOR), "# Privacy\n");
    s.m.type(META + "/File Field", "../outside.md");
    EXPECT_TRUE(s.m.has_state(EDITOR, "Locked"));
    EXPECT_EQ(s.m.text(STATUS),
              "The policy file \"../outside.md\" leads outside the site folder, so it is not opened.");

    // The position survives a reload of the same site and is kept inside a shorter list.
    s.m.advance(500);
    ordered_json config = s.json();
    // Two policies remain, at positions 0 and 1. The shown position was 2, so the reload brings it
    // down to 1, the last one left.
    config["policies"].erase(2);
    testsupport::write_file(s.path, config.dump());
    s.m.c->site_frame->reload();
    EXPECT_EQ(shown_policy(*s.m.c), 1u);
    EXPECT_EQ(testsupport::text_or_none(s.m.app.selected(COMBO)), "1");
}

TEST(PoliciesPanel, ASiteWithoutPoliciesShowsWhatToDo) {
    // An object where a list is expected counts as no policies at all.
    OpenSite s(R"({"policies": {"not": "a list"}})");
    EXPECT_TRUE(s.m.app.options_of(COMBO).empty());
    EXPECT_EQ(s.m.app.value(COMBO), "");
    EXPECT_TRUE(s.m.has_state(COMBO, "Disabled"));  // nothing to choose: the keyboard passes it
    for (const std::string& path : {META, EDITOR, REMOVE, POLICIES_PANEL_PATH + "/File Status Bar"})
        EXPECT_TRUE(s.m.hidden(path)) << path;
    EXPECT_TRUE(s.shown(POLICIES_PANEL_PATH + "/Empty State"));
    // The button is hidden, and even a click that reaches it must not ask about a policy that does
    // not exist.
    s.m.click(REMOVE);
    EXPECT_TRUE(s.m.hidden(CONFIRM));
}

TEST(PoliciesPanel, AddPolicyFillsSlugAndFileFromTheName) {
    // The spaces around the site title are there to show that it is trimmed: the new policy's
    // title ends in "- Docs".
    OpenSite s(R"({"title": " Docs "})");
    s.m.click(POLICIES_PANEL_PATH + "/Selector Row/Add Button");
    EXPECT_TRUE(s.shown(ADD_POLICY_DIALOG));
    EXPECT_TRUE(s.m.has_state(BODY + "/Footer Row/Footer Checkbox", "Checked"));
    s.m.type(BODY + "/Name Editor", "Cookie Notice!");
    // The slug is the name in lower case with a dash for the space and the exclamation mark
    // dropped; the file follows the slug in turn.
    EXPECT_EQ(s.m.app.value(BODY + "/Slug Editor"), "cookie-notice");
    EXPECT_EQ(s.m.app.value(FILE_EDITOR), "policies/cookie-notice.md");
    // The field keeps the spaces as typed, but the file name is made from the trimmed slug.
    s.m.type(BODY + "/Slug Editor", " cookies ");
    EXPECT_EQ(s.m.app.value(FILE_EDITOR), "policies/cookies.md");
    s.m.type(BODY + "/Name Editor", "Cookies");  // a typed slug no longer follows the name
    EXPECT_EQ(s.m.app.value(BODY + "/Slug Editor"), " cookies ");
    // Emptying the slug hands it back to the name, so the next change of the name fills it again.
    s.m.type(BODY + "/Slug Editor", "");
    s.m.type(BODY + "/Name Editor", "Cookie Policy");
    EXPECT_EQ(s.m.app.value(BODY + "/Slug Editor"), "cookie-policy");

    // A picked file is entered relative to the site, and then stays.
    testsupport::write_file(s.folder / "legal/cookies.md", "# Ours\n");
    s.m.pick_answers.push_back((s.folder / "legal/cookies.md").string());
    s.m.click(BODY + "/File Row/Browse Button");
    EXPECT_EQ(s.m.picks.back().start_dir, s.folder.string());  // no policies folder yet
    EXPECT_EQ(s.m.app.value(FILE_EDITOR), "legal/cookies.md");
    // The slug still follows the name here, but the file no longer follows the slug, because it
    // was picked. That is why the stored policy has cookie-policy-2 beside legal/cookies.md.
    s.m.type(BODY + "/Name Editor", "Cookie Policy 2");
    EXPECT_EQ(s.m.app.value(FILE_EDITOR), "legal/cookies.md");

    // The box starts ticked, so this click clears it and no footer link is written.
    s.click_box(BODY + "/Footer Row/Footer Checkbox");
    s.m.click(BODY + "/Actions/Create Button");
    EXPECT_TRUE(s.m.hidden(ADD_POLICY_DIALOG));
    ordered_json config = s.json();
    EXPECT_EQ(
        config["policies"][0].dump(),
        R"({"slug":"cookie-policy-2","name":"Cookie Policy 2","title":"Cookie Policy 2 - Docs","file":"legal/cookies.md"})");
    EXPECT_FALSE(config.contains("footer_links"));
    EXPECT_EQ(s.file("legal/cookies.md"), "# Ours\n");  // an existing file is never touched
    // The panel moves to the policy just added, so its fields can be edited straight away.
    EXPECT_EQ(s.m.app.value(META + "/Name Field"), "Cookie Policy 2");
}

TEST(PoliciesPanel, CreateChecksItsSlugItsFileAndTheSiteTitle) {
    // An empty file means the field is left alone and keeps the path made from the slug. Of the
    // rows, just the first is accepted; its empty site title is the edge case.
    struct Case {
        std::string site_title, name, slug, file;
        std::string message;  // empty: added
    } cases[] = {
        {"", "Terms", "terms", "", ""},
        {"Docs", "Terms", "Terms", "",
         "The page name must be lowercase letters and digits in dash-separated runs (like \"privacy-policy\")."},
        {"Docs", "Terms", "../terms", "",
         "The page name must be lowercase letters and digits in dash-separated runs (like \"privacy-policy\")."},
        {"Docs", "Terms", "terms", "../../terms.md",
         "The policy file \"../../terms.md\" leads outside the site folder, so it is not opened."},
        {"Docs", "Again", "privacy", "", "Policy 'privacy' already exists."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.slug + " " + c.file);
        // The braces after "policies" build, from the inside out, a key and value pair, an object
        // holding it and a list holding that object. Each site so starts with one policy, whose
        // slug the last row repeats.
        ordered_json config = {{"title", c.site_title}, {"policies", {{{"slug", "privacy"}}}}};
        OpenSite s(config.dump());
        s.m.click(POLICIES_PANEL_PATH + "/Selector Row/Add Button");
        s.m.type(BODY + "/Name Editor", c.name);
        s.m.type(BODY + "/Slug Editor", c.slug);
        if (!c.file.empty()) s.m.type(FILE_EDITOR, c.file);
        s.m.click(BODY + "/Actions/Create Button");
        if (!c.message.empty()) {
            // A refusal keeps the dialog open with its fields, so the entry can be corrected, and
            // neither the list nor the disk may have changed.
            EXPECT_EQ(s.m.text(MESSAGE), c.message);
            EXPECT_TRUE(s.shown(ADD_POLICY_DIALOG));
            EXPECT_EQ(s.json()["policies"].size(), 1u);
            EXPECT_FALSE(fs::exists(s.dir / "terms.md"));
            continue;
        }
        config = s.json();
        // With no site title the policy's title is the name alone, without a trailing " - ".
        EXPECT_EQ(config["policies"][1]["title"], "Terms");
        // The footer box was left ticked, so the link is added as well, with its address made from
        // the slug.
        EXPECT_EQ(config["footer_links"][0].dump(), R"({"label":"Terms","href":"/terms.html"})");
        // The file did not exist, so it is created with the name as its heading.
        EXPECT_EQ(s.file("policies/terms.md"), "# Terms\n");
        EXPECT_EQ(shown_policy(*s.m.c), 1u);  // the new one is shown
    }
    // Name and slug are both needed; without them Create says which one is missing.
    OpenSite s(R"({})");
    s.m.click(POLICIES_PANEL_PATH + "/Selector Row/Add Button");
    // Both fields are empty, and the name is the one asked for first.
    s.m.click(BODY + "/Actions/Create Button");
    EXPECT_EQ(s.m.text("App/Message Dialog/Body/Message"), "A name is required.");
    EXPECT_TRUE(s.shown(ADD_POLICY_DIALOG));
}

TEST(PoliciesPanel, RemovalNamesTheFooterLinkWhenThereIsOne) {
    OpenSite s(THREE, FILES);
    // This policy has no slug, so no footer link can belong to it, and the question leaves that
    // part out.
    s.select(COMBO, "2");
    s.m.click(REMOVE);
    EXPECT_EQ(s.m.text(CONFIRM + "/Body/Message"),
              "Remove policy '7' from this site? The Markdown file stays on disk.");
    s.m.click(CONFIRM + "/Body/Actions/Confirm Button");
    // The last policy was removed, so the position steps back from 2 to 1 rather than pointing
    // past the end.
    EXPECT_EQ(shown_policy(*s.m.c), 1u);
    s.select(COMBO, "0");
    s.m.click(REMOVE);
    EXPECT_EQ(s.m.text(CONFIRM + "/Body/Message"),
              "Remove policy 'Privacy' from this site? Its footer link goes too; the Markdown file stays on disk.");
    s.m.click(CONFIRM + "/Body/Actions/Confirm Button");
    ordered_json config = s.json();
    ASSERT_EQ(config["policies"].size(), 1u);
    EXPECT_EQ(config["policies"][0]["slug"], "terms");
    // The link goes together with its policy. On a config that is not const, a missing key reads
    // as null, which also counts as empty, so this holds whether the list is emptied or dropped.
    EXPECT_TRUE(config["footer_links"].empty());
    EXPECT_TRUE(fs::exists(s.folder / "policies/privacy.md"));
    // The position stays 0, but "terms" has moved up into it, so the fields must be filled again
    // from the policy now standing there.
    EXPECT_EQ(shown_policy(*s.m.c), 0u);
    EXPECT_EQ(s.m.app.value(META + "/Title Field"), "Terms");
}
