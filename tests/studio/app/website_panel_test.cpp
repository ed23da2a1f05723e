// The Website panel on the real layouts: the loader's fields and fallbacks, the logo heights and tab
// text with their preview, the logo picker, and paths that lead out of the site.
#include <gtest/gtest.h>

#include "site_fixture.h"
#include "studio/app/site_state.h"

using namespace Quillmark;
using apptest::OpenSite;
namespace fs = std::filesystem;

namespace {

const std::string kTitle = kSiteFormPath + "/Title Field";
const std::string kHeight = kMainTabFormPath + "/Heights Row/Logo Height Field";
const std::string kMobileHeight = kMainTabFormPath + "/Heights Row/Logo Height Mobile Field";
const std::string kTabText = kMainTabFormPath + "/Tab Text Field";
const std::string kDesktopTab = kTabsRowPath + "/Desktop Column/Tab";
const std::string kMobileTab = kTabsRowPath + "/Mobile Column/Tab";
const std::string kAvatar = kSiteLogoPickerPath + "/Avatar";
const std::string kBrowse = kSiteLogoPickerPath + "/Controls Row/Browse Button";
const std::string kSvg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"8\" height=\"8\"/>";

double height_of(const OpenSite& s, const std::string& tab) {
    auto it = s.m.app.height_overrides.find(tab + "/Logo");
    return it == s.m.app.height_overrides.end() ? -1 : it->second;
}

}  // namespace

TEST(WebsitePanel, LoadsEveryFieldAndFallsBackQuietly) {
    OpenSite s(R"({"title": 5, "description": null, "url": "https://x.example", "branding": {"logo_height": 28,
                   "tab_text": "Docs", "logo_path": "/images/logo.svg"}})",
               {{"images/logo.svg", kSvg}});
    EXPECT_EQ(s.m.app.value(kTitle), "5");
    EXPECT_EQ(s.m.app.value(kSiteFormPath + "/Description Field"), "");
    EXPECT_EQ(s.m.app.value(kSiteFormPath + "/URL Field"), "https://x.example");
    EXPECT_EQ(s.m.app.value(kHeight), "28");
    EXPECT_EQ(s.m.app.value(kTabText), "Docs");
    EXPECT_TRUE(s.shown(kAvatar));
    EXPECT_EQ(s.m.app.source_overrides.at(kAvatar + "/Logo Image"), (s.folder / "images/logo.svg").string());
    EXPECT_EQ(height_of(s, kDesktopTab), 28);
    EXPECT_EQ(height_of(s, kMobileTab), 28);  // no mobile height: the desktop one
    EXPECT_EQ(s.m.text(kDesktopTab + "/Text"), "Docs");

    // Nothing to read: every field empty, no logo, the dash in both tabs, the text as it was.
    for (const char* config : {"{\"title\": ", "[1, 2]", "{\"branding\": \"blue\"}"}) {
        SCOPED_TRACE(config);
        OpenSite broken(config);
        EXPECT_EQ(broken.m.app.value(kTitle), "");
        EXPECT_EQ(broken.m.app.value(kHeight), "");
        EXPECT_TRUE(broken.m.hidden(kAvatar));
        EXPECT_EQ(broken.m.text(kMobileTab + "/Text"), "\u2014");
        EXPECT_TRUE(broken.m.hidden(kMobileTab + "/Logo"));
        EXPECT_EQ(broken.m.app.value(kSiteFramePath + "/Text Panel/Text Editor"), config);
    }
}

