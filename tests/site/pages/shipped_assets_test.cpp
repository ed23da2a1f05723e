// The renderer on the shipped assets: framework widgets, mounts, themes and icons, and the site's page
// components. Every layer path the renderer writes must exist with the node kind it needs, and a whole
// set of pages must leave no provenance sentinel colour in the HTML or the stylesheet.
#include "lumora/core/render_node.h"
#include "page_test_util.h"
#include "strata/log.h"

namespace {

using namespace pagestest;
using Lumora::NodeKind;
using Quillmark::HomeSection;
using Quillmark::HomeSectionKind;

// The base path comes from a macro fixed at compile time, so where the assets are looked up is
// settled by the build and not by an argument or a setting of the test run.
std::string assets_dir() { return std::string(QUILLMARK_SOURCE_DIR) + "/assets"; }

// The test looks for these as plain, case-sensitive substrings, so an entry must be spelled the
// way the renderer writes colours: lower case with a leading hash. A longer form is caught as
// well, since "#01020380" contains "#010203".
const char* const SENTINELS[] = {"#010203", "#040506", "#070809", "#0a0b0c", "#0d0e0f", "#101112"};

// Fixture that loads the shipped assets afresh for each test. SetUp only records whether loading
// worked, so a test has to open with ASSERT_TRUE(ok) before it reads the renderer; otherwise a
// failed load would show up as a series of misleading errors about paths and HTML.
class ShippedAssets : public ::testing::Test {
protected:
    // Installs a log hook, runs init and puts the earlier hook back, in that order. The hook has
    // to be in place before init, or the messages of loading would be lost.
    void SetUp() override {
        // The setter hands back the hook that was active, which is kept for the end of SetUp. The
        // lambda writes into this fixture's own vector, so it must not stay installed after the
        // fixture is gone.
        Strata::LogHook previous =
            Strata::set_strata_log_hook([&](const std::string& message) { messages.push_back(message); });
        const std::string assets = assets_dir();
        // The last argument names the theme to start with; LoadWithoutDiagnostics compares
        // selected_theme() with the same string, so the two must be changed together, as must the
        // selector that WholeSiteLeavesNoSentinelColour looks for.
        ok = renderer.init(assets + "/lumora", assets + "/templates/site/pages",
                           assets + "/templates/site/framework/images", out.path().string(), "Dark (viravurododazede)");
        // From here on nothing more is added to messages: what a test finds there comes from init
        // alone, not from the pages it renders later.
        Strata::set_strata_log_hook(std::move(previous));
    }

    // Yields null when the model has no layer at the path, which is what the existence checks rely
    // on. The pointer is a plain view into the renderer's model, so it is for use within the test
    // and is not to be freed.
    const Strata::SLayer* layer(const std::string& path) const { return renderer.model()->find_layer(path); }

