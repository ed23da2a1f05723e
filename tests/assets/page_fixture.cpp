// Test tool: writes pages made from the shipped page components, the way the site build lays them out
// (provenance theme, responsive variants, theme variables), for the headless-browser test.
//
//   assets_page_fixture OUTPUT_DIR
//
// Writes the home page index.html, a content page about.html, a family page family.html, the project page proj.html, proj/versions.html, the docs index
// proj/docs/index.html, the doc page proj/docs/1.0/guide.html, the same page as the sidebar's type page (it names
// the page script twice) and css/ul.css; the test adds the runtime files.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "lumora/core/render_node.h"
#include "lumora/core/vapp.h"
#include "lumora/static_web/static_web_emitter.h"
#include "lumora/static_web/variant_css.h"
#include "site/pages/site_page_renderer.h"

namespace {

namespace fs = std::filesystem;
const fs::path ASSETS = fs::path(QUILLMARK_SOURCE_DIR) / "assets";
// The two documentation components have the same layer paths below their names, so main fills both
// in one loop by putting DOC or INDEX in front of a shared tail such as SIDEBAR.
const std::string DOC = "Site Doc Page";
const std::string INDEX = "Site Docs Index Page";
const std::string SIDEBAR = "/Body/Doc Sidebar";
const std::string TYPE_PAGE = "proj/docs/1.0/DocumentationGeneratorConfigurationBuilder.html";

// A Markdown block as a layout would give it, with the parts that must never run.
const char* const MARKDOWN =
    "## Fixture block\n\nText with `code` and a [link](guide.html).\n\n"
    "<script>window.__ulInjected = 1;</script>\n\n"
    "<img src=\"missing.png\" onerror=\"window.__ulInjected = 2\">\n\n"
    "<!-- a comment --> and a backslash <\\ sequence.\n";

// Long names and a wide code line, so that the page must wrap or scroll inside its column.
const char* const CONTENT =
    "<h1>Guide</h1>\n<p>Every page of a version sits between the two halves of one rendering.</p>\n"
    "<pre><code>auto result = engine.generate_documentation_for_every_header(configuration, "
    "std::make_shared&lt;VeryLongTemplateArgumentName&gt;());</code></pre>\n"
    "<table><tr><th>Option</th><th>Meaning</th><th>Default</th><th>Since</th></tr>"
    "<tr><td>extremely_long_option_name_without_breaks</td><td>what it "
    "does</td><td>none</td><td>1.0</td></tr></table>\n"
    "<p>A_name_that_has_no_break_opportunity_anywhere_inside_it_at_all_and_goes_on.</p>\n";

// Renders components from one shared model and gathers their variant rules until main adds them to
// the stylesheet. What a component shows is set on app before the call: texts, lists and
// visibility outlive a change of root, so a value set for one component is still there for the
// next render.
struct Page {
    Lumora::VApp& app;
    // Borrowed from the renderer in main, like app; the renderer is declared before the Page there
    // and so outlives it.
    Lumora::StaticWebEmitter* emitter = nullptr;
    std::string variants;

    // The component's HTML; its variants at the two narrower widths and with its drawer open.
    std::string render(const std::string& component, const std::string& drawer = "") {
        // The base tree and its HTML are taken before the width or the drawer changes. The
        // variants are worked out against this base, and the returned markup is the base state.
        app.set_root(component);
        Lumora::RenderNode base = app.build_render_tree();
        std::string html = emitter->emit_html(base);
        // Each sample width lies inside the range of its media query: 800 is under 960, and 500 is
        // under 600. A 500 pixel window matches both queries, so the narrower rules are added last
        // to win over the wider ones at equal specificity.
        app.set_window_width(800);
        variants += Lumora::emit_variant_css(*emitter, base, app.build_render_tree(), "(max-width: 960px)", true);
        app.set_window_width(500);
        variants += Lumora::emit_variant_css(*emitter, base, app.build_render_tree(), "(max-width: 600px)", true);
        // Back to the wide layout, for the drawer variant here and for whatever is rendered next.
        app.set_window_width(1200);
        if (!drawer.empty()) {
            // The second toggle undoes the first. Without it the drawer would stay selected in the
            // shared model and show up in later renders of the same component.
            app.toggle_state(drawer, "Selected");
            variants += Lumora::emit_variant_css(*emitter, base, app.build_render_tree(), "ul-drawer-open", false);
            app.toggle_state(drawer, "Selected");
        }
        return html;
    }