TEST(WebsitePanel, LogoHeightsAreRecordedOnlyWhenValid) {
    struct Case {
        std::string typed;
        bool recorded;
        double drawn;  // the desktop tab's logo height afterwards; -1: no override
    } cases[] = {
        {"40px", true, 40}, {"40PX", true, 40}, {"7p", true, 25},  // "p" is taken, but not read as a number
        {"", true, 25},      {"0", true, -1},   {"41", false, 12},  {"1234", false, 12},
        {"12 px", false, 12}, {"12em", false, 12}, {" 12", false, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("'" + c.typed + "'");
        OpenSite s(R"({"branding": {"logo_height": "12", "logo_path": "/l.svg"}})", {{"l.svg", kSvg}});
        s.m.type(kHeight, c.typed);
        const auto& edits = s.m.c->edits.config_edits;
        EXPECT_EQ(edits.count("/branding/logo_height") == 1, c.recorded);
        if (c.recorded) {
            EXPECT_EQ(edits.at("/branding/logo_height"), c.typed);
        }
        EXPECT_EQ(s.m.c->site.preview.desktop_height, c.recorded ? c.typed : "12");
        EXPECT_EQ(height_of(s, kDesktopTab), c.drawn);
        EXPECT_EQ(s.m.hidden(kDesktopTab + "/Logo"), c.drawn < 0);
        EXPECT_EQ(s.m.app.value(kHeight), c.typed);  // the field keeps what was typed
    }
}

TEST(WebsitePanel, PreviewHeightsAndTextFallBack) {
    // A stored height the field would refuse is still drawn.
    OpenSite s(R"({"branding": {"logo_height": 99, "logo_height_mobile": "abc", "logo_path": "/l.svg"}})", {{"l.svg", kSvg}});
    EXPECT_EQ(height_of(s, kDesktopTab), 99);
    EXPECT_EQ(height_of(s, kMobileTab), 99);
    s.m.type(kMobileHeight, "30px");
    EXPECT_EQ(height_of(s, kMobileTab), 30);
    EXPECT_TRUE(s.m.hidden(kDesktopTab + "/Text"));  // a logo and no text
    s.m.type(kTabText, "Widgets");
    EXPECT_EQ(s.m.text(kMobileTab + "/Text"), "Widgets");
    EXPECT_EQ(s.m.c->edits.config_edits.at("/branding/tab_text"), "Widgets");
    s.m.type(kTabText, "");
    EXPECT_TRUE(s.m.hidden(kMobileTab + "/Text"));

    OpenSite bare(R"({"branding": {"logo_path": "/missing.svg"}})");
    EXPECT_TRUE(bare.m.hidden(kAvatar));
    EXPECT_EQ(height_of(bare, kDesktopTab), 25);
    EXPECT_TRUE(bare.m.hidden(kDesktopTab + "/Logo"));
    EXPECT_EQ(bare.m.text(kDesktopTab + "/Text"), "\u2014");
}

TEST(WebsitePanel, FieldsAreWrittenAsTextsUnderTheirKeys) {
    OpenSite s(R"({"title": "Old", "branding": {"logo_height": 28}, "projects": []})");
    s.m.type(kTitle, "Renamed");
    s.m.type(kHeight, "40px");
    s.m.type(kTabText, "Docs");
    s.m.advance(500);
    EXPECT_EQ(s.text(), "{\n  \"format\": 1,\n  \"title\": \"Renamed\",\n  \"branding\": {\n    \"logo_height\": \"40px\",\n"
                        "    \"tab_text\": \"Docs\"\n  },\n  \"projects\": []\n}\n");
}

TEST(WebsitePanel, APickedLogoKeepsAnotherFilesName) {
    OpenSite s(R"({"title": "T"})", {{"images/logo.png", "another project's logo"}});
    testsupport::write_file(s.dir / "picked/logo.png", "our logo");
    testsupport::write_file(s.dir / "again/logo.png", "our logo");

    s.m.click(kBrowse);  // cancelled: nothing changes
    ASSERT_EQ(s.m.picks.size(), 1u);
    EXPECT_EQ(s.m.picks[0].title, "Select a logo image (copied into your site)");
    EXPECT_EQ(s.m.picks[0].filter, "Images (*.svg *.png *.jpg *.jpeg *.webp *.gif)");
    EXPECT_EQ(s.m.picks[0].start_dir, (s.folder / "images").string());
    EXPECT_FALSE(s.m.picks[0].show_hidden);
    EXPECT_TRUE(s.m.c->edits.config_edits.empty());

    s.m.pick_answers.push_back((s.dir / "picked/logo.png").string());
    s.m.click(kBrowse);
    const std::string copy = (s.folder / "images/logo-2.png").string();
    EXPECT_EQ(s.file("images/logo.png"), "another project's logo");
    EXPECT_EQ(s.file("images/logo-2.png"), "our logo");
    EXPECT_EQ(s.m.c->edits.config_edits.at("/branding/logo_path"), "/images/logo-2.png");
    EXPECT_TRUE(s.shown(kAvatar));
    EXPECT_EQ(s.m.app.source_overrides.at(kDesktopTab + "/Logo"), copy);
    EXPECT_EQ(s.m.app.lists["leftTabs"][0].fields.at("logo"), copy);  // the configuration's tab too

    // The same picture again, from elsewhere or from the images folder itself: no third copy.
    for (const fs::path& picked : {s.dir / "again/logo.png", s.folder / "images/logo-2.png"}) {
        s.m.pick_answers.push_back(picked.string());
        s.m.click(kBrowse);
        EXPECT_EQ(s.m.c->edits.config_edits.at("/branding/logo_path"), "/images/logo-2.png");
    }
    EXPECT_FALSE(fs::exists(s.folder / "images/logo-3.png"));
}

TEST(WebsitePanel, ALogoOutsideTheSiteIsNotRead) {
    OpenSite s(R"({"branding": {"logo_path": "/../secret.svg", "favicon_source": "/images/../../x.png"}})",
               {{"../secret.svg", kSvg}, {"../x.png", "png"}});
    EXPECT_TRUE(s.m.hidden(kAvatar));
    EXPECT_TRUE(s.m.c->site.preview.logo_file.empty());
    EXPECT_EQ(s.m.text(kSiteLogoPickerPath + "/Logo Hint"),
              "The logo \"/../secret.svg\" leads outside the site folder, so it is not opened.");
    EXPECT_TRUE(s.m.c->site.favicon_source.empty());
    EXPECT_EQ(s.m.text(kFaviconPickerPath + "/Hint"),
              "The favicon source \"/images/../../x.png\" leads outside the site folder, so it is not opened.");
}
