// The shipped framework look and page components: they compile cleanly, carry every layer path the site's
// page renderer and browser script rely on, theme every colour, and their themes read well.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "lumora/core/render_node.h"
#include "lumora/core/vapp.h"
#include "lumora/static_web/static_web_emitter.h"
#include "lumora/static_web/theme_css.h"
#include "lumora/static_web/variant_css.h"
#include "strata/attribute.h"
#include "strata/layer.h"
#include "strata/log.h"
#include "tests/support/test_support.h"

namespace {

namespace fs = std::filesystem;
using Lumora::NodeKind;
using testsupport::read_file;

// The source tree's assets. The last test also reads the staged copy, which has a root of its own.
const fs::path ASSETS = fs::path(QUILLMARK_SOURCE_DIR) / "assets";
const fs::path FRAMEWORK = ASSETS / "lumora";
const fs::path PAGES = ASSETS / "templates/site/pages";
const std::string DEFAULT_THEME = "Dark (viravurododazede)";

// One model loaded the way the site build loads it, with every layout diagnostic kept.
struct Loaded {
    Lumora::VApp app;
    std::vector<std::string> diagnostics;
    bool ok = false;

    // The log hook is replaced just for the load and then put back, since it captures this object
    // and would otherwise go on collecting messages from later work. A failed load does not throw
    // here: it is left in ok and diagnostics for the tests to check.
    Loaded() {
        Strata::LogHook previous =
            Strata::set_strata_log_hook([this](const std::string& message) { diagnostics.push_back(message); });
        app.set_app_state("Web", true);
        ok =
            app.load((FRAMEWORK / "themes").string(), (FRAMEWORK / "styles").string(), DEFAULT_THEME, {PAGES.string()});
        Strata::set_strata_log_hook(previous);
    }
};

// Built on first use and shared by the tests, so the components are loaded once. Changes to the
// root, the lists and the states carry over from one test to the next, which is why a test that
// toggles a state toggles it back. The object is never deleted, so no destructor runs at exit.
Loaded& loaded() {
    static Loaded* model = new Loaded();
    return *model;
}

// Gives "" for a null layer as well as for an attribute without a text value. A lookup can
// therefore be passed straight in, and a missing layer fails the comparison instead of crashing
// the test.
std::string text_of(const Strata::SLayer* layer, const char* attribute) {
    if (!layer) return "";
    auto value = Strata::string_value(layer->find_attribute(attribute), {});
    return value ? *value : "";
}

TEST(PageAssets, CompileWithoutDiagnosticsAndSelectTheDefaultTheme) {
    Loaded& model = loaded();
    ASSERT_TRUE(model.ok);
    // The streamed message is evaluated just when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(model.diagnostics.empty()) << model.diagnostics.front();
    EXPECT_EQ(model.app.active_theme(), DEFAULT_THEME);
}

// Every path the page renderer writes, with the kind a path needs when it receives HTML or a list.
struct PathCase {
    std::string path;
    // A further form is "bind:<value>": the layer's Bind attribute must equal the value as
    // written, while "list:" puts "List:" in front of the name first.
    std::string need;  // "" any layer, "host", "list:<name>", "kind:<n>"
};

// The table is built by the lambda on the first call and kept for the whole run, so the returned
// reference stays valid. A layer path that is renamed in a component has to be changed here too.
const std::vector<PathCase>& required_paths() {
    static const std::vector<PathCase> cases = [] {
        // The number after "kind:" is compared with the integer value of NodeKind, so reordering
        // that enum changes what these cases ask for.
        std::vector<PathCase> c = {
            {"Site Titlebar/Bar/Projects Button", "kind:2"},
            {"Site Titlebar/Bar/Projects Button/Nav Menu", ""},
            {"Site Titlebar/Bar/Socials Button", "kind:2"},
            {"Site Titlebar/Bar/Socials Button/Nav Menu", ""},
            {"Site Titlebar/Bar/Settings Button", "kind:2"},
            {"Site Titlebar/Bar/Brand Tab", ""},
            {"Site Titlebar/Bar/Brand Tab/Brand Logo", "kind:5"},
            {"Site Titlebar/Bar/Brand Tab/Brand Text", "kind:1"},
            {"Site Titlebar/Bar/Page Tabs", "list:pageTab"},
            {"Site Separator", ""},
            {"Site Footer/Links Row/Copyright", "kind:1"},
            {"Site Footer/Links Row/Footer Links", "list:footerLinks"},
            {"Site Settings Menu", ""},
            {"Site Settings Menu/Sidebar/Appearance Tab", ""},
            {"Site Settings Menu/Appearance Settings/Appearance Tabs/Theme Tab", ""},
            {"Site Settings Menu/Appearance Settings/Theme List", "bind:ThemeList"},
            {"Site Home Page/Column/Sections", "host"},
            {"Site Home Page/Column/Footer", "host"},
            {"Site Home Sections/Projects Section", ""},
            {"Site Home Sections/Projects Section/Pairs", "list:projectPairs"},
            {"Site Home Sections/Socials Section", ""},
            {"Site Home Sections/Socials Section/Pairs", "list:socialPairs"},
            {"Site Content Page/Page/Sidebar", "host"},
            {"Site Content Page/Page/Sections/Body", "host"},
            {"Site Content Page/Footer", "host"},
            {"Site Family Page/Page/Sections/Family Section/Family Panel/Section Head/Family Logo", "kind:5"},
            {"Site Family Page/Page/Sections/Family Section/Family Panel/Section Head/Family Title", "kind:1"},
            {"Site Family Page/Page/Sections/Family Section/Family Panel/Members", "list:familyPairs"},
            {"Site Family Page/Page/Sections/Body", "host"},
            {"Site Family Page/Footer", "host"},
            {"Site Project Page/Page/Sidebar/Top", "host"},
            {"Site Project Page/Page/Sidebar/Bottom", "host"},
            {"Site Project Page/Page/Sidebar/Resources", ""},
            {"Site Project Page/Page/Sidebar/Resources/Downloads", "list:downloads"},
            {"Site Project Page/Page/Sidebar/Resources/Repo", "list:repoRows"},
            {"Site Project Page/Page/Sidebar/Resources/Tab Buttons", "list:projectTabs"},
            {"Site Project Page/Page/Sidebar/Facts", ""},
            {"Site Project Page/Page/Sidebar/Facts/Fact Rows", "list:facts"},
            {"Site Project Page/Page/Sidebar/Requires", ""},
            {"Site Project Page/Page/Sidebar/Requires/Require Cards", "list:requireCards"},
            {"Site Project Page/Page/Sidebar/Switcher/Switcher Options", ""},
            {"Site Project Page/Page/Sections/Body", "host"},
            {"Site Project Page/Footer", "host"},
            {"Site Doc Topics/Rows", "host"},
            {"Site Doc Topic", ""},
            {"Site Doc Topic/Topic Row", "kind:10"},
            {"Site Doc Topic/Topic Row/Row Label", "kind:1"},
            {"Site Doc Topic/Topic Sections", "list:topicSections"},
            {"Site Home Page/Column/Home Title", "kind:1"},
            {"Site API Group/Switcher Header/Header Label", "kind:1"},
            {"Site API Group/Switcher Options", ""},
            {"Site API Group/Switcher Options/Tray/Blocks", "host"},
            {"Site Versions Page/Page/Sections/Breadcrumb/Project Crumb", "kind:10"},
            {"Site Versions Page/Page/Sections/Breadcrumb/Docs Crumb", ""},
            {"Site Versions Page/Page/Sections/Version Cards", "host"},
            {"Site Versions Page/Footer", "host"},
            {"Site Version Card/Card Head/Version Label", "kind:1"},
            {"Site Version Card/Card Head/Status Badge/Status Label", "kind:1"},
            {"Site Version Card/Release Line", "kind:1"},
            {"Site Version Card/Card Links/Docs Link", "kind:10"},
            {"Site Version Card/Card Links/Source Link", "kind:10"},
            {"Site Version Card/Downloads", "list:versionDownloads"},
        };
        // Both documentation components carry the same relative paths.
        for (std::string doc : {"Site Doc Page", "Site Docs Index Page"}) {
            // These prefixes are rebuilt for each of the two components, so one relative list
            // yields paths such as "Site Docs Index Page/Body/Doc Sidebar/Switcher" as well as
            // those of the doc page. A path that just one of them has does not belong in this
            // list.
            std::string sidebar = doc + "/Body/Doc Sidebar";
            std::string sections = doc + "/Body/Doc Column/Page/Sections";
            std::string family = sidebar + "/Switcher/Switcher Header/Current";
            std::vector<PathCase> more = {
                {doc + "/Docs Bar/Drawer Button", "kind:2"},
                {doc + "/Docs Bar/Crumbs/Parent Crumb", ""},
                {doc + "/Docs Bar/Crumbs/Crumb Sep", ""},
                {sidebar + "/Switcher", ""},
                {sidebar + "/Switcher/Switcher Options", ""},
                {family + "/Current Logo", "kind:5"},
                {family + "/Current Texts/Current Title", "kind:1"},
                {family + "/Current Texts/Current Tagline", "kind:1"},
                {sidebar + "/Switcher/Switcher Options/Members", "list:familyMembers"},
                {sidebar + "/Version Switcher/Switcher Options", ""},
                {sidebar + "/Version Switcher/Switcher Options/Version Options", "list:versionOptions"},
                {sidebar + "/Topics Switcher", ""},
                {sidebar + "/Topics Switcher/Switcher Options", ""},
                {sidebar + "/Topics Switcher/Switcher Options/Tray/Blocks", "host"},
                {sidebar + "/API Switcher", ""},
                {sidebar + "/API Switcher/Switcher Options", ""},
                {sidebar + "/API Switcher/Switcher Options/Tray/Blocks", "host"},
                {sections + "/Archived Banner", ""},
                {sections + "/Archived Banner/Banner Text", "kind:1"},
                {sections + "/Archived Banner/Banner Link", "kind:10"},
                {sections + "/Archived Banner/Banner Link/Link Label", "kind:1"},
                {sections + "/Content", "host"},
                {sections + "/Select Prompt", ""},
                {doc + "/Body/Doc Column/Footer", "host"},
            };
            c.insert(c.end(), more.begin(), more.end());
        }
        // The project page has the same switcher inside its own sidebar, under a different prefix,
        // so its paths are added separately.
        std::string project = "Site Project Page/Page/Sidebar/Switcher/Switcher Header/Current";
        c.push_back({project + "/Current Logo", "kind:5"});
        c.push_back({project + "/Current Texts/Current Title", "kind:1"});
        c.push_back({project + "/Current Texts/Current Tagline", "kind:1"});
        c.push_back({"Site Project Page/Page/Sidebar/Switcher/Switcher Options/Members", "list:familyMembers"});
        return c;
    }();
    return cases;
}

// Looks up each path of the table in the loaded model and then checks the layer against the form
// of its need. An empty need matches none of the branches, so for such a path its existence is
// enough.
TEST(PageAssets, EveryRendererPathExistsWithTheKindItNeeds) {
    Loaded& model = loaded();
    ASSERT_TRUE(model.ok);
    for (const PathCase& c : required_paths()) {
        SCOPED_TRACE(c.path);
        const Strata::SLayer* layer = model.app.find_layer(c.path);
        // Ends the test at the first missing path, because the checks below work on the layer. The
        // trace above adds the path to the failure message.
        ASSERT_NE(layer, nullptr) << "missing layer path";
        if (c.need == "host") {
            EXPECT_EQ(Lumora::node_kind_of(layer), NodeKind::Host);
        } else if (c.need.rfind("list:", 0) == 0) {
            // "list:facts" loses its first five characters and is compared as "List:facts". The
            // prefixes "bind:" and "kind:" are five characters long as well.
            EXPECT_EQ(text_of(layer, "Bind"), "List:" + c.need.substr(5));
        } else if (c.need.rfind("bind:", 0) == 0) {
            EXPECT_EQ(text_of(layer, "Bind"), c.need.substr(5));
        } else if (c.need.rfind("kind:", 0) == 0) {
            EXPECT_EQ(static_cast<int>(Lumora::node_kind_of(layer)), std::stoi(c.need.substr(5)));
        }
    }
}

// Paths that the site's script finds by their last segments.
TEST(PageAssets, ScriptHooksAreButtonsWithTheirIntents) {
    Loaded& model = loaded();
    ASSERT_TRUE(model.ok);
    const Strata::SLayer* settings = model.app.find_layer("Site Titlebar/Bar/Settings Button");
    // The intent carries the name of the component to open, so renaming the settings menu means
    // changing this text along with the layer path.
    EXPECT_EQ(text_of(settings, "Intent"), "dialog:Site Settings Menu");
    EXPECT_EQ(text_of(model.app.find_layer("Site Settings Menu"), "Overlay"), "Modal");
    const Strata::SLayer* close =
        model.app.find_layer("Site Settings Menu/Appearance Settings/Appearance Tabs/Close Button");
    EXPECT_EQ(text_of(close, "Intent"), "dialog:close");
    // Covers the switchers for topics, versions and family members and the API group. Each header
    // has to be a button, and the path is streamed so that a failure tells which one is not.
    for (const char* header :
         {"Site Doc Page/Body/Doc Sidebar/Topics Switcher/Switcher Header",
          "Site Doc Page/Body/Doc Sidebar/Version Switcher/Switcher Header",
          "Site Doc Page/Body/Doc Sidebar/Switcher/Switcher Header", "Site API Group/Switcher Header"})
        EXPECT_EQ(Lumora::node_kind_of(model.app.find_layer(header)), NodeKind::Button) << header;
    const Strata::SLayer* option =
        model.app.find_layer("Site Doc Page/Body/Doc Sidebar/Version Switcher/Switcher Options/Version Options");
    // The list layer is checked first, so that a missing list is told apart from a missing or
    // wrongly typed row inside it.
    ASSERT_NE(option, nullptr);
    EXPECT_EQ(Lumora::node_kind_of(model.app.find_layer(
                  "Site Doc Page/Body/Doc Sidebar/Version Switcher/Switcher Options/Version Options/Version Option")),
              NodeKind::Button);
}

// The docs crumb leads to the docs index without the script: a version page sits one folder below it.
TEST(PageAssets, DocsCrumbLeadsToTheIndexFromEitherDocsPage) {
    Loaded& model = loaded();
    ASSERT_TRUE(model.ok);
    // From proj/docs/1.0/guide.html the link "../" leads to proj/docs/, and from
    // proj/docs/index.html "./" leads to the same folder. Swapping the two would send one of the
    // pages to the wrong place.
    EXPECT_EQ(text_of(model.app.find_layer("Site Doc Page/Docs Bar/Crumbs/Docs Crumb"), "Href"), "../");
    EXPECT_EQ(text_of(model.app.find_layer("Site Docs Index Page/Docs Bar/Crumbs/Docs Crumb"), "Href"), "./");
    // The index keeps the rest of the frame it shares with the version pages.
    EXPECT_NE(model.app.find_layer("Site Docs Index Page/Docs Bar/Crumbs/Parent Crumb"), nullptr);
    EXPECT_NE(model.app.find_layer("Site Docs Index Page/Docs Bar/Drawer Button"), nullptr);
}

// WCAG relative luminance of a #rrggbb text.
double luminance(const std::string& colour) {
    // Reads the two hex digits that start at the given index and undoes the sRGB curve. "80" is
    // 128, or 0.502 of the full range, and gives about 0.216; very dark values use the straight
    // part of the curve. The indexes 1, 3 and 5 below skip the "#".
    auto channel = [&](int at) {
        double c = std::stoi(colour.substr(at, 2), nullptr, 16) / 255.0;
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(1) + 0.7152 * channel(3) + 0.0722 * channel(5);
}

// The lighter colour always goes on top, so the order of the arguments does not matter and the
// result is at least 1. Black and white give 1.05 / 0.05 = 21.
double contrast(const std::string& a, const std::string& b) {
    double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

TEST(PageAssets, ThemesGiveBodyTextAAContrastOnEverySurface) {
    Loaded& model = loaded();
    ASSERT_TRUE(model.ok);
    // Checked with an assertion so that at() on the next line does not throw for a missing theme.
    ASSERT_TRUE(model.app.themes().count(DEFAULT_THEME));
    EXPECT_EQ(model.app.themes().at(DEFAULT_THEME).type, "dark");
    bool light = false;
    for (const auto& [key, theme] : model.app.themes()) {
        SCOPED_TRACE(key);
        light = light || theme.type == "light";
        std::string fg = theme.colour("Foreground");
        // Seven characters are "#" and six digits, the form luminance cuts its channels from. A
        // shorter text or an empty one must stop here, before its digits are parsed.
        ASSERT_EQ(fg.size(), 7u);
        for (const char* surface : {"Primary", "Secondary", "Tertiary"}) {
            std::string bg = theme.colour(surface);
            ASSERT_EQ(bg.size(), 7u) << surface;
            // Captions draw at 0.8 opacity, so the full colour keeps a margin above 4.5.
            EXPECT_GE(contrast(fg, bg), 7.0) << surface;
        }
        // Text also sits on the gradient, so both of its ends have to meet the limit that holds
        // for the flat surfaces.
        for (const char* end : {"Gradient.Start Color", "Gradient.End Color"})
            EXPECT_GE(contrast(fg, theme.colour(end)), 7.0) << end;
    }
    EXPECT_TRUE(light) << "no light theme";
}

// A border shows through a transparent fill (the emitter draws it as the lower background layer), so a
// bordered node without a fill would be a solid block.
void find_unfilled_borders(const Lumora::RenderNode& node, std::vector<std::string>& found) {
    // A node counts when it has a border width and a border colour but no fill colour. Its path is
    // noted, and the search goes on into its children either way, so one run lists the faults of a
    // whole tree.
    if (node.props.border_thickness > 0 && !node.props.border_fill.empty() && node.props.fill.empty())
        found.push_back(node.path);
    for (const Lumora::RenderNode& child : node.children) find_unfilled_borders(child, found);
}

// Renders every component under the provenance theme, as the site build does, and reads the CSS.
std::string render_all_components(Loaded& model, std::string& html, std::vector<std::string>* unfilled = nullptr) {
    Lumora::StaticWebConfig config;
    config.icon_dirs = {(FRAMEWORK / "icons").string(), (ASSETS / "templates/site/framework/images").string()};
    config.asset_roots = {(ASSETS / "templates/site/framework").string()};
    // The theme is registered before any tree is built, and the map it returns goes into the
    // emitter's configuration. Through that map the stylesheet names variables such as
    // var(--strata-theme-foreground) where it would otherwise hold fixed colours.
    config.colour_map = Lumora::register_provenance_theme(model.app, "--strata-theme");
    Lumora::StaticWebEmitter emitter(std::move(config));
    // The names are listed by hand: a new component is covered by the colour, icon and border
    // tests once it is added here.
    for (const char* component :
         {"Site Titlebar", "Site Separator", "Site Footer", "Site Settings Menu", "Site Home Page",
          "Site Home Sections", "Site Content Page", "Site Family Page", "Site Project Page", "Site Doc Page",
          "Site Docs Index Page", "Site Doc Topics", "Site Doc Topic", "Site API Headers", "Site API Header",
          "Site API Types", "Site API Group", "Site Versions Page", "Site Version Card"}) {
        model.app.set_root(component);
        Lumora::RenderNode tree = model.app.build_render_tree();
        if (unfilled) find_unfilled_borders(tree, *unfilled);
        html += emitter.emit_html(tree);
    }
    // Read after the loop, when the one emitter has seen each component and holds the rules of
    // them all.
    return emitter.base_stylesheet();
}

TEST(PageAssets, EveryColourOfTheComponentsFollowsTheTheme) {
    Loaded& model = loaded();
    ASSERT_TRUE(model.ok);
    std::string html;
    std::string css = render_all_components(model, html);
    EXPECT_NE(css.find("var(--strata-theme-foreground)"), std::string::npos);
    EXPECT_NE(css.find("var(--strata-theme-primary)"), std::string::npos);
    // A literal colour in a rule would look the same in every theme; only the entries of the theme list
    // show each theme in its own colours.
    std::regex rule("\\.(ul-[a-z0-9-]+) \\{\\n([^}]*)\\}");
    // Matches a "#" with three to eight hex digits up to a word boundary, so both #fff and #ffffff
    // count as literal colours.
    std::regex literal("#[0-9a-fA-F]{3,8}\\b");
    std::smatch found;
    std::set<std::string> theme_items;
    // Each theme's entry in the settings list has a class made from the theme's key. These names
    // are collected so that the loop can pass over them.
    for (const auto& [key, theme] : model.app.themes()) theme_items.insert("ul-" + Lumora::css_class_slug(key));
    int rules = 0;
    for (auto it = std::sregex_iterator(css.begin(), css.end(), rule); it != std::sregex_iterator(); ++it) {
        ++rules;
        std::string name = (*it)[1], body = (*it)[2];
        if (name.rfind("ul-theme-", 0) == 0 || theme_items.count(name)) continue;
        EXPECT_FALSE(std::regex_search(body, found, literal)) << name << ": " << found.str();
    }
    // A lower limit on the rules seen. If the stylesheet's layout changed and the pattern matched
    // nothing, the loop above would pass without checking anything.
    EXPECT_GT(rules, 50);
    // Components carry no script of their own: behaviour comes from ul_shell.js, loaded as a file.
    EXPECT_EQ(html.find("<script"), std::string::npos);
    // Every icon the components name was found: inlined, or an empty span that its rule draws as a mask.
    std::map<std::string, std::string> body_of;
    // Maps each class to the joined text of the rules that name it. A rule for ".ul-a, .ul-b" adds
    // its body to both classes, so the mask looked for below may stand in a shared rule or in any
    // of several.
    std::regex any_rule("([^{}]+)\\{([^}]*)\\}");
    for (auto it = std::sregex_iterator(css.begin(), css.end(), any_rule); it != std::sregex_iterator(); ++it) {
        std::string selectors = (*it)[1];
        std::regex one("\\.(ul-[a-z0-9-]+)");
        for (auto s = std::sregex_iterator(selectors.begin(), selectors.end(), one); s != std::sregex_iterator(); ++s)
            body_of[(*s)[1]] += (*it)[2];
    }
    // Finds spans with one class that contains "icon" and with nothing inside. An inlined icon has
    // content and does not match, so it needs no mask.
    std::regex empty_icon("<span class=\"([a-z0-9-]*icon[a-z0-9-]*)\"></span>");
    int masked = 0;
    for (auto it = std::sregex_iterator(html.begin(), html.end(), empty_icon); it != std::sregex_iterator(); ++it) {
        ++masked;
        // A class without a rule yields an empty text here and so fails the check. The message
        // shows the span in question.
        EXPECT_NE(body_of[(*it)[1]].find("mask: url(\"data:image/svg+xml,"), std::string::npos) << (*it)[0];
    }
    // Makes sure that the pattern still finds spans to check, as the loop would pass on none.
    EXPECT_GT(masked, 10);
}

TEST(PageAssets, BorderedPartsHaveAFill) {
    Loaded& model = loaded();
    ASSERT_TRUE(model.ok);
    std::string html;
    std::vector<std::string> unfilled;
    // The HTML and the returned stylesheet are not needed here; the call is made for the paths it
    // collects on the way.
    render_all_components(model, html, &unfilled);
    EXPECT_TRUE(unfilled.empty()) << unfilled.front();
}

// The state variants select a node and its subtree; the entries listed inside (an open menu's links, a
// selected topic's sections) must keep their own look, or every entry would read as the current one.
TEST(PageAssets, SelectingANodeLeavesTheEntriesListedInsideItAlone) {
    Loaded& model = loaded();
    ASSERT_TRUE(model.ok);
    Lumora::VApp& app = model.app;
    // A default configuration is enough, because this emitter just turns single nodes into
    // declarations that are compared with each other.
    Lumora::StaticWebEmitter emitter(Lumora::StaticWebConfig{});
    // One entry in each list gives the menus and the topic something to contain. The lists are set
    // before the trees are built, since the entries become nodes at that point.
    app.set_list("projectCards", {{"card0", {{"href", "/a.html"}, {"title", "A"}}}});
    app.set_list("socialCards", {{"card0", {{"href", "/b"}, {"title", "B"}}}});
    app.set_list("topicSections", {{"t.html#x", {{"label", "X"}, {"href", "t.html#x"}}}});
    struct Case {
        std::string component, selected, list;
    };
    for (const Case& c : std::vector<Case>{
             {"Site Titlebar", "Site Titlebar/Bar/Projects Button", "Site Titlebar/Bar/Projects Button/Nav Menu"},
             {"Site Titlebar", "Site Titlebar/Bar/Socials Button", "Site Titlebar/Bar/Socials Button/Nav Menu"},
             {"Site Doc Topic", "Site Doc Topic", "Site Doc Topic/Topic Sections"}}) {
        SCOPED_TRACE(c.selected);
        app.set_root(c.component);
        // Two trees of the same component are taken, one before and one after the node is
        // selected. The second toggle puts the shared model back for the next case and the tests
        // that follow.
        Lumora::RenderNode base = app.build_render_tree();
        app.toggle_state(c.selected, "Selected");
        Lumora::RenderNode variant = app.build_render_tree();
        app.toggle_state(c.selected, "Selected");
        // The maps point into the two trees, so base and variant have to stay alive and unchanged
        // while they are used.
        std::map<std::string, const Lumora::RenderNode*> before, after;
        Lumora::index_nodes_by_path(base, before);
        Lumora::index_nodes_by_path(variant, after);
        int entries = 0;
        for (const auto& [path, node] : before) {
            // The added slash keeps the list layer itself out of the comparison: it may change
            // with the selection, while the nodes beneath it may not.
            if (path.rfind(c.list + "/", 0) != 0) continue;
            ++entries;
            // The selected state must not drop an entry. This also guards the at() on the next
            // line.
            ASSERT_TRUE(after.count(path)) << path;
            EXPECT_EQ(emitter.node_declarations(*node), emitter.node_declarations(*after.at(path))) << path;
        }
        // Without entries the loop would compare nothing, for example if the list's path or its
        // name in the model had changed.
        EXPECT_GT(entries, 0);
    }
}

TEST(PageAssets, IconsAreSingleColourFilledShapes) {
    int count = 0;
    for (const auto& entry : fs::directory_iterator(FRAMEWORK / "icons")) {
        SCOPED_TRACE(entry.path().filename().string());
        std::string svg = read_file(entry.path());
        ++count;
        // Looks for the word anywhere in the file, so attributes such as stroke-width are refused
        // along with stroke itself.
        EXPECT_EQ(svg.find("stroke"), std::string::npos) << "strokes are not recoloured";
        std::set<std::string> fills;
        std::regex fill("fill=\"([^\"]*)\"");
        for (auto it = std::sregex_iterator(svg.begin(), svg.end(), fill); it != std::sregex_iterator(); ++it)
            fills.insert((*it)[1]);
        // The sets must be equal, so an icon needs at least one fill attribute and may have no
        // value other than #000. Even fill="none" fails, and so does an icon that leaves the fill
        // out.
        EXPECT_EQ(fills, (std::set<std::string>{"#000"}));
        // A common view box keeps the icons at one scale when they are drawn in boxes of the same
        // size.
        EXPECT_NE(svg.find("viewBox=\"0 0 24 24\""), std::string::npos);
    }
    // Guards against an empty or misplaced folder, in which the loop would have nothing to check.
    EXPECT_GE(count, 10);
}

TEST(PageAssets, RuntimeFilesSitBesideTheComponents) {
    for (const char* name : {"ul_site.css", "ul_shell.js"}) {
        // Ends the test when a file is missing, so the next line reads just files that exist.
        ASSERT_TRUE(fs::is_regular_file(PAGES / name)) << name;
        EXPECT_FALSE(read_file(PAGES / name).empty()) << name;
    }
    // The page script calls marked by another name, so that its text never reads like inline page script.
    EXPECT_EQ(read_file(PAGES / "ul_shell.js").find("marked.parse("), std::string::npos);
    // The renderer links this icon from social and requirement cards.
    EXPECT_TRUE(fs::is_regular_file(ASSETS / "templates/site/framework/images/external-link.svg"));
}

// The browser libraries come from their Debian packages at build time and are never part of the sources.
TEST(PageAssets, BrowserLibrariesAreStagedButNotCommitted) {
    const fs::path vendor = fs::path(QUILLMARK_STAGED_ASSETS) / "templates/site/framework/vendor";
    // Looking for each library's name in the text shows more than that the file exists: an empty
    // file or a mixed-up copy fails.
    EXPECT_NE(read_file(vendor / "marked.min.js").find("marked"), std::string::npos);
    EXPECT_NE(read_file(vendor / "purify.min.js").find("DOMPurify"), std::string::npos);
    // The same folder must be absent from the source tree, so a copy of the libraries placed there
    // fails the test.
    EXPECT_FALSE(fs::exists(ASSETS / "templates/site/framework/vendor"));
    // The staged copy is the source tree's, so the installed layout renders the same pages.
    EXPECT_EQ(read_file(fs::path(QUILLMARK_STAGED_ASSETS) / "templates/site/pages/ul_shell.js"),
              read_file(PAGES / "ul_shell.js"));
}

}  // namespace
