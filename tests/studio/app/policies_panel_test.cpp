// The Policies panel: the selector and its discard prompt, the meta fields and the file editor, the Add
// Policy dialog with its slug and file following the name, and the removal.
#include <gtest/gtest.h>

#include "site_fixture.h"
#include "studio/app/site_state.h"

using namespace Quillmark;
using apptest::OpenSite;
namespace fs = std::filesystem;

namespace {

const std::string kCombo = kPoliciesPanelPath + "/Selector Row/Item Combo";
const std::string kRemove = kPoliciesPanelPath + "/Selector Row/Remove Button";
const std::string kMeta = kPoliciesPanelPath + "/Meta Form";
const std::string kEditor = kPoliciesPanelPath + "/File Editor";
const std::string kStatus = kPoliciesPanelPath + "/File Status Bar/Status Message";
const std::string kSave = kPoliciesPanelPath + "/File Status Bar/Save Button";
const std::string kBody = kAddPolicyDialog + "/Body";
const std::string kFile = kBody + "/File Row/File Editor";
const std::string kConfirm = "App/Confirm Dialog";
const std::string kMessage = "App/Message Dialog/Body/Message";

const char* kThree = R"({"title": "Docs", "policies": [
  {"slug": "privacy", "name": "Privacy", "title": "Privacy - Docs", "file": "policies/privacy.md"},
  {"slug": "terms", "title": "Terms", "file": "/policies/terms.md"},
  {"name": 7, "file": "policies/missing.md"}],
  "footer_links": [{"label": "Privacy", "href": "/privacy.html"}]})";

const std::vector<std::pair<std::string, std::string>> kFiles = {
    {"policies/privacy.md", "# Privacy\n"}, {"policies/terms.md", "# Terms\n"}};

std::vector<std::string> labels(const OpenSite& s) {
    std::vector<std::string> out;
    for (const auto& [value, label] : s.m.app.combo_options.at(kCombo)) out.push_back(value + "=" + label);
    return out;
}

}  // namespace

TEST(PoliciesPanel, TheSelectorShowsOnePolicyAtATime) {
    OpenSite s(kThree, kFiles);
    EXPECT_EQ(labels(s), (std::vector<std::string>{"0=Privacy", "1=terms", "2=7"}));
    EXPECT_EQ(s.m.app.combo_selected.at(kCombo), "0");
    EXPECT_EQ(s.m.app.value(kMeta + "/Title Field"), "Privacy - Docs");
    EXPECT_EQ(s.m.app.value(kEditor), "# Privacy\n");
    EXPECT_TRUE(s.m.has_state(kSave, "Disabled"));

    s.select(kCombo, "1");
    EXPECT_EQ(s.m.c->site.policy_selection.index, 1u);
    EXPECT_EQ(s.m.app.value(kMeta + "/Name Field"), "");
    EXPECT_EQ(s.m.app.value(kEditor), "# Terms\n");  // leading slashes are dropped
    s.m.type(kMeta + "/Title Field", "Terms of Use");
    EXPECT_EQ(s.m.c->edits.config_edits.at("/policies/1/title"), "Terms of Use");

    // Unsaved policy text: the combo goes back and asks; cancelling keeps the text.
    s.m.type(kEditor, "# Terms, edited\n");
    EXPECT_EQ(s.m.text(kStatus), "Unsaved changes");
    s.select(kCombo, "2");
    EXPECT_EQ(s.m.app.combo_selected.at(kCombo), "1");
    EXPECT_EQ(s.m.text(kConfirm + "/Body/Message"),
              "The Policies editor has unsaved changes. Switching policies will discard them.");
    s.m.click(kConfirm + "/Body/Actions/Cancel Button");
    EXPECT_EQ(s.m.app.value(kEditor), "# Terms, edited\n");
    s.select(kCombo, "2");
    s.m.click(kConfirm + "/Body/Actions/Confirm Button");
    EXPECT_EQ(s.m.c->site.policy_selection.index, 2u);
    EXPECT_EQ(s.json()["policies"][1]["title"], "Terms of Use");  // saved before the switch
    EXPECT_EQ(s.file("policies/terms.md"), "# Terms\n");           // the unsaved text was dropped
    EXPECT_EQ(s.m.text(kStatus), "Policy file not found");
    EXPECT_TRUE(s.m.has_state(kEditor, "Locked"));

    // A value that is no position, the one shown, or one past the end: nothing.
    for (const char* value : {"x", "2", "9"}) s.select(kCombo, value);
    EXPECT_EQ(s.m.c->site.policy_selection.index, 2u);

    // Typing the file name follows it at once; a path out of the site is not opened.
    s.m.type(kMeta + "/File Field", "policies/privacy.md");
    EXPECT_EQ(s.m.app.value(kEditor), "# Privacy\n");
    s.m.type(kMeta + "/File Field", "../outside.md");
    EXPECT_TRUE(s.m.has_state(kEditor, "Locked"));
    EXPECT_EQ(s.m.text(kStatus), "The policy file \"../outside.md\" leads outside the site folder, so it is not opened.");

    // The position survives a reload of the same site and is kept inside a shorter list.
    s.m.advance(500);
    ordered_json config = s.json();
    config["policies"].erase(2);
    testsupport::write_file(s.path, config.dump());
    s.m.c->site_frame->reload();
    EXPECT_EQ(s.m.c->site.policy_selection.index, 1u);
    EXPECT_EQ(s.m.app.combo_selected.at(kCombo), "1");
}

