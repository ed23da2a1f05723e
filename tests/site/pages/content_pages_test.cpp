// Home, content and family pages, and the project page.
#include "page_test_util.h"

namespace {

using namespace pagestest;
using Quillmark::FieldMap;
using Quillmark::HomeSection;
using Quillmark::HomeSectionKind;

// Every page test starts with rendered chrome, because some of them search a page for
// renderer.footer(). An empty footer string would be found in any page, so that check would then
// pass without proving anything.
class PageTest : public RendererTest {
protected:
    // The base SetUp has to come first, since it loads the renderer that render_chrome works on.
    // Its ASSERT_TRUE returns from the base function alone, so after a failed init the next line
    // still runs, and the test is reported as failed by the base.
    void SetUp() override {
        RendererTest::SetUp();
        renderer.render_chrome(json::parse(R"({"projects": [{"slug": "a", "name": "A"}], "copyright": "C"})"));
    }
};

TEST_F(PageTest, HomeSectionsInPageOrder) {
    // The projects section is rendered on its own first, to have the exact HTML that the page is
    // expected to hold in its place.
    const std::string projects = renderer.render_responsive("Site Home Sections/Projects Section", "home-projects");
    // The text given with a Projects section is not used, as the renderer puts in its own
    // rendering. The cast makes a kind the page does not place, so that fragment has to vanish
    // without disturbing its neighbours.
    const std::string html = renderer.render_home_page({{HomeSectionKind::Description, "<p>about</p>"},
                                                        {HomeSectionKind::Projects, "ignored"},
                                                        {static_cast<HomeSectionKind>(7), "<p>never</p>"},
                                                        {HomeSectionKind::Custom, "<p>custom</p>"}});
    // Exact equality proves three things at once: the order of the sections, that nothing is put
    // between them, and that neither "ignored" nor the fragment of kind 7 gets in.
    EXPECT_EQ(text("Site Home Page/Column/Sections"), "<p>about</p>" + projects + "<p>custom</p>");
    EXPECT_NE(html.find("<p>about</p>"), html.npos);
    EXPECT_NE(html.find(renderer.footer()), html.npos);
    EXPECT_TRUE(renderer.styled_variant_kinds().count("home"));

    // A list whose one section is empty has to act like an empty list. Each check follows its own
    // render, because node() looks at the last tree and would otherwise tell about the wrong page.
    renderer.render_home_page({{HomeSectionKind::Description, ""}});
    EXPECT_EQ(node("Site Home Page/Column/Sections"), nullptr);
    renderer.render_home_page({});
    EXPECT_EQ(node("Site Home Page/Column/Sections"), nullptr);
    EXPECT_NE(node("Site Home Page/Column/Footer"), nullptr);
}

TEST_F(PageTest, ContentPageLeavesOutEmptyFragments) {
    struct Case {
        const char* body;
        const char* sidebar;
    };
    for (const Case& c : {Case{"<p>b</p>", ""}, Case{"", "<nav>s</nav>"}, Case{"<p>b</p>", "<nav>s</nav>"}}) {
        const std::string html = renderer.render_content_page(c.body, c.sidebar);
        // The first character of the string decides what is expected: for "" it is the terminating
        // zero, so the node must be missing. The footer must be there in all three cases.
        EXPECT_EQ(node("Site Content Page/Page/Sections/Body") != nullptr, *c.body != 0) << c.body;
        EXPECT_EQ(node("Site Content Page/Page/Sidebar") != nullptr, *c.sidebar != 0) << c.sidebar;
        EXPECT_NE(node("Site Content Page/Footer"), nullptr);
    }
    // Content and policy pages share the kind, so its variants are written once.
    const std::size_t size = renderer.variant_stylesheet().size();
    // The loop above has already written the variants of this kind, so another page of the same
    // kind must leave the stylesheet at the size just measured.
    renderer.render_content_page("<p>policy</p>", "");
    EXPECT_EQ(renderer.variant_stylesheet().size(), size);
}

TEST_F(PageTest, FamilyPageMembersLogoAndTitle) {
    // Members are laid out two to a row. The plain string is passed over without using up a place,
    // so One and Two form pair0 and Three opens pair1.
    const std::string html = renderer.render_family_page(json::parse(R"({"family": [
        {"url_path": "fam/one", "label": "One", "logo": "/images/one.svg", "tagline": "First"},
        "skipped",
        {"label": "Two"},
        {"url_path": "three", "label": "Three"}]})"),
                                                         "<p>family body</p>");
    const Lumora::ListEntries& pairs = list("familyPairs");
    ASSERT_EQ(entry_ids(pairs), (std::vector<std::string>{"pair0", "pair1"}));
    // A url_path gets a leading slash and ".html", so "fam/one" becomes "/fam/one.html". A missing
    // logo or tagline leaves its key out instead of giving an empty value, which is why the right
    // side has no right_logo or right_desc.
    EXPECT_EQ(pairs[0].fields, (FieldMap{{"left_href", "/fam/one.html"}, {"left_logo", "/images/one.svg"},
                                         {"left_title", "One"}, {"left_desc", "First"}, {"right_href", "/.html"},
                                         {"right_title", "Two"}}));
    // With an odd number of members the last row has left fields and no right ones.
    EXPECT_EQ(pairs[1].fields, (FieldMap{{"left_href", "/three.html"}, {"left_title", "Three"}}));
    const std::string head = "Site Family Page/Page/Sections/Family Section/Family Panel/Section Head";
    EXPECT_EQ(node(head + "/Family Logo"), nullptr);
    ASSERT_NE(node(head + "/Family Title"), nullptr);  // an empty name keeps its node
    EXPECT_EQ(node(head + "/Family Title")->text, "");
    EXPECT_NE(html.find("<p>family body</p>"), html.npos);

    // The second page has no members, so the rows of the first one must be gone from the shared
    // model, and the empty body must take its node away.
    renderer.render_family_page(json::parse(R"({"name": "Fam", "logo": "/images/fam.png"})"), "");
    EXPECT_TRUE(list("familyPairs").empty());
    EXPECT_NE(node(head + "/Family Logo"), nullptr);
    EXPECT_EQ(node(head + "/Family Title")->text, "Fam");
    EXPECT_EQ(node("Site Family Page/Page/Sections/Body"), nullptr);
}