    // For fragments that are pasted into another component as text. It adds no variant rules and
    // draws at whatever width the model has at the time.
    std::string row(const std::string& component) {
        app.set_root(component);
        return emitter->emit_html(app.build_render_tree());
    }
};

Lumora::ListEntry entry(const std::string& id, std::map<std::string, std::string> fields) {
    return {id, std::move(fields)};
}

// Makes the missing parent folders first, so proj/docs/1.0/guide.html can be written into an empty
// output folder. A folder that cannot be made is reported by an exception, while a file that
// cannot be opened gives false.
bool write(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out << text;
    return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: assets_page_fixture OUTPUT_DIR\n";
        return 2;
    }
    const fs::path out = argv[1];
    // The site build's own set-up: model, themes, provenance colours and the initially hidden paths.
    Quillmark::SitePageRenderer renderer;
    if (!renderer.init((ASSETS / "lumora").string(), (ASSETS / "templates/site/pages").string(),
                       (ASSETS / "templates/site/framework/images").string(), out.string(),
                       "Dark (viravurododazede)")) {
        std::cerr << "assets_page_fixture: the shipped styles or themes did not load\n";
        return 1;
    }
    // The name the renderer reports after init; it goes into the data-theme attribute of each
    // page's html element.
    const std::string default_theme = renderer.selected_theme();
    Page page{*renderer.model(), renderer.html_emitter(), {}};
    Lumora::StaticWebEmitter& emitter = *renderer.html_emitter();
    Lumora::VApp& app = page.app;

    // Chrome: footer, settings menu, titlebar with a page tab and both menus.
    app.set_list("footerLinks", {entry("link0", {{"label", "Privacy"}, {"href", "/privacy.html"}})});
    app.set_text_override("Site Footer/Links Row/Copyright", "© 2026 Fixture");
    // Fragments are rendered before the pages that hold them, because they are handed over as
    // finished HTML. This one footer is set into each page component below.
    std::string footer = page.row("Site Footer");
    // Both tabs are selected before the menu is rendered, so its markup shows the theme settings
    // opened. They are not toggled back, as the menu is rendered just this once.
    app.toggle_state("Site Settings Menu/Sidebar/Appearance Tab", "Selected");
    app.toggle_state("Site Settings Menu/Appearance Settings/Appearance Tabs/Theme Tab", "Selected");
    std::string settings = page.render("Site Settings Menu");
    app.set_list("projectCards", {entry("card0", {{"href", "/proj.html"}, {"title", "Proj"}})});
    app.set_list("socialCards", {entry("card0", {{"href", "https://example.invalid/"},
                                                 {"title", "Chat"},
                                                 {"external_icon", "/images/external-link.svg"}})});
    app.set_list(
        "pageTab",
        {entry("tab", {{"label", "Proj"}, {"icon", "projects"}, {"href", "/proj.html"}, {"close_href", "/"}})});
    app.set_visible("Site Titlebar/Bar/Brand Tab/Brand Logo", false);
    app.set_text_override("Site Titlebar/Bar/Brand Tab/Brand Text", "Fixture Site");
    // The titlebar goes through render because it needs rules for the narrower widths; the
    // separator needs none and is a plain row. The joined string is put at the top of each page's
    // body.
    std::string titlebar = page.render("Site Titlebar") + page.row("Site Separator");

