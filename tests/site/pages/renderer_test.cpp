// The renderer object: loading, the emitter's hidden paths, texts, icons and the stylesheet.
#include <algorithm>
#include <filesystem>

#include "lumora/static_web/theme_css.h"
#include "page_test_util.h"

namespace {

using namespace pagestest;
namespace fs = std::filesystem;

// These nodes stay in the HTML and get the class ul-hidden, unlike paths hidden in the model,
// which are left out. The topics and API options are listed for the doc page but not for the docs
// index. A new path here also needs its component in the list that the hidden paths test renders.
const std::vector<std::string> EMITTER_HIDDEN = {
    "Site Settings Menu",
    "Site Titlebar/Bar/Projects Button/Nav Menu",
    "Site Titlebar/Bar/Socials Button/Nav Menu",
    "Site Project Page/Page/Sidebar/Switcher/Switcher Options",
    "Site Docs Index Page/Docs Bar/Crumbs/Parent Crumb",
    "Site Docs Index Page/Docs Bar/Crumbs/Crumb Sep",
    "Site Docs Index Page/Body/Doc Sidebar/Switcher/Switcher Options",
    "Site Docs Index Page/Body/Doc Sidebar/Version Switcher/Switcher Options",
    "Site Doc Page/Docs Bar/Crumbs/Parent Crumb",
    "Site Doc Page/Docs Bar/Crumbs/Crumb Sep",
    "Site Doc Page/Body/Doc Sidebar/Switcher/Switcher Options",
    "Site Doc Page/Body/Doc Sidebar/Version Switcher/Switcher Options",
    "Site Doc Page/Body/Doc Sidebar/Topics Switcher/Switcher Options",
    "Site Doc Page/Body/Doc Sidebar/API Switcher/Switcher Options",
    "Site API Group/Switcher Options",
    "Site Doc Topic/Topic Sections",
};

// The text of the ":root {" block (the default theme's variables).
std::string root_block(const std::string& css) {
    // The brace after ":root" keeps the blocks that begin with ":root[data-theme" from matching.
    // The result ends before the first closing brace, and it is empty when there is no such block.
    std::size_t start = css.find(":root {");
    return start == std::string::npos ? std::string() : css.substr(start, css.find('}', start) - start);
}

TEST(RendererInit, DefaultThemeIsTheThemeLoadingSelected) {
    struct Case {
        const char* configured;
        const char* selected;
        const char* root_primary;
    };
    // An unknown name and an empty one both end at the dark theme. The primary colour differs
    // between the two themes, so it shows which of them filled the :root block.
    for (const Case& c : {Case{"Light (Fixture)", "Light (Fixture)", "#fafafa"},
                          Case{"No Such Theme", "Dark (Fixture)", "#202020"}, Case{"", "Dark (Fixture)", "#202020"}}) {
        SCOPED_TRACE(c.configured);
        // Each case gets its own renderer and output folder, so a selection cannot be left over
        // from the case before.
        Quillmark::SitePageRenderer renderer;
        testsupport::TempDir out;
        ASSERT_TRUE(renderer.init(fixture_path("framework"), fixture_path("pages"), fixture_path("images"),
                                  out.path().string(), c.configured));
        EXPECT_EQ(renderer.selected_theme(), c.selected);
        // The provenance theme is active, so rendered colours are sentinels, yet never listed or the :root theme.
        EXPECT_EQ(renderer.model()->active_theme(), Lumora::provenance_theme_key);
        const std::string css = renderer.stylesheet();
        EXPECT_NE(root_block(css).find("--strata-theme-primary: " + std::string(c.root_primary)), std::string::npos);
        EXPECT_EQ(css.find("UlProvenance"), std::string::npos);
        EXPECT_EQ(css.find("#040506"), std::string::npos);
        EXPECT_NE(css.find(":root[data-theme=\"Dark (Fixture)\"]"), std::string::npos);
        json themes = json::parse(renderer.themes_json());
        // The list holds the two fixture themes and not the active one, which is a third.
        ASSERT_EQ(themes.size(), 2u);
        EXPECT_EQ(themes[0]["id"], "Dark (Fixture)");
        EXPECT_EQ(themes[1]["id"], "Light (Fixture)");
    }
}

TEST(RendererInit, NoLoadableThemeFailsAndRendersNothing) {
    testsupport::TempDir dir;
    // The parent folder must exist before the copy, because fs::copy creates the target folder
    // itself but not the folders above it.
    fs::create_directories(dir / "framework");
    fs::copy(fixture_path("framework/styles"), dir / "framework/styles", fs::copy_options::recursive);
    // The styles are real and the one theme file is JSON cut off after a key, so the themes are
    // what makes init fail.
    testsupport::write_file(dir / "framework/themes/broken.json", "{\"Dark\": ");
    Quillmark::SitePageRenderer renderer;
    EXPECT_FALSE(renderer.init((dir / "framework").string(), fixture_path("pages"), fixture_path("images"),
                               (dir / "out").string(), "Dark (Fixture)"));
    // After a failed init there is no emitter and no selected theme, and later calls must cope
    // with that.
    EXPECT_EQ(renderer.html_emitter(), nullptr);
    EXPECT_EQ(renderer.selected_theme(), "");
    // A dropped renderer that is still asked gives empty pages rather than failing.
    renderer.render_chrome(json::object());
    EXPECT_EQ(renderer.render_titlebar({}), "");
    EXPECT_EQ(renderer.render_component("Site Footer"), "");
    EXPECT_EQ(renderer.stylesheet(), "");
}

TEST(RendererInit, MissingWidgetsOrPageComponentsFail) {
    testsupport::TempDir out;
    for (const std::string missing : {"framework", "pages"}) {
        SCOPED_TRACE(missing);
        Quillmark::SitePageRenderer renderer;
        // One folder is missing at a time while the other is the real fixture, so both are shown
        // to be required on their own.
        const std::string framework = fixture_path(missing == "framework" ? "no-such-folder" : "framework");
        const std::string pages = fixture_path(missing == "pages" ? "no-such-folder" : "pages");
        EXPECT_FALSE(renderer.init(framework, pages, fixture_path("images"), out.path().string(), ""));
        EXPECT_EQ(renderer.html_emitter(), nullptr);
    }
}

TEST_F(RendererTest, AMissingComponentGivesNoHtml) {
    // A real component is rendered first to leave a tree behind. Without it the null check below
    // would hold from the start and would not show that the failed render clears the tree.
    renderer.render_component("Site Footer");
    EXPECT_EQ(renderer.render_component("Site Nothing"), "");
    EXPECT_EQ(renderer.last_render_tree(), nullptr);
    // A component that gives no HTML must not be recorded as styled, neither as a selection nor as
    // a variant kind.
    renderer.emit_selection_css("doctopic", {"Site Nothing"});
    EXPECT_TRUE(renderer.styled_selection_keys().empty());
    EXPECT_EQ(renderer.render_responsive("Site Nothing", "nothing"), "");
    EXPECT_FALSE(renderer.styled_variant_kinds().count("nothing"));
}

TEST_F(RendererTest, EmitterHiddenPathsAreEmittedWithTheHidingClass) {
    // Both sides are sets, so the order of the list above does not matter, but a path too many or
    // too few fails.
    EXPECT_EQ(renderer.html_emitter()->config().hidden_paths,
              std::set<std::string>(EMITTER_HIDDEN.begin(), EMITTER_HIDDEN.end()));
    std::string html;
    for (const char* component : {"Site Settings Menu", "Site Titlebar", "Site Project Page", "Site Docs Index Page",
                                  "Site Doc Page", "Site API Group", "Site Doc Topic"})
        html += renderer.render_component(component);
    // The classes are looked up after all seven components have been rendered, so class_by_path
    // has to keep the entries of the earlier ones.
    for (const std::string& path : EMITTER_HIDDEN) {
        SCOPED_TRACE(path);
        auto cls = renderer.html_emitter()->class_by_path().find(path);
        ASSERT_NE(cls, renderer.html_emitter()->class_by_path().end());
        // The class attribute must hold the node's own class followed by ul-hidden and nothing
        // else, as the closing quote is part of the search.
        EXPECT_NE(html.find("class=\"" + cls->second + " ul-hidden\""), std::string::npos);
    }
    // The model's hidden set leaves a node out altogether: one of the two menus is gone.
    EXPECT_EQ(count(renderer.render_component("Site Titlebar"), "ul-nav-menu ul-hidden"), 2u);
    // Both menus of the titlebar carry the hiding class at first, which gives 2. Hiding one in the
    // model removes its node, so the count drops to 1.
    renderer.set_visible("Site Titlebar/Bar/Projects Button/Nav Menu", false);
    EXPECT_EQ(count(renderer.render_component("Site Titlebar"), "ul-nav-menu ul-hidden"), 1u);
    EXPECT_EQ(node("Site Titlebar/Bar/Projects Button/Nav Menu"), nullptr);
}

TEST_F(RendererTest, SetTextRemovesAndRestoresAHostNode) {
    const std::string path = "Site Content Page/Page/Sections/Body";
    renderer.set_text(path, "<p>one</p>");
    renderer.render_component("Site Content Page");
    ASSERT_NE(node(path), nullptr);
    // An empty text also hides the path in the model, and that is what takes the node out of the
    // tree.
    renderer.set_text(path, "");
    std::string html = renderer.render_component("Site Content Page");
    EXPECT_EQ(node(path), nullptr);
    EXPECT_TRUE(hidden(path));
    // A new text has to undo the hiding, or the node would stay away for the rest of the run.
    renderer.set_text(path, "<p>two & more</p>");
    html = renderer.render_component("Site Content Page");
    EXPECT_NE(html.find("<p>two & more</p>"), html.npos);  // host fragments are written as they are
}

TEST_F(RendererTest, IconForImage) {
    struct Case {
        const char* path;
        const char* icon;
    };
    // Every file named below exists in the images folder, so each empty result comes from the path's form.
    for (const Case& c :
         {Case{"/images/definitions.svg", "definitions"}, Case{"/images/missing.svg", ""}, Case{"/images/.svg", ""},
          Case{"/images/a/b.svg", ""}, Case{"/images/logo.png", ""}, Case{"/img/x.svg", ""}, Case{"/images/X.SVG", ""},
          Case{"images/x.svg", ""}, Case{"/images/x.svg", "x"}}) {
        // A name comes back for a path of the form "/images/NAME.svg", as "/images/x.svg" gives
        // "x". An empty name, a subfolder, another extension, upper case or a missing leading
        // slash gives an empty string.
        SCOPED_TRACE(c.path);
        EXPECT_EQ(renderer.icon_for_image(c.path), c.icon);
    }
}

TEST_F(RendererTest, StylesheetBeforeAnyPageHoldsChromeVariantsThenThemes) {
    renderer.render_chrome(json::object());
    const std::string css = renderer.stylesheet();
    // Searching backwards from position 0 can match at the very start alone, so this tests how the
    // stylesheet begins.
    EXPECT_EQ(css.rfind("/* Universal Lumora", 0), 0u);
    // A class stands in a selector list: alone, or with the other classes of its look.
    auto rule_of = [&css](const std::string& cls) { return std::min(css.find(cls + " {"), css.find(cls + ", .")); };
    // The smaller of the two positions works when one form is absent, because npos is the largest
    // value of its type. The result is npos when both are.
    for (const char* cls : {".ul-site-footer", ".ul-site-separator", ".ul-site-settings-menu", ".ul-site-titlebar"})
        EXPECT_NE(rule_of(cls), css.npos) << cls;
    const std::size_t media = css.find("@media (max-width: 960px)");
    ASSERT_NE(media, css.npos);
    // The order matters in CSS: a media query adds no weight to a rule, so with equal selectors
    // the later rule wins and the variants must follow the base rules.
    EXPECT_LT(rule_of(".ul-site-titlebar"), media);
    EXPECT_LT(media, css.find(":root {"));
    // The default variables come before the blocks for single themes.
    EXPECT_LT(css.find(":root {"), css.find(":root[data-theme="));
}

TEST_F(RendererTest, SettingsMenuNeverOffersTheProvenanceTheme) {
    renderer.render_chrome(json::object());
    EXPECT_EQ(renderer.settings_menu().find("UlProvenance"), std::string::npos);
    EXPECT_NE(renderer.settings_menu().find("Themes/Dark (Fixture)"), std::string::npos);
    EXPECT_NE(renderer.settings_menu().find("Themes/Light (Fixture)"), std::string::npos);
    // The model is checked as well as the HTML, since a button could be registered there without
    // showing up in the text.
    EXPECT_EQ(renderer.model()->theme_buttons().count("Site Settings Menu/Appearance Settings/Themes/" +
                                                      std::string(Lumora::provenance_theme_key)),
              0u);
}

}  // namespace
