// Fields that check their text: a refused text is marked with its reason and saves nothing, so the file
// keeps what it held; a cleared field saves the empty text; the Add dialogs refuse what the fields refuse.
#include <gtest/gtest.h>

#include <filesystem>

#include "project_fixture.h"
#include "site_fixture.h"
#include "studio/app/app_paths.h"
#include "studio/app/favicon_panel.h"
#include "studio/app/field_checks.h"
#include "studio/app/project_paths.h"
#include "studio/app/website_panel.h"

using namespace Quillmark;
namespace fs = std::filesystem;

namespace {

const std::string HEIGHTS = MAIN_TAB_FORM_PATH + "/Heights Row";
const std::string HEIGHT = HEIGHTS + "/Logo Height Field";
const std::string HEIGHT_REASON = MAIN_TAB_FORM_PATH + "/Logo Height Field Reason";
const std::string MOBILE_REASON = MAIN_TAB_FORM_PATH + "/Logo Height Mobile Field Reason";
const std::string BACKGROUND = FAVICON_PICKER_PATH + "/Background Row/Background Field";
const std::string BACKGROUND_REASON = FAVICON_PICKER_PATH + "/Background Row/Background Reason";
const std::string MESSAGE = "App/Message Dialog/Body/Message";
const char* const SITE =
    R"({"format": 1, "title": "Old", "branding": {"logo_height": "28", "favicon_background": "#ffffff"}})";

}  // namespace