    // Sidebar rows: two topics, one header with a long type name, one group.
    std::string topics;
    // One component serves as the mould for both rows: each pass overwrites the label, link and
    // section list, and the HTML is appended before the next pass replaces them. The second row
    // links to intro.html and lists intro.html#usage beneath it.
    for (const auto& [label, href] : std::vector<std::pair<std::string, std::string>>{
             {"Guide", "guide.html"}, {"An introduction with a rather long title", "intro.html"}}) {
        app.set_text_override("Site Doc Topic/Topic Row/Row Label", label);
        app.set_href_override("Site Doc Topic/Topic Row", href);
        app.set_list("topicSections", {entry(href + "#usage", {{"label", "Usage"}, {"href", href + "#usage"}})});
        topics += page.row("Site Doc Topic");
    }
    // The finished rows become the text of the surrounding block, which is then rendered itself.
    // Rendering it before this line would leave the rows out.
    app.set_text_override("Site Doc Topics/Rows", topics);
    std::string topics_html = page.row("Site Doc Topics");
    // The header rows come from the renderer's own function, which takes JSON, so the fixture
    // describes one header with one class instead of setting layer texts by hand.
    std::string api_html = renderer.render_api_headers(
        nlohmann::json::parse(R"([{"name": "engine/documentation_generator_configuration.h", "href": "engine_h.html",
                         "types": [{"name": "DocumentationGeneratorConfigurationBuilder",
                                    "href": "DocumentationGeneratorConfigurationBuilder.html", "kind": "class"}]}])"),
        nlohmann::json::array(), "");
    app.set_text_override("Site API Group/Switcher Header/Header Label", "Core");
    // The group receives the header rows before its own HTML is added to the same string. The
    // result holds the header twice, once on its own and once inside the group "Core".
    app.set_text_override("Site API Group/Switcher Options/Tray/Blocks", api_html);
    api_html += page.row("Site API Group");

    // The doc page, with a Markdown block in its content, and the docs index with one block per version.
    Lumora::RenderNode markdown;
    // This node is built by hand and emitted directly, without a component or a place in the
    // model's tree, so the fields the emitter should use are set here.
    markdown.kind = Lumora::NodeKind::Markdown;
    markdown.name = "Fixture Markdown";
    markdown.path = "Fixture Markdown";
    markdown.text = MARKDOWN;
    markdown.props.text_color = "#010203";  // the provenance foreground, as a themed layout gives it
    markdown.props.code_background = "#070809";
    app.set_list("familyMembers", {});
    // The labels "1.0" and "0.9" return as data-version values in the blocks of the index page
    // below; keep the two in step.
    app.set_list("versionOptions", {entry("1.0", {{"label", "1.0"}}), entry("0.9", {{"label", "0.9 (archived)"}})});
    std::map<std::string, std::string> pages;
    for (const std::string& component : {DOC, INDEX}) {
        // For the doc page this gives "Site Doc Page/Body/Doc Column/Page/Sections". Both passes
        // write the same tails under their own component, so neither overwrites the other's texts.
        const std::string sections = component + "/Body/Doc Column/Page/Sections";
        const bool index = component == INDEX;
        std::string topic_blocks = topics_html, api_blocks = api_html;
        // The index holds the sidebar blocks of both versions, each in a wrapper that names its
        // version, and the one for 0.9 starts hidden. The doc page belongs to one version and
        // takes the blocks without a wrapper.
        if (index) {
            topic_blocks = "<div class=\"version_topics\" data-version=\"1.0\">\n" + topics_html + "</div>\n" +
                           "<div class=\"version_topics\" data-version=\"0.9\" hidden>\n<p>Topics of 0.9</p></div>\n";
            api_blocks = "<div class=\"version_api\" data-version=\"1.0\">\n" + api_html + "</div>\n" +
                         "<div class=\"version_api\" data-version=\"0.9\" hidden>\n<p>API of 0.9</p></div>\n";
        }
        app.set_visible(component + SIDEBAR + "/Switcher", false);
        app.set_text_override(component + SIDEBAR + "/Topics Switcher/Switcher Options/Tray/Blocks", topic_blocks);
        app.set_text_override(component + SIDEBAR + "/API Switcher/Switcher Options/Tray/Blocks", api_blocks);
        app.set_visible(sections + "/Archived Banner", false);
        // The index shows the prompt in place of the content and the doc page does the reverse, so
        // exactly one of the two is visible on either page.
        app.set_visible(sections + "/Select Prompt", index);
        app.set_visible(sections + "/Content", !index);
        app.set_text_override(sections + "/Content", CONTENT + emitter.emit_html(markdown));
        app.set_text_override(component + "/Body/Doc Column/Footer", footer);
        // The drawer button is passed here because these two pages have a sidebar drawer; the
        // other calls leave it out and get just the two width variants.
        pages[index ? "proj/docs/index.html" : "proj/docs/1.0/guide.html"] =
            page.render(component, component + "/Docs Bar/Drawer Button");
    }
    // The page of the sidebar's type row, written as a template that names the page script twice.
    pages[TYPE_PAGE] = pages["proj/docs/1.0/guide.html"];

    // The project page: every sidebar block filled, a README-like body.
    const std::string C = "Site Project Page/Page/Sidebar";
    // These three sidebar blocks get no content in this fixture, so they are hidden rather than
    // left as empty boxes.
    app.set_visible(C + "/Switcher", false);
    app.set_visible(C + "/Top", false);
    app.set_visible(C + "/Bottom", false);
    app.set_list("downloads", {entry("download0", {{"href", "/downloads/proj-1.0-x86_64-linux.tar.gz"},
                                                   {"title", "Download Proj 1.0"},
                                                   {"platform", "Linux x86_64"},
                                                   {"size", "1.2 MB"}})});
    app.set_list("repoRows", {entry("repo", {{"href", "https://example.invalid/fixture/proj"},
                                             {"platform", "Git"},
                                             {"path", "fixture/proj-with-a-long-repository-name"},
                                             {"external_icon", "/images/external-link.svg"}})});
    app.set_list("projectTabs", {entry("tab-docs", {{"href", "/proj/docs/index.html"},
                                                    {"icon", "versions"},
                                                    {"label", "Documentation"},
                                                    {"subtext", "Guides and API"}})});
    app.set_list("facts", {entry("fact0", {{"label", "Latest:"}, {"value", "1.0.0"}, {"note", "(2026-12-01)"}}),
                           entry("fact1", {{"label", "License:"}, {"value", "MIT"}, {"href", "/proj/license.html"}})});
    app.set_list("requireCards", {entry("require0", {{"href", "https://example.invalid/"},
                                                     {"title", "A C++20 compiler"},
                                                     {"external_icon", "/images/external-link.svg"}})});
    app.set_text_override("Site Project Page/Page/Sections/Body", CONTENT);
    app.set_text_override("Site Project Page/Footer", footer);
    pages["proj.html"] = page.render("Site Project Page");

    // The versions page with two cards.
    std::string cards;
    // The card component is filled and rendered once per version, and its HTML is collected for
    // the page below. For "0.9" the docs link becomes /proj/docs/#0.9 and the download title
    // "Download Proj 0.9.0".
    for (const auto& [label, status] :
         std::vector<std::pair<std::string, std::string>>{{"1.0", "Latest"}, {"0.9", "Archived"}}) {
        app.set_text_override("Site Version Card/Card Head/Version Label", label);
        app.set_text_override("Site Version Card/Card Head/Status Badge/Status Label", status);
        app.set_text_override("Site Version Card/Release Line", label + ".0, released 2026-12-01");
        app.set_href_override("Site Version Card/Card Links/Docs Link", "/proj/docs/#" + label);
        app.set_href_override("Site Version Card/Card Links/Source Link", "https://example.invalid/src/tag/" + label);
        app.set_list("versionDownloads", {entry("download0", {{"href", "/downloads/proj.tar.gz"},
                                                              {"title", "Download Proj " + label + ".0"},
                                                              {"platform", "Linux x86_64"},
                                                              {"size", "1.2 MB"}})});
        cards += page.row("Site Version Card");
    }
    app.set_href_override("Site Versions Page/Page/Sections/Breadcrumb/Project Crumb", "/proj.html");
    // With this crumb hidden the breadcrumb keeps the link to the project page that was set above.
    app.set_visible("Site Versions Page/Page/Sections/Breadcrumb/Docs Crumb", false);
    app.set_text_override("Site Versions Page/Page/Sections/Version Cards", cards);
    app.set_text_override("Site Versions Page/Footer", footer);
    pages["proj/versions.html"] = page.render("Site Versions Page");

    // A content page with a sidebar, and a family page with three members.
    app.set_text_override("Site Content Page/Page/Sidebar", "<nav><a href=\"#a\">Section A</a></nav>");
    app.set_text_override("Site Content Page/Page/Sections/Body", CONTENT);
    app.set_text_override("Site Content Page/Footer", footer);
    pages["about.html"] = page.render("Site Content Page");
    const std::string head = "Site Family Page/Page/Sections/Family Section/Family Panel/Section Head";
    app.set_visible(head + "/Family Logo", false);
    app.set_text_override(head + "/Family Title", "The Fixture Family");
    // Three members make two pairs. The second has no right_ fields, which covers a row with an
    // empty right half.
    app.set_list("familyPairs", {entry("pair0", {{"left_href", "/a.html"},
                                                 {"left_title", "Member A"},
                                                 {"right_href", "/b.html"},
                                                 {"right_title", "Member B"},
                                                 {"right_desc", "The second member of the family"}}),
                                 entry("pair1", {{"left_href", "/c.html"}, {"left_title", "Member C"}})});
    app.set_text_override("Site Family Page/Page/Sections/Body", CONTENT);
    app.set_text_override("Site Family Page/Footer", footer);
    pages["family.html"] = page.render("Site Family Page");

    // The home page: a description and both card sections, three projects so that one pair is half full.
    std::vector<std::map<std::string, std::string>> projects = {
        {{"href", "/proj.html"}, {"title", "Proj"}, {"desc", "A library with a description long enough to wrap"}},
        {{"href", "/other.html"}, {"title", "Other"}},
        {{"href", "/third.html"}, {"title", "Third"}, {"desc", "Short"}}};
    std::vector<Lumora::ListEntry> pairs;
    // Takes the projects two at a time. With three, i = 0 pairs projects 0 and 1, i = 1 takes
    // project 2 alone because index 3 is past the end, and i = 2 stops the loop.
    for (std::size_t i = 0; 2 * i < projects.size(); ++i) {
        Lumora::ListEntry pair{"pair" + std::to_string(i), {}};
        // The side becomes a prefix of the field name, so "title" turns into "left_title" or
        // "right_title", the same naming as in familyPairs.
        for (const auto& [k, v] : projects[2 * i]) pair.fields["left_" + k] = v;
        if (2 * i + 1 < projects.size())
            for (const auto& [k, v] : projects[2 * i + 1]) pair.fields["right_" + k] = v;
        pairs.push_back(pair);
    }
    app.set_list("projectPairs", pairs);
    app.set_list("socialPairs", {entry("pair0", {{"left_href", "https://example.invalid/"},
                                                 {"left_title", "Chat"},
                                                 {"left_external_icon", "/images/external-link.svg"}})});
    // The two card sections are components of their own. They go through render, so their
    // narrow-width rules are gathered too, and their HTML is then set into the home page.
    std::string sections = "<section><h2>About</h2><p>Fixture site.</p></section>\n" +
                           page.render("Site Home Sections/Projects Section") +
                           page.render("Site Home Sections/Socials Section");
    app.set_text_override("Site Home Page/Column/Sections", sections);
    app.set_text_override("Site Home Page/Column/Footer", footer);
    pages["index.html"] = page.render("Site Home Page");

    // This must follow the last render and come before the stylesheet is read; otherwise
    // css/ul.css would lack the rules of some pages.
    renderer.append_variant_css(page.variants);
    std::string css = renderer.stylesheet();
    if (!write(out / "css/ul.css", css)) {
        std::cerr << "assets_page_fixture: cannot write into " << out << "\n";
        return 1;
    }
    for (const auto& [file, body] : pages) {
        // Each page gets the same frame around its own body. ul_site.css is linked after ul.css,
        // so it wins at equal specificity. The theme list is a JSON script element, which the
        // browser keeps as data and does not run. The test driver comes last, when the elements
        // before it have been parsed.
        std::string html = "<!doctype html>\n<html lang=\"en\" data-theme=\"" + default_theme +
                           "\">\n<head>\n<meta charset=\"utf-8\">\n"
                           "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
                           "<title>Fixture</title>\n<link rel=\"stylesheet\" href=\"/css/ul.css\">\n"
                           "<link rel=\"stylesheet\" href=\"/css/ul_site.css\">\n"
                           "<script src=\"/scripts/ul_shell.js\"></script>\n</head>\n<body>\n"
                           "<script type=\"application/json\" id=\"ul-themes\">" +
                           renderer.themes_json() + "</script>\n" + titlebar + body + settings +
                           (file == TYPE_PAGE ? "<script src=\"/scripts/ul_shell.js\"></script>\n" : "") +
                           "<script src=\"/scripts/test_driver.js\"></script>\n</body>\n</html>\n";
        // Stops at the first page that fails; the stylesheet and the pages written before it stay
        // in the folder.
        if (!write(out / file, html)) {
            std::cerr << "assets_page_fixture: cannot write " << (out / file) << "\n";
            return 1;
        }
    }
    return 0;
}
