// The versions page and its version cards.
#include "page_test_util.h"

namespace {

using namespace pagestest;
using Quillmark::FieldMap;

const std::string CARD = "Site Version Card";
const std::string CRUMBS = "Site Versions Page/Page/Sections/Breadcrumb";

// A GitHub address gets "/tree/" and the tag, any other host "/src/tag/". Where no usable address
// or no tag is given, the result is empty, which callers take to mean no link.
TEST(RepoTagUrl, HostDecidesTheForm) {
    struct Case {
        const char* project;
        const char* tag;
        const char* url;
    };
    // A trailing slash is dropped first, so "/me/lib/" does not lead to "lib//tree", and "///"
    // shrinks to nothing and gives no link. The GitHub form needs the lower-case host followed by
    // a path: the bare host and the upper-case spelling get the general form. A repo that is a
    // string and not an object counts as absent.
    for (const Case& c :
         {Case{R"({"repo": {"url": "https://github.com/me/lib/"}})", "1.2.0", "https://github.com/me/lib/tree/1.2.0"},
          Case{R"({"repo": {"url": "https://git.example/me/lib"}})", "1.2.0",
               "https://git.example/me/lib/src/tag/1.2.0"},
          Case{R"({"repo": {"url": "https://GITHUB.COM/me/lib"}})", "v1", "https://GITHUB.COM/me/lib/src/tag/v1"},
          Case{R"({"repo": {"url": "https://github.com"}})", "v1", "https://github.com/src/tag/v1"},
          Case{R"({"repo": {"url": "https://github.com/me/lib"}})", "", ""},
          Case{R"({"repo": {"url": "///"}})", "v1", ""}, Case{R"({"repo": {"url": ""}})", "v1", ""},
          Case{R"({"repo": "https://github.com/me/lib"})", "v1", ""}, Case{R"({})", "v1", ""}}) {
        SCOPED_TRACE(c.project);
        EXPECT_EQ(Quillmark::repo_tag_url(json::parse(c.project), c.tag), c.url);
    }
}

// The badge depends on the exact status word, and anything unknown, a missing status or "Latest"
// with a capital included, is shown as "Archived". The release line starts with the tag, or
// "Unreleased" without one, and adds the date only if there is one.
TEST_F(RendererTest, VersionCardBadgeAndReleaseLine) {
    struct Case {
        const char* version;
        const char* badge;
        const char* release;
    };
    const json project = {{"slug", "mylib"}};
    for (const Case& c :
         {Case{R"({"status": "latest", "tag": "1.2.0", "release_date": "2024-05-01"})", "Latest",
               "1.2.0, released 2024-05-01"},
          Case{R"({"status": "supported", "tag": "1.2.0"})", "Supported", "1.2.0"},
          Case{R"({"status": "archived", "release_date": "2024-05-01"})", "Archived",
               "Unreleased, released 2024-05-01"},
          Case{R"({"status": "Latest"})", "Archived", "Unreleased"}, Case{R"({})", "Archived", "Unreleased"}}) {
        SCOPED_TRACE(c.version);
        const std::string html = renderer.render_version_card(project, json::parse(c.version));
        // Cards share one set of paths, so these overrides belong to the card just drawn and are
        // read before the next case replaces them.
        EXPECT_EQ(text(CARD + "/Card Head/Status Badge/Status Label"), c.badge);
        EXPECT_EQ(text(CARD + "/Release Line"), c.release);
        EXPECT_NE(html.find(std::string(">") + c.release + "</span>"), html.npos);
    }
    // A card is not the last tree and writes no variants.
    EXPECT_EQ(renderer.last_render_tree(), nullptr);
    EXPECT_TRUE(renderer.variant_stylesheet().empty());
}

// Draws several cards in a row through the same paths, so that each one shows whether links and
// downloads of the card before it were cleared.
TEST_F(RendererTest, VersionCardLinksAndDownloads) {
    // Slug and url_path differ on purpose: the docs link must use "mylib", not "x".
    const json project = json::parse(R"({"slug": "x", "url_path": "mylib", "name": "Tool",
                                          "repo": {"url": "https://git.example/me/tool"}})");
    std::string html = renderer.render_version_card(project, json::parse(R"({"label": "1.2", "tag": "1.2.0",
        "downloads": [{"url": "/downloads/a.zip", "platform_label": "Windows", "version": "1.2.0"}, "text",
                      {"url": "/downloads/b.zip", "platform_icon": "linux", "platform_label": "Linux", "version": "1.2.0"}]})"));
    EXPECT_NE(html.find("href=\"/mylib/docs/#1.2\""), html.npos);
    EXPECT_NE(html.find("href=\"https://git.example/me/tool/src/tag/1.2.0\""), html.npos);
    const Lumora::ListEntries& downloads = list("versionDownloads");
    // Ids count the entries that are kept, not the places in the input: the bare string in between
    // is skipped, so the Linux file is "download1".
    ASSERT_EQ(entry_ids(downloads), (std::vector<std::string>{"download0", "download1"}));
    // The title is put together from the project's name and the version of the download. The size
    // is missing in the data and is stored as an empty text, so the field is there for each entry.
    EXPECT_EQ(downloads[1].fields, (FieldMap{{"href", "/downloads/b.zip"},
                                             {"title", "Download Tool 1.2.0"},
                                             {"platform_icon", "linux"},
                                             {"platform", "Linux"},
                                             {"size", ""}}));
    EXPECT_NE(html.find("ul-downloads"), html.npos);

    // The next card shows nothing of the first: no tag, no source link; no downloads, no block.
    html = renderer.render_version_card(project, json::parse(R"({"label": "1.1"})"));
    // The source link needs a tag as well as a repo. The repo is still there, so the missing tag
    // alone removes it.
    EXPECT_EQ(html.find("ul-source-link"), html.npos);
    EXPECT_EQ(renderer.model()->href_override(CARD + "/Card Links/Source Link"), nullptr);
    EXPECT_EQ(html.find("ul-downloads"), html.npos);
    EXPECT_TRUE(list("versionDownloads").empty());

    // Without a page path the docs link would be "//docs/#1.1", another host: it is left out.
    html = renderer.render_version_card(json::object(), json::parse(R"({"label": "1.1"})"));
    EXPECT_EQ(html.find("ul-docs-link"), html.npos);
    EXPECT_EQ(html.find("//docs"), html.npos);
    // Leaving the docs link out must not last: the next card with a page path shows it again.
    html = renderer.render_version_card(project, json::parse(R"({"label": "1.1"})"));
    EXPECT_NE(html.find("href=\"/mylib/docs/#1.1\""), html.npos);
}

// Cards are drawn first and placed in the page as one block of HTML, so the page is the last tree
// although the cards were rendered for it.
TEST_F(RendererTest, VersionsPageCardsCrumbsAndFooter) {
    // The footer compared below is made here, so this call has to come before the page.
    renderer.render_chrome(json::object());
    const json project = json::parse(R"({"slug": "mylib", "versions": [{"label": "2.0", "status": "latest"}, 3,
                                                                       {"label": "1.0", "status": "archived"}]})");
    std::string html = renderer.render_versions_page(project);
    // Looks at the HTML given to the host, not at the whole page, so only the cards are counted.
    // The number 3 in the versions is skipped, and the rest keep their input order.
    const std::string cards = text("Site Versions Page/Page/Sections/Version Cards");
    EXPECT_EQ(count(cards, "class=\"ul-site-version-card\""), 2u);
    EXPECT_LT(cards.find(">2.0</span>"), cards.find(">1.0</span>"));
    EXPECT_EQ(href(CRUMBS + "/Project Crumb"), "/mylib.html");
    EXPECT_EQ(node(CRUMBS + "/Docs Crumb"), nullptr);
    EXPECT_NE(html.find(renderer.footer()), html.npos);
    EXPECT_EQ(renderer.last_render_tree()->path, "Site Versions Page");
    EXPECT_TRUE(renderer.styled_variant_kinds().count("versions"));

    // With no versions the host is left out of the tree, while the crumb and the footer stay,
    // which shows that only the empty part goes.
    html = renderer.render_versions_page(json::parse(R"({"url_path": "other", "versions": []})"));
    EXPECT_EQ(node("Site Versions Page/Page/Sections/Version Cards"), nullptr);
    EXPECT_NE(node(CRUMBS + "/Project Crumb"), nullptr);
    EXPECT_NE(node("Site Versions Page/Footer"), nullptr);
    // Without a page path the crumb would lead to "/.html": it is left out.
    html = renderer.render_versions_page(json::object());
    EXPECT_EQ(node(CRUMBS + "/Project Crumb"), nullptr);
    EXPECT_EQ(html.find("/.html"), html.npos);
}

}  // namespace