TEST_F(PageTest, ProjectDownloadsRepositoryAndTabs) {
    // The data gives both downloads_version and latest_label with different values, so that the
    // titles below show which one wins: 2.1.0, not 2.0. The string among the downloads is skipped
    // before numbering, which makes the Linux archive download1.
    renderer.render_project_page(json::parse(R"({"name": "Tool", "downloads_version": "2.1.0", "latest_label": "2.0",
        "downloads": [{"url": "/downloads/t.zip", "platform_icon": "windows", "platform_label": "Windows",
                       "platform": "win", "size": "1 MB"},
                      "text",
                      {"url": "/downloads/t.tar.gz", "platform_label": "Linux"}],
        "repo": {"url": "https://git.example/t", "platform": "Git", "path": "me/t"},
        "tabs": [{"slug": "defs", "href": "/defs.html", "icon": "/images/definitions.svg", "label": "Definitions"},
                 {"slug": "guide", "href": "/g.html", "icon": "/images/guide.svg", "label": "Guide", "subtext": "Read"},
                 {"slug": "plain", "href": "/p.html", "label": "Plain"}]})"),
                                 "<p>body</p>", "<p>top</p>", "");
    const Lumora::ListEntries& downloads = list("downloads");
    ASSERT_EQ(entry_ids(downloads), (std::vector<std::string>{"download0", "download1"}));
    // The platform field is filled from platform_label, not from the shorter platform value "win".
    EXPECT_EQ(downloads[0].fields, (FieldMap{{"href", "/downloads/t.zip"}, {"title", "Download Tool 2.1.0"},
                                             {"platform_icon", "windows"}, {"platform", "Windows"}, {"size", "1 MB"}}));
    // Missing values are treated in two ways: without platform_icon the key is left out, while a
    // missing size stays as an empty string.
    EXPECT_EQ(downloads[1].fields, (FieldMap{{"href", "/downloads/t.tar.gz"}, {"title", "Download Tool 2.1.0"},
                                             {"platform", "Linux"}, {"size", ""}}));
    ASSERT_EQ(entry_ids(list("repoRows")), (std::vector<std::string>{"repo"}));
    EXPECT_EQ(list("repoRows")[0].fields, (FieldMap{{"href", "https://git.example/t"}, {"platform", "Git"},
                                                    {"path", "me/t"}, {"external_icon", "/images/external-link.svg"}}));
    const Lumora::ListEntries& tabs = list("projectTabs");
    ASSERT_EQ(entry_ids(tabs), (std::vector<std::string>{"tab-defs", "tab-guide", "tab-plain"}));
    // The icon value of the input ends up in one of two fields. For definitions.svg it becomes the
    // bare name in icon, for guide.svg the unchanged path in logo, and a tab without an image gets
    // neither.
    EXPECT_EQ(tabs[0].fields, (FieldMap{{"href", "/defs.html"}, {"icon", "definitions"}, {"label", "Definitions"}}));
    EXPECT_EQ(tabs[1].fields, (FieldMap{{"href", "/g.html"}, {"logo", "/images/guide.svg"}, {"label", "Guide"},
                                        {"subtext", "Read"}}));
    EXPECT_EQ(tabs[2].fields, (FieldMap{{"href", "/p.html"}, {"label", "Plain"}}));
    const std::string sidebar = "Site Project Page/Page/Sidebar";
    for (const char* part : {"/Resources", "/Resources/Downloads", "/Resources/Repo", "/Resources/Tab Buttons", "/Top"})
        EXPECT_NE(node(sidebar + part), nullptr) << part;
    // The project has no facts or requirements and the last argument is empty, so these parts must
    // be missing altogether, not present and blank.
    for (const char* part : {"/Facts", "/Requires", "/Bottom", "/Switcher"}) EXPECT_EQ(node(sidebar + part), nullptr) << part;

    // The next project shows nothing of this one.
    renderer.render_project_page(json::parse(R"({"name": "Tool", "downloads": [{"url": "/d"}], "repo": "text"})"), "",
                                 "", "");
    // Without downloads_version and latest_label the version part is empty, but the space before
    // it stays. A repo that is a string counts as no repo.
    EXPECT_EQ(list("downloads")[0].fields.at("title"), "Download Tool ");
    EXPECT_TRUE(list("repoRows").empty());
    EXPECT_EQ(node(sidebar + "/Resources/Repo"), nullptr);
    EXPECT_EQ(node(sidebar + "/Resources/Tab Buttons"), nullptr);
    // With no downloads, repository or tabs left, the Resources node around them goes as well.
    renderer.render_project_page(json::object(), "", "", "");
    EXPECT_EQ(node(sidebar + "/Resources"), nullptr);
    EXPECT_EQ(node("Site Project Page/Page/Sections/Body"), nullptr);
}

