// The Website panel on the real layouts: the loader's fields and fallbacks, the logo heights and tab
// text with their preview, the logo picker, and paths that lead out of the site.
#include <gtest/gtest.h>

#include "site_fixture.h"
#include "studio/app/favicon_panel.h"
#include "studio/app/website_panel.h"
#include "tests/support/test_support.h"

using namespace Quillmark;
using apptest::OpenSite;
namespace fs = std::filesystem;

namespace {

const std::string TITLE = SITE_FORM_PATH + "/Title Field";
const std::string HEIGHT = MAIN_TAB_FORM_PATH + "/Heights Row/Logo Height Field";
const std::string MOBILE_HEIGHT = MAIN_TAB_FORM_PATH + "/Heights Row/Logo Height Mobile Field";
const std::string TAB_TEXT = MAIN_TAB_FORM_PATH + "/Tab Text Field";
const std::string DESKTOP_TAB = TABS_ROW_PATH + "/Desktop Column/Tab";
const std::string MOBILE_TAB = TABS_ROW_PATH + "/Mobile Column/Tab";
const std::string AVATAR = SITE_LOGO_PICKER_PATH + "/Avatar";
const std::string BROWSE = SITE_LOGO_PICKER_PATH + "/Controls Row/Browse Button";
const std::string SVG = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"8\" height=\"8\"/>";

// No real height is negative, so -1 can stand for a missing override in the comparisons.
double height_of(const OpenSite& s, const std::string& tab) {
    return s.m.app.height_override(tab + "/Logo").value_or(-1);
}

}  // namespace

TEST(WebsitePanel, LoadsEveryFieldAndFallsBackQuietly) {
    // The values have mixed types on purpose: the number 5 becomes the text "5", null an empty
    // field and the height 28 the text "28".
    OpenSite s(R"({"title": 5, "description": null, "url": "https://x.example", "branding": {"logo_height": 28,
                   "tab_text": "Docs", "logo_path": "/images/logo.svg"}})",
               {{"images/logo.svg", SVG}});
    EXPECT_EQ(s.m.app.value(TITLE), "5");
    EXPECT_EQ(s.m.app.value(SITE_FORM_PATH + "/Description Field"), "");
    EXPECT_EQ(s.m.app.value(SITE_FORM_PATH + "/URL Field"), "https://x.example");
    EXPECT_EQ(s.m.app.value(HEIGHT), "28");
    EXPECT_EQ(s.m.app.value(TAB_TEXT), "Docs");
    EXPECT_TRUE(s.shown(AVATAR));
    // The leading slash of logo_path means the site folder, not the root of the file system.
    EXPECT_EQ(testsupport::text_or_none(s.m.app.source_override(AVATAR + "/Logo Image")),
              (s.folder / "images/logo.svg").string());
    EXPECT_EQ(height_of(s, DESKTOP_TAB), 28);
    EXPECT_EQ(height_of(s, MOBILE_TAB), 28);  // no mobile height: the desktop one
    EXPECT_EQ(s.m.text(DESKTOP_TAB + "/Text"), "Docs");

    // Nothing to read: every field empty, no logo, the dash in both tabs, the text as it was.
    for (const char* config : {"{\"title\": ", "[1, 2]", "{\"branding\": \"blue\"}"}) {
        // The three texts fail at different depths: one does not parse, one is a list instead of
        // an object, and one has a branding that is not an object.
        SCOPED_TRACE(config);
        OpenSite broken(config);
        EXPECT_EQ(broken.m.app.value(TITLE), "");
        EXPECT_EQ(broken.m.app.value(HEIGHT), "");
        EXPECT_TRUE(broken.m.hidden(AVATAR));
        EXPECT_EQ(broken.m.text(MOBILE_TAB + "/Text"), "\u2014");
        EXPECT_TRUE(broken.m.hidden(MOBILE_TAB + "/Logo"));
        // The text editor shows the broken configuration unchanged, so it can still be repaired
        // there.
        EXPECT_EQ(broken.m.app.value(SITE_FRAME_PATH + "/Text Panel/Text Editor"), config);
    }
}