    Quillmark::SitePageRenderer renderer;
    testsupport::TempDir out;
    std::vector<std::string> messages;
    // Starts as false, so a SetUp that ended before init returned would count as a failed load.
    bool ok = false;
};

TEST_F(ShippedAssets, LoadWithoutDiagnostics) {
    ASSERT_TRUE(ok);
    // Comparing with an empty list, instead of asking empty(), makes a failure print the messages
    // themselves.
    EXPECT_EQ(messages, std::vector<std::string>{});
    EXPECT_EQ(renderer.selected_theme(), "Dark (viravurododazede)");
}

// The paths are sorted by what the renderer needs of them: those in paths only have to exist,
// those in hosts must also be of the Host kind, and those in lists must carry a given list
// binding. The literals cover single pages, and the loops below add the parts that several pages
// share. A path that the renderer starts to write belongs in one of the three.
TEST_F(ShippedAssets, ComponentsHoldEveryPathTheRendererWrites) {
    ASSERT_TRUE(ok);
    std::vector<std::string> paths = {
        "Site Footer/Links Row/Copyright",
        "Site Separator",
        "Site Settings Menu/Sidebar/Appearance Tab",
        "Site Settings Menu/Appearance Settings/Appearance Tabs/Theme Tab",
        "Site Titlebar/Bar/Projects Button/Nav Menu",
        "Site Titlebar/Bar/Socials Button/Nav Menu",
        "Site Titlebar/Bar/Settings Button",
        "Site Titlebar/Bar/Brand Tab/Brand Logo",
        "Site Titlebar/Bar/Brand Tab/Brand Text",
        "Site Home Page/Column/Home Title",
        "Site Home Sections/Projects Section",
        "Site Home Sections/Socials Section",
        "Site Family Page/Page/Sections/Family Section/Family Panel/Section Head/Family Logo",
        "Site Family Page/Page/Sections/Family Section/Family Panel/Section Head/Family Title",
        "Site Project Page/Page/Sidebar/Resources/Downloads",
        "Site Project Page/Page/Sidebar/Resources/Repo",
        "Site Project Page/Page/Sidebar/Resources/Tab Buttons",
        "Site Project Page/Page/Sidebar/Facts",
        "Site Project Page/Page/Sidebar/Requires",
        "Site Doc Topic/Topic Row/Row Label",
        "Site API Group/Switcher Header/Header Label",
        "Site API Group/Switcher Options",
        "Site Versions Page/Page/Sections/Breadcrumb/Project Crumb",
        "Site Versions Page/Page/Sections/Breadcrumb/Docs Crumb",
        "Site Version Card/Card Head/Version Label",
        "Site Version Card/Card Head/Status Badge/Status Label",
        "Site Version Card/Release Line",
        "Site Version Card/Card Links/Docs Link",
        "Site Version Card/Card Links/Source Link",
        "Site Version Card/Downloads",
    };
    // Layers that receive finished HTML, such as the version cards, the page bodies and the
    // footers. Existing is not enough for them, so their kind is checked too.
    std::vector<std::string> hosts = {
        "Site Home Page/Column/Sections",
        "Site Home Page/Column/Footer",
        "Site Content Page/Page/Sidebar",
        "Site Content Page/Page/Sections/Body",
        "Site Content Page/Footer",
        "Site Family Page/Page/Sections/Body",
        "Site Family Page/Footer",
        "Site Project Page/Page/Sidebar/Top",
        "Site Project Page/Page/Sidebar/Bottom",
        "Site Project Page/Page/Sections/Body",
        "Site Project Page/Footer",
        "Site Doc Topics/Rows",
        "Site API Group/Switcher Options/Tray/Blocks",
        "Site Versions Page/Page/Sections/Version Cards",
        "Site Versions Page/Footer",
    };
    // Each pair is a layer and the exact binding it must have. The part after "List:" is the name
    // under which the entries are set in the model, so a renamed list has to change in the
    // component and in the code that fills it.
    std::vector<std::pair<std::string, std::string>> lists = {
        {"Site Doc Topic/Topic Sections", "List:topicSections"},
    };
    const std::string current = "/Switcher Header/Current";
    // The loop variable is a std::string and not a const char*, because switcher + part would not
    // compile for two C strings. Three switchers with four parts each add twelve paths, the first
    // being "Site Project Page/Page/Sidebar/Switcher/Switcher Options".
    for (const std::string switcher :
         {"Site Project Page/Page/Sidebar/Switcher", "Site Doc Page/Body/Doc Sidebar/Switcher",
          "Site Docs Index Page/Body/Doc Sidebar/Switcher"})
        for (const char* part : {"/Switcher Options", "/Switcher Header/Current/Current Logo",
                                 "/Switcher Header/Current/Current Texts/Current Title",
                                 "/Switcher Header/Current/Current Texts/Current Tagline"})
            paths.push_back(switcher + part);
    // The doc page and the docs index are separate components that must keep the same inner
    // layout, so one set of suffixes is checked under both names. A layer renamed in only one of
    // them fails here with its full path.
    for (const std::string doc : {"Site Doc Page", "Site Docs Index Page"}) {
        for (const char* part :
             {"/Docs Bar/Drawer Button", "/Docs Bar/Crumbs/Parent Crumb", "/Docs Bar/Crumbs/Crumb Sep",
              "/Body/Doc Sidebar/Topics Switcher", "/Body/Doc Sidebar/API Switcher",
              "/Body/Doc Column/Page/Sections/Archived Banner/Banner Text",
              "/Body/Doc Column/Page/Sections/Archived Banner/Banner Link/Link Label",
              "/Body/Doc Column/Page/Sections/Select Prompt"})
            paths.push_back(doc + part);
        // These suffixes go to hosts and not to paths, so the trays, the content and the footer of
        // both pages get the kind check as well.
        for (const char* part : {"/Body/Doc Sidebar/Topics Switcher/Switcher Options/Tray/Blocks",
                                 "/Body/Doc Sidebar/API Switcher/Switcher Options/Tray/Blocks",
                                 "/Body/Doc Column/Page/Sections/Content", "/Body/Doc Column/Footer"})
            hosts.push_back(doc + part);
        // Only the version switcher is bound to a list; the topic and API switchers beside it have
        // a host in their tray instead.
        lists.push_back(
            {doc + "/Body/Doc Sidebar/Version Switcher/Switcher Options/Version Options", "List:versionOptions"});
    }
    // EXPECT lets the loop go on, so a single run names every missing path.
    for (const std::string& path : paths) EXPECT_NE(layer(path), nullptr) << path;
    for (const std::string& path : hosts) {
        const Strata::SLayer* host = layer(path);
        // ASSERT ends the test here, before a null pointer reaches the kind check.
        ASSERT_NE(host, nullptr) << path;
        EXPECT_EQ(Lumora::node_kind_of(host), NodeKind::Host) << path;
    }
    for (const auto& [path, bind] : lists) {
        const Strata::SLayer* bound = layer(path);
        ASSERT_NE(bound, nullptr) << path;
        // The properties are read for the state set {"Web"}, the same one the model holds between
        // renders, so the binding seen is the one that applies to a normal page.
        EXPECT_EQ(Lumora::read_render_props(bound, {"Web"}).bind, bind) << path;
    }
    // The docs link and the link of the archived banner must be of the Link kind; a layer of
    // another kind at the same path would pass the existence check above.
    EXPECT_EQ(Lumora::node_kind_of(layer("Site Version Card/Card Links/Docs Link")), NodeKind::Link);
    EXPECT_EQ(Lumora::node_kind_of(layer("Site Doc Page/Body/Doc Column/Page/Sections/Archived Banner/Banner Link")),
              NodeKind::Link);
}

// Renders the chrome and one page of each sort from data that fills the optional parts, joins all
// the HTML and then searches it together with the stylesheet. A part left out of the data would
// not be rendered, and a sentinel in it would go unseen, so a new optional part needs an entry in
// the JSON below.
TEST_F(ShippedAssets, WholeSiteLeavesNoSentinelColour) {
    ASSERT_TRUE(ok);
    const json config = json::parse(R"({
        "copyright": "(c) Me", "footer_links": [{"label": "About", "href": "/about.html"}],
        "branding": {"logo_path": "/images/projects.svg", "tab_text": "Site"},
        "projects": [{"slug": "lib", "name": "Lib", "tagline": "A library", "logo": "/images/projects.svg"}],
        "socials": [{"url": "https://social.example/me", "label": "Social", "icon": "/images/socials.svg",
                     "external": true}]})");
    // The family is a non-empty array because the switcher is left out otherwise. The first
    // version has topics, headers, loose types and a group within a group; the second is archived
    // and has topics only, which gives the doc page a different case to draw.
    const json project = json::parse(R"({"slug": "lib", "name": "Lib", "latest_label": "2.0", "latest_tag": "2.0.0",
        "latest_date": "2024-05-01", "has_topics": true, "has_api": true, "repo": {"url": "https://github.com/me/lib"},
        "family": [{"url_path": "lib", "label": "Lib"}, {"url_path": "tool", "label": "Tool"}],
        "downloads": [{"url": "/downloads/lib.zip", "platform_label": "Windows", "size": "1 MB"}],
        "tabs": [{"slug": "versions", "href": "/lib/versions.html", "icon": "/images/versions.svg", "label": "Versions"}],
        "facts": [{"preset": "stable_release"}, {"label": "License", "value": "MIT"}],
        "requires": [{"url": "https://dep.example", "name": "Dep", "external": true}],
        "versions": [
          {"label": "2.0", "tag": "2.0.0", "status": "latest", "has_topics": true, "has_api": true,
           "topics": [{"label": "Start", "href": "guide/start.html", "sections": [{"label": "S", "href": "guide/start.html#s"}]}],
           "api_headers": [{"name": "lib.h", "href": "lib_h.html", "types": [{"name": "Lib", "href": "classes/lib.html"}]}],
           "api_types": [{"name": "Loose", "href": "loose.html", "kind": "struct"}],
           "api_groups": [{"name": "Core", "headers": [{"name": "core.h", "href": "core_h.html"}],
                           "groups": [{"name": "Inner", "headers": [{"name": "inner.h", "href": "inner_h.html"}]}]}],
           "downloads": [{"url": "/downloads/lib-2.0.zip", "platform_label": "Windows", "version": "2.0"}]},
          {"label": "1.0", "tag": "1.0.0", "status": "archived", "has_topics": true,
           "topics": [{"label": "Old", "href": "old.html"}]}]})");
    // Comes first, because the settings menu and the pages below are drawn with the chrome made
    // from this config.
    renderer.render_chrome(config);
    std::string html = renderer.settings_menu();
    // The titlebar is drawn once with default values and once with a brand of its own, so both
    // forms end up in the searched HTML.
    html += renderer.render_titlebar({});
    html += renderer.render_titlebar({true, "Lib", "", "/images/projects.svg", "/lib.html", "/"});
    html += renderer.render_home_page({{HomeSectionKind::Description, "<p>Hello</p>"},
                                       {HomeSectionKind::Projects, ""},
                                       {HomeSectionKind::Socials, ""}});
    html += renderer.render_content_page("<p>body</p>", "<p>side</p>");
    html += renderer.render_family_page(project, "<p>family</p>");
    html += renderer.render_project_page(project, "<p>body</p>", "<p>top</p>", "<p>bottom</p>");
    // The page comes back in two halves, to go before and after the content. Index 1 picks the
    // archived version.
    auto [open, close] = renderer.render_doc_page(project, project["versions"][1]);
    html += open + close;
    EXPECT_NE(open.find("ul-doc-sidebar"), std::string::npos);
    EXPECT_FALSE(close.empty());  // the content host split the page
    html += renderer.render_docs_index_page(project);
    html += renderer.render_versions_page(project);
    // Read only after the last page, since rendering a new kind of page can add rules to the
    // stylesheet.
    const std::string css = renderer.stylesheet();

    // These three checks make the search below mean something: an empty stylesheet would hold no
    // sentinel either. They ask for a theme variable being defined, for the selector of the chosen
    // theme and for a variable being used.
    EXPECT_NE(css.find("--strata-theme-foreground:"), std::string::npos);
    EXPECT_NE(css.find(":root[data-theme=\"Dark (viravurododazede)\"]"), std::string::npos);
    EXPECT_NE(css.find("var(--strata-theme-"), std::string::npos);
    for (const char* sentinel : SENTINELS) {
        EXPECT_EQ(css.find(sentinel), std::string::npos) << sentinel;
        EXPECT_EQ(html.find(sentinel), std::string::npos) << sentinel;
    }
    EXPECT_EQ(html.find("UlProvenance"), std::string::npos);
    // The published list must have exactly one entry fewer than the model has themes.
    EXPECT_EQ(json::parse(renderer.themes_json()).size(), renderer.model()->themes().size() - 1);
}