TEST(PoliciesPanel, ASiteWithoutPoliciesShowsWhatToDo) {
    OpenSite s(R"({"policies": {"not": "a list"}})");
    EXPECT_TRUE(s.m.app.combo_options.at(kCombo).empty());
    EXPECT_EQ(s.m.app.value(kCombo), "");
    for (const std::string& path : {kMeta, kEditor, kRemove, kPoliciesPanelPath + "/File Status Bar"})
        EXPECT_TRUE(s.m.hidden(path)) << path;
    EXPECT_TRUE(s.shown(kPoliciesPanelPath + "/Empty State"));
    s.m.click(kRemove);
    EXPECT_TRUE(s.m.hidden(kConfirm));
}

TEST(PoliciesPanel, AddPolicyFillsSlugAndFileFromTheName) {
    OpenSite s(R"({"title": " Docs "})");
    s.m.click(kPoliciesPanelPath + "/Selector Row/Add Button");
    EXPECT_TRUE(s.shown(kAddPolicyDialog));
    EXPECT_TRUE(s.m.has_state(kBody + "/Footer Row/Footer Checkbox", "Checked"));
    s.m.type(kBody + "/Name Editor", "Cookie Notice!");
    EXPECT_EQ(s.m.app.value(kBody + "/Slug Editor"), "cookie-notice");
    EXPECT_EQ(s.m.app.value(kFile), "policies/cookie-notice.md");
    s.m.type(kBody + "/Slug Editor", " cookies ");
    EXPECT_EQ(s.m.app.value(kFile), "policies/cookies.md");
    s.m.type(kBody + "/Name Editor", "Cookies");  // a typed slug no longer follows the name
    EXPECT_EQ(s.m.app.value(kBody + "/Slug Editor"), " cookies ");
    s.m.type(kBody + "/Slug Editor", "");
    s.m.type(kBody + "/Name Editor", "Cookie Policy");
    EXPECT_EQ(s.m.app.value(kBody + "/Slug Editor"), "cookie-policy");

    // A picked file is entered relative to the site, and then stays.
    testsupport::write_file(s.folder / "legal/cookies.md", "# Ours\n");
    s.m.pick_answers.push_back((s.folder / "legal/cookies.md").string());
    s.m.click(kBody + "/File Row/Browse Button");
    EXPECT_EQ(s.m.picks.back().start_dir, s.folder.string());  // no policies folder yet
    EXPECT_EQ(s.m.app.value(kFile), "legal/cookies.md");
    s.m.type(kBody + "/Name Editor", "Cookie Policy 2");
    EXPECT_EQ(s.m.app.value(kFile), "legal/cookies.md");

    s.click_box(kBody + "/Footer Row/Footer Checkbox");
    s.m.click(kBody + "/Actions/Create Button");
    EXPECT_TRUE(s.m.hidden(kAddPolicyDialog));
    ordered_json config = s.json();
    EXPECT_EQ(config["policies"][0].dump(),
              R"({"slug":"cookie-policy-2","name":"Cookie Policy 2","title":"Cookie Policy 2 - Docs","file":"legal/cookies.md"})");
    EXPECT_FALSE(config.contains("footer_links"));
    EXPECT_EQ(s.file("legal/cookies.md"), "# Ours\n");  // an existing file is never touched
    EXPECT_EQ(s.m.app.value(kMeta + "/Name Field"), "Cookie Policy 2");
}