TEST_F(PageTest, ProjectFactsAndRequirements) {
    // The empty latest_tag matters here: the stable_release preset then gives no row, and
    // numbering starts with the next fact, so License is fact0.
    json project = json::parse(R"({"latest_tag": "", "latest_date": "2024-05-01",
        "facts": [{"preset": "stable_release"}, {"label": "License", "value": "MIT"},
                  {"label": "Std", "value": "C++20", "note": "or later", "href": "/std.html"}],
        "requires": [{"url": "https://dep.example", "icon": "/images/dep.svg", "name": "Dep", "external": true},
                     {"name": "Local"}]})");
    renderer.render_project_page(project, "", "", "");
    const Lumora::ListEntries& facts = list("facts");
    ASSERT_EQ(entry_ids(facts), (std::vector<std::string>{"fact0", "fact1"}));
    // The renderer adds the punctuation: "License" becomes "License:" and the note "or later"
    // becomes "(or later)".
    EXPECT_EQ(facts[0].fields, (FieldMap{{"label", "License:"}, {"value", "MIT"}}));
    EXPECT_EQ(facts[1].fields,
              (FieldMap{{"label", "Std:"}, {"value", "C++20"}, {"note", "(or later)"}, {"href", "/std.html"}}));
    const Lumora::ListEntries& cards = list("requireCards");
    ASSERT_EQ(entry_ids(cards), (std::vector<std::string>{"require0", "require1"}));
    EXPECT_EQ(cards[0].fields, (FieldMap{{"href", "https://dep.example"}, {"logo", "/images/dep.svg"}, {"title", "Dep"},
                                         {"external_icon", "/images/external-link.svg"}}));
    // Without a url the href stays as an empty string, while the missing icon leaves the logo key
    // out.
    EXPECT_EQ(cards[1].fields, (FieldMap{{"href", ""}, {"title", "Local"}}));

    // Once the tag is set, the same preset gives the first row, with the tag as value and
    // latest_date as note, and the list grows from two rows to three.
    project["latest_tag"] = "1.4.0";
    renderer.render_project_page(project, "", "", "");
    EXPECT_EQ(list("facts")[0].fields, (FieldMap{{"label", "Latest:"}, {"value", "1.4.0"}, {"note", "(2024-05-01)"}}));
    EXPECT_EQ(list("facts").size(), 3u);
    EXPECT_NE(node("Site Project Page/Page/Sidebar/Facts"), nullptr);
    EXPECT_NE(node("Site Project Page/Page/Sidebar/Requires"), nullptr);
}

}  // namespace