TEST(WebsitePanel, LogoHeightsAreRecordedOnlyWhenValid) {
    // Three heights can be drawn. An accepted number is used itself, an accepted text without a
    // usable number ("7p" or nothing) gives the default 25, and a refused text leaves the stored
    // 12. The limit lies between 40 and 41. "0" is accepted and hides the logo.
    struct Case {
        std::string typed;
        bool recorded;
        double drawn;  // the desktop tab's logo height afterwards; -1: no override
    } cases[] = {
        {"40px", true, 40},   {"40PX", true, 40},  {"7p", true, 25},  // "p" is taken, but not read as a number
        {"", true, 25},       {"0", true, -1},     {"41", false, 12},  {"1234", false, 12},
        {"12 px", false, 12}, {"12em", false, 12}, {" 12", false, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("'" + c.typed + "'");
        // Each case opens a fresh site, so no earlier edit can pass for a recorded one. The stored
        // 12 differs from the default 25, which keeps "refused" and "fell back" apart.
        OpenSite s(R"({"branding": {"logo_height": "12", "logo_path": "/l.svg"}})", {{"l.svg", SVG}});
        s.m.type(HEIGHT, c.typed);
        const auto& edits = s.m.c->edits.config_edits;
        EXPECT_EQ(edits.count("/branding/logo_height") == 1, c.recorded);
        if (c.recorded) {
            EXPECT_EQ(edits.at("/branding/logo_height"), c.typed);
        }
        // The preview holds the height as typed, unit included; "40px" turns into 40 only when the
        // tab is drawn.
        EXPECT_EQ(tab_preview(*s.m.c).desktop_height, c.recorded ? c.typed : "12");
        EXPECT_EQ(height_of(s, DESKTOP_TAB), c.drawn);
        EXPECT_EQ(s.m.hidden(DESKTOP_TAB + "/Logo"), c.drawn < 0);
        EXPECT_EQ(s.m.app.value(HEIGHT), c.typed);  // the field keeps what was typed
    }
}

TEST(WebsitePanel, PreviewHeightsAndTextFallBack) {
    // A stored height the field would refuse is still drawn.
    OpenSite s(R"({"branding": {"logo_height": 99, "logo_height_mobile": "abc", "logo_path": "/l.svg"}})",
               {{"l.svg", SVG}});
    EXPECT_EQ(height_of(s, DESKTOP_TAB), 99);
    // The mobile height "abc" gives no number, so the mobile tab takes the desktop's 99 before the
    // default of 25 is considered.
    EXPECT_EQ(height_of(s, MOBILE_TAB), 99);
    s.m.type(MOBILE_HEIGHT, "30px");
    EXPECT_EQ(height_of(s, MOBILE_TAB), 30);
    EXPECT_TRUE(s.m.hidden(DESKTOP_TAB + "/Text"));  // a logo and no text
    s.m.type(TAB_TEXT, "Widgets");
    EXPECT_EQ(s.m.text(MOBILE_TAB + "/Text"), "Widgets");
    EXPECT_EQ(s.m.c->edits.config_edits.at("/branding/tab_text"), "Widgets");
    s.m.type(TAB_TEXT, "");
    // Emptying the text hides it again because a logo is there; the dash appears only when both
    // are missing.
    EXPECT_TRUE(s.m.hidden(MOBILE_TAB + "/Text"));

    OpenSite bare(R"({"branding": {"logo_path": "/missing.svg"}})");
    EXPECT_TRUE(bare.m.hidden(AVATAR));
    // A logo file that does not exist counts as no logo, so the dash is shown. The height is still
    // worked out, here as the default, although the picture is hidden.
    EXPECT_EQ(height_of(bare, DESKTOP_TAB), 25);
    EXPECT_TRUE(bare.m.hidden(DESKTOP_TAB + "/Logo"));
    EXPECT_EQ(bare.m.text(DESKTOP_TAB + "/Text"), "\u2014");
}

TEST(WebsitePanel, FieldsAreWrittenAsTextsUnderTheirKeys) {
    // The stored height is a number and is replaced by a text, while the projects list has no
    // field here and has to come through the save unchanged.
    OpenSite s(R"({"title": "Old", "branding": {"logo_height": 28}, "projects": []})");
    s.m.type(TITLE, "Renamed");
    s.m.type(HEIGHT, "40px");
    s.m.type(TAB_TEXT, "Docs");
    // Edits gather in config_edits first, so time has to pass before the file is compared.
    s.m.advance(500);
    EXPECT_EQ(s.text(),
              "{\n  \"format\": 1,\n  \"title\": \"Renamed\",\n  \"branding\": {\n    \"logo_height\": \"40px\",\n"
              "    \"tab_text\": \"Docs\"\n  },\n  \"projects\": []\n}\n");
}

TEST(WebsitePanel, APickedLogoKeepsAnotherFilesName) {
    // The site already has a logo.png with other content. The two files picked later share that
    // name but hold the same bytes as each other.
    OpenSite s(R"({"title": "T"})", {{"images/logo.png", "another project's logo"}});
    testsupport::write_file(s.dir / "picked/logo.png", "our logo");
    testsupport::write_file(s.dir / "again/logo.png", "our logo");

    // No answer is queued, which the picker treats as cancelled.
    s.m.click(BROWSE);  // cancelled: nothing changes
    ASSERT_EQ(s.m.picks.size(), 1u);
    EXPECT_EQ(s.m.picks[0].title, "Select a logo image (copied into your site)");
    EXPECT_EQ(s.m.picks[0].filter, "Images (*.svg *.png *.jpg *.jpeg *.webp *.gif)");
    EXPECT_EQ(s.m.picks[0].start_dir, (s.folder / "images").string());
    EXPECT_FALSE(s.m.picks[0].show_hidden);
    EXPECT_TRUE(s.m.c->edits.config_edits.empty());

    s.m.pick_answers.push_back((s.dir / "picked/logo.png").string());
    s.m.click(BROWSE);
    const std::string copy = (s.folder / "images/logo-2.png").string();
    // The existing file may be in use elsewhere in the site, so the new picture takes the next
    // free name, logo-2.png, instead of overwriting it.
    EXPECT_EQ(s.file("images/logo.png"), "another project's logo");
    EXPECT_EQ(s.file("images/logo-2.png"), "our logo");
    // The configuration stores the path from the site folder with a leading slash, whereas the
    // tabs are given the full file path.
    EXPECT_EQ(s.m.c->edits.config_edits.at("/branding/logo_path"), "/images/logo-2.png");
    EXPECT_TRUE(s.shown(AVATAR));
    EXPECT_EQ(testsupport::text_or_none(s.m.app.source_override(DESKTOP_TAB + "/Logo")), copy);
    EXPECT_EQ(s.m.app.list("leftTabs")[0].fields.at("logo"), copy);  // the configuration's tab too

    // The same picture again, from elsewhere or from the images folder itself: no third copy.
    for (const fs::path& picked : {s.dir / "again/logo.png", s.folder / "images/logo-2.png"}) {
        // Names cannot settle this, since again/logo.png clashes with a different picture. Its
        // content matches logo-2.png, so that file is used again.
        s.m.pick_answers.push_back(picked.string());
        s.m.click(BROWSE);
        EXPECT_EQ(s.m.c->edits.config_edits.at("/branding/logo_path"), "/images/logo-2.png");
    }
    EXPECT_FALSE(fs::exists(s.folder / "images/logo-3.png"));
}

TEST(WebsitePanel, ALogoOutsideTheSiteIsNotRead) {
    // Both files exist outside the site, so a path that was followed would show up as a picture.
    // "/images/../../x.png" goes down one folder and up two, which ends one level above the site
    // although it begins inside it.
    OpenSite s(R"({"branding": {"logo_path": "/../secret.svg", "favicon_source": "/images/../../x.png"}})",
               {{"../secret.svg", SVG}, {"../x.png", "png"}});
    EXPECT_TRUE(s.m.hidden(AVATAR));
    // Hiding the avatar is not enough: the preview must not receive the path either, or the tabs
    // would load the file.
    EXPECT_TRUE(tab_preview(*s.m.c).logo_file.empty());
    EXPECT_EQ(s.m.text(SITE_LOGO_PICKER_PATH + "/Logo Hint"),
              "The logo \"/../secret.svg\" leads outside the site folder, so it is not opened.");
    EXPECT_TRUE(favicon_source(*s.m.c).empty());
    EXPECT_EQ(s.m.text(FAVICON_PICKER_PATH + "/Hint"),
              "The favicon source \"/images/../../x.png\" leads outside the site folder, so it is not opened.");
}