TEST(PoliciesPanel, CreateChecksItsSlugItsFileAndTheSiteTitle) {
    struct Case {
        std::string site_title, name, slug, file;
        std::string message;  // empty: added
    } cases[] = {
        {"", "Terms", "terms", "", ""},
        {"Docs", "Terms", "Terms", "", "Slug must be lowercase letters and digits in dash-separated runs (like \"privacy-policy\")."},
        {"Docs", "Terms", "../terms", "", "Slug must be lowercase letters and digits in dash-separated runs (like \"privacy-policy\")."},
        {"Docs", "Terms", "terms", "../../terms.md", "The policy file \"../../terms.md\" leads outside the site folder, so it is not opened."},
        {"Docs", "Again", "privacy", "", "Policy 'privacy' already exists."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.slug + " " + c.file);
        ordered_json config = {{"title", c.site_title}, {"policies", {{{"slug", "privacy"}}}}};
        OpenSite s(config.dump());
        s.m.click(kPoliciesPanelPath + "/Selector Row/Add Button");
        s.m.type(kBody + "/Name Editor", c.name);
        s.m.type(kBody + "/Slug Editor", c.slug);
        if (!c.file.empty()) s.m.type(kFile, c.file);
        s.m.click(kBody + "/Actions/Create Button");
        if (!c.message.empty()) {
            EXPECT_EQ(s.m.text(kMessage), c.message);
            EXPECT_TRUE(s.shown(kAddPolicyDialog));
            EXPECT_EQ(s.json()["policies"].size(), 1u);
            EXPECT_FALSE(fs::exists(s.dir / "terms.md"));
            continue;
        }
        config = s.json();
        EXPECT_EQ(config["policies"][1]["title"], "Terms");
        EXPECT_EQ(config["footer_links"][0].dump(), R"({"label":"Terms","href":"/terms.html"})");
        EXPECT_EQ(s.file("policies/terms.md"), "# Terms\n");
        EXPECT_EQ(s.m.c->site.policy_selection.index, 1u);  // the new one is shown
    }
    // Name and slug are both needed; without them Create says nothing.
    OpenSite s(R"({})");
    s.m.click(kPoliciesPanelPath + "/Selector Row/Add Button");
    s.m.click(kBody + "/Actions/Create Button");
    EXPECT_TRUE(s.m.hidden("App/Message Dialog"));
    EXPECT_TRUE(s.shown(kAddPolicyDialog));
}

TEST(PoliciesPanel, RemovalNamesTheFooterLinkWhenThereIsOne) {
    OpenSite s(kThree, kFiles);
    s.select(kCombo, "2");
    s.m.click(kRemove);
    EXPECT_EQ(s.m.text(kConfirm + "/Body/Message"), "Remove policy '7' from this site? The Markdown file stays on disk.");
    s.m.click(kConfirm + "/Body/Actions/Confirm Button");
    EXPECT_EQ(s.m.c->site.policy_selection.index, 1u);
    s.select(kCombo, "0");
    s.m.click(kRemove);
    EXPECT_EQ(s.m.text(kConfirm + "/Body/Message"),
              "Remove policy 'Privacy' from this site? Its footer link goes too; the Markdown file stays on disk.");
    s.m.click(kConfirm + "/Body/Actions/Confirm Button");
    ordered_json config = s.json();
    ASSERT_EQ(config["policies"].size(), 1u);
    EXPECT_EQ(config["policies"][0]["slug"], "terms");
    EXPECT_TRUE(config["footer_links"].empty());
    EXPECT_TRUE(fs::exists(s.folder / "policies/privacy.md"));
    EXPECT_EQ(s.m.c->site.policy_selection.index, 0u);
    EXPECT_EQ(s.m.app.value(kMeta + "/Title Field"), "Terms");
}