// A home page must have one h1 whatever the config and the sections supply. The heading is the
// renderer's own unless a section already brings one.
TEST_F(ShippedAssets, HomePageHasOneMainHeading) {
    ASSERT_TRUE(ok);
    struct Case {
        const char* config;
        std::vector<HomeSection> sections;
        const char* heading;  // empty: none of the renderer's own
    };
    // The cases walk down the fallbacks. A home_title of "Welcome" wins over the title; an empty
    // home_title gives way to "My Site"; with neither, the heading is "Home". In the last case a
    // custom section has its own h1, so the renderer must add none although a title is set.
    for (const Case& c : {
             Case{R"({"title": "My Site", "pages": {"home_title": "Welcome"}})",
                  {{HomeSectionKind::Description, "<p>Hello</p>"}},
                  "Welcome"},
             Case{R"({"title": "My Site", "pages": {"home_title": ""}})", {}, "My Site"},
             Case{R"({})", {{HomeSectionKind::Projects, ""}}, "Home"},
             Case{R"({"title": "My Site"})", {{HomeSectionKind::Custom, "<h1 class=\"own\">Mine</h1>"}}, ""},
         }) {
        // Run again for each case, before the page, because the heading depends on the config
        // given here.
        renderer.render_chrome(json::parse(c.config));
        const std::string html = renderer.render_home_page(c.sections);
        // Starts at the ">" that closes the opening tag, so the match holds whatever attributes
        // the h1 carries: ">Welcome</h1>".
        const std::string own = std::string(">") + c.heading + "</h1>";
        // The needle has no closing bracket, so it also counts a heading with attributes such as
        // the custom section's own.
        EXPECT_EQ(count(html, "<h1"), 1u) << c.config;
        if (*c.heading) {
            EXPECT_NE(html.find(own), std::string::npos) << c.config << html;
        }
    }
}

}  // namespace