TEST(FieldChecks, ARefusedLogoHeightIsMarkedAndSavesNothing) {
    apptest::OpenSite s(SITE);
    EXPECT_TRUE(s.m.hidden(HEIGHT_REASON));
    for (const char* typed : {"6", "60"}) s.m.type(HEIGHT, typed);  // the valid prefix on the way is withdrawn
    EXPECT_TRUE(s.m.has_state(HEIGHT, "Invalid"));
    EXPECT_FALSE(s.m.hidden(HEIGHT_REASON));
    EXPECT_EQ(s.m.text(HEIGHT_REASON),
              "The logo height is a whole number up to 40, with px or nothing after it (like 25px).");
    EXPECT_EQ(tab_preview(*s.m.c).desktop_height, "28");  // the preview shows what the file keeps
    s.m.advance(500);
    EXPECT_EQ(s.text(), SITE);

    s.m.type(HEIGHTS + "/Logo Height Mobile Field", "abc");
    EXPECT_EQ(s.m.text(MOBILE_REASON), "The height on phones" + LOGO_HEIGHT_REASON);
    s.m.type(HEIGHT, "30px");
    EXPECT_FALSE(s.m.has_state(HEIGHT, "Invalid"));
    EXPECT_TRUE(s.m.hidden(HEIGHT_REASON));
    EXPECT_FALSE(s.m.hidden(MOBILE_REASON));  // each field keeps its own mark
    s.m.advance(500);
    EXPECT_EQ(s.json()["branding"].dump(), R"({"logo_height":"30px","favicon_background":"#ffffff"})");
}

// A pause while typing saves the text typed so far; a text that then ends refused puts back what the file
// held when the field took the focus (or, with no focus reported, before its first input).
TEST(FieldChecks, ATextThatEndsRefusedLeavesTheFileAsItWasBeforeTheField) {
    struct Case {
        std::string field, pointer, first, last;
        bool project;
    } cases[] = {
        {PROJECT_FORM_PATH + "/Slug Field", "/slug", "geom", "geom kit", true},
        {HEIGHT, "/branding/logo_height", "6", "60", false},
        {HEIGHTS + "/Logo Height Mobile Field", "/branding/logo_height_mobile", "6", "60", false},  // not in the file
        {BACKGROUND, "/branding/favicon_background", "#123456", "#123456x", false},
    };
    for (const Case& c : cases) {
        for (const bool focused : {true, false}) {
            SCOPED_TRACE(c.field + (focused ? " focused" : " no focus"));
            apptest::ProjectFiles f;
            f.write("site/.quillmark-site", SITE);
            apptest::AppModel m;
            const std::string file = c.project ? f.solo : f.canonical("site/.quillmark-site");
            open_config(m.c, file);
            const std::string before = f.read(file);
            if (focused) Lumora::dispatch_event(m.app, c.field, "focus");
            m.type(c.field, c.first);
            m.advance(1000);  // the pause: the valid text so far is saved
            EXPECT_EQ(
                apptest::read_json(file).value(Quillmark::ordered_json::json_pointer(c.pointer), std::string("-")),
                c.first);
            m.type(c.field, c.last);
            EXPECT_TRUE(m.has_state(c.field, "Invalid"));
            m.advance(1000);
            EXPECT_EQ(apptest::read_json(file), Quillmark::ordered_json::parse(before));
            // Back to a valid text: saved as any field's.
            m.type(c.field, c.first);
            m.advance(500);
            EXPECT_EQ(
                apptest::read_json(file).value(Quillmark::ordered_json::json_pointer(c.pointer), std::string("-")),
                c.first);
        }
    }
}

// A row added to a table is bound by the one install walk and filled by the one load walk, as the panels'
// own rows are: loaded and marked, recorded when accepted, put back when refused.
TEST(FieldChecks, ANewTableRowIsInstalledAndLoadedByTheWalk) {
    const std::string form = "App/Test Form", accent = form + "/Accent Field", reason = form + "/Accent Reason",
                      motto = form + "/Motto Field";
    std::vector<std::string> kept;
    const FieldTable table = {
        {.field = accent,
         .pointer = "/branding/accent",
         .check = [](const std::string& text) { return text.empty() || is_hex_colour(text) ? "" : COLOUR_REASON; },
         .reason = reason,
         .kept = [&kept](const std::shared_ptr<Configurator>&, const std::string& text) { kept.push_back(text); }},
        {.field = motto, .pointer = "/motto", .when_empty = [](Configurator&) { return std::string("(none)"); }},
    };
    apptest::OpenSite s(R"({"format": 1, "branding": {"accent": "#12"}})");
    install_field_table(s.m.c, table);
    EXPECT_TRUE(s.m.hidden(reason));
    load_field_table(*s.m.c, table, s.json());
    EXPECT_EQ(s.m.app.value(accent), "#12");
    EXPECT_TRUE(s.m.has_state(accent, "Invalid"));
    EXPECT_EQ(s.m.text(reason), COLOUR_REASON);
    EXPECT_EQ(s.m.app.value(motto), "(none)");

    s.m.type(accent, "#123456");
    EXPECT_TRUE(s.m.hidden(reason));
    s.m.type(motto, "Docs first");
    s.m.advance(500);
    EXPECT_EQ(s.json()["branding"]["accent"], "#123456");
    EXPECT_EQ(s.json()["motto"], "Docs first");
    s.m.type(accent, "#1234567");
    EXPECT_EQ(s.json()["branding"]["accent"], "#12");
    EXPECT_EQ(kept, (std::vector<std::string>{"#123456", "#12"}));
}

TEST(FieldChecks, ARefusedBackgroundIsMarkedAndSavesNothing) {
    apptest::OpenSite s(SITE);
    s.m.type(BACKGROUND, "#12");
    EXPECT_TRUE(s.m.has_state(BACKGROUND, "Invalid"));
    EXPECT_EQ(s.m.text(BACKGROUND_REASON), COLOUR_REASON);
    EXPECT_EQ(favicon_background(*s.m.c), "#ffffff");
    s.m.advance(500);
    EXPECT_EQ(s.text(), SITE);
    s.m.type(BACKGROUND, "#123456");
    EXPECT_TRUE(s.m.hidden(BACKGROUND_REASON));
    s.m.advance(500);
    EXPECT_EQ(s.json()["branding"]["favicon_background"], "#123456");
}

TEST(FieldChecks, ARefusedValueInTheFileIsMarkedWhenLoaded) {
    apptest::OpenSite s(R"({"format": 1, "branding": {"logo_height": "60"}})");
    EXPECT_TRUE(s.m.has_state(HEIGHT, "Invalid"));
    EXPECT_FALSE(s.m.hidden(HEIGHT_REASON));
    EXPECT_TRUE(s.m.hidden(BACKGROUND_REASON));
}

TEST(FieldChecks, AClearedFieldSavesTheEmptyText) {
    apptest::OpenSite s(R"({"format": 1, "title": "Old", "copyright": "(c) Me"})");
    s.m.type(SITE_FORM_PATH + "/Copyright Field", "");
    s.m.advance(500);
    EXPECT_EQ(s.text(), "{\n  \"format\": 1,\n  \"title\": \"Old\",\n  \"copyright\": \"\"\n}\n");
}

TEST(FieldChecks, AProjectSlugIsASlug) {
    apptest::ProjectFiles f;
    apptest::AppModel m;
    open_config(m.c, f.solo);
    const std::string slug = PROJECT_FORM_PATH + "/Slug Field", reason = PROJECT_FORM_PATH + "/Slug Reason";
    EXPECT_TRUE(m.hidden(reason));
    const std::string before = f.read(f.solo);
    for (const char* typed : {"geom kit", "Geom", "", "-x"}) {
        m.type(slug, typed);
        EXPECT_TRUE(m.has_state(slug, "Invalid")) << typed;
        EXPECT_EQ(m.text(reason), SLUG_REASON);
    }
    m.advance(500);
    EXPECT_EQ(f.read(f.solo), before);
    m.type(slug, "geom-kit");
    EXPECT_TRUE(m.hidden(reason));
    m.advance(500);
    EXPECT_EQ(apptest::read_json(f.solo)["slug"], "geom-kit");
}

TEST(FieldChecks, AddPolicyNamesWhatIsMissingOrRefused) {
    const std::string body = ADD_POLICY_DIALOG + "/Body";
    struct Case {
        const char* name;
        const char* slug;  // typed after the name; null: the slug made from the name
        std::string message;
        std::string file;  // as the file field then shows it
    } cases[] = {
        {"", nullptr, "A name is required.", ""},
        {"Terms", "", "A page name is required.", ""},
        {"Terms", "Terms Page",
         "The page name must be lowercase letters and digits in dash-separated runs (like \"privacy-policy\").",
         "policies/terms.md"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        apptest::OpenSite s(SITE);
        s.m.click(POLICIES_PANEL_PATH + "/Selector Row/Add Button");
        s.m.type(body + "/Name Editor", c.name);
        if (c.slug) s.m.type(body + "/Slug Editor", c.slug);
        EXPECT_EQ(s.m.has_state(body + "/Slug Editor", "Invalid"), c.slug && *c.slug);
        // The file never follows the page name to a refused one.
        EXPECT_EQ(s.m.app.value(body + "/File Row/File Editor"), c.file);
        s.m.click(body + "/Actions/Create Button");
        EXPECT_EQ(s.m.text(MESSAGE), c.message);
        EXPECT_FALSE(s.m.hidden(ADD_POLICY_DIALOG));
        EXPECT_EQ(s.text(), SITE);
    }
}

TEST(FieldChecks, AddLinkRefusesWhatIsNotALinkAddress) {
    const std::string body = ADD_SOCIAL_DIALOG + "/Body";
    apptest::OpenSite s(SITE);
    s.m.click(SOCIALS_PANEL_PATH + "/Add Social Button");
    s.m.type(body + "/Label Editor", "Home");
    s.m.type(body + "/URL Editor", "not a url");
    EXPECT_TRUE(s.m.has_state(body + "/URL Editor", "Invalid"));
    EXPECT_EQ(s.m.text(body + "/URL Reason"), LINK_REASON);
    s.m.click(body + "/Actions/Create Button");
    EXPECT_FALSE(s.m.hidden(ADD_SOCIAL_DIALOG));
    EXPECT_EQ(s.text(), SITE);

    s.m.type(body + "/URL Editor", "");
    s.m.click(body + "/Actions/Create Button");
    EXPECT_EQ(s.m.text(MESSAGE), "An address is required.");
    s.m.type(body + "/URL Editor", "mailto:me@example.org");
    EXPECT_TRUE(s.m.hidden(body + "/URL Reason"));
    s.m.click(body + "/Actions/Create Button");
    EXPECT_TRUE(s.m.hidden(ADD_SOCIAL_DIALOG));
    EXPECT_EQ(s.json()["socials"][0]["url"], "mailto:me@example.org");
}
