// Documentation pages: the doc page split around its content, the archived banner, the version options,
// and the docs index with one block per version.
#include "page_test_util.h"

namespace {

using namespace pagestest;
using Quillmark::FieldMap;

// Node paths start with the name of the page component. The parts below begin with a slash and are
// appended to DOC or INDEX, since both pages use the same layout under Body.
const std::string DOC = "Site Doc Page";
const std::string INDEX = "Site Docs Index Page";
const std::string SIDEBAR = "/Body/Doc Sidebar";
const std::string SECTIONS = "/Body/Doc Column/Page/Sections";
const std::string TOPIC_BLOCKS = "/Body/Doc Sidebar/Topics Switcher/Switcher Options/Tray/Blocks";
const std::string API_BLOCKS = "/Body/Doc Sidebar/API Switcher/Switcher Options/Tray/Blocks";

// The flags differ between the levels on purpose of the tests below: the project has has_api false
// while version 2.1 has it true, so a result shows which level was asked. Version 1.0 has no
// has_api at all, and the closing string must be skipped wherever versions are listed.
json project_with_versions() {
    return json::parse(R"({"name": "Lib", "slug": "lib", "latest_label": "2.1", "has_topics": true, "has_api": false,
        "versions": [
          {"label": "2.1", "status": "latest", "has_topics": true, "has_api": true,
           "topics": [{"label": "Start", "href": "start.html"}],
           "api_headers": [{"name": "a.h", "href": "a_h.html", "types": [{"name": "A", "href": "A.html"}]}]},
          {"label": "1.0", "status": "archived", "has_topics": true,
           "topics": [{"label": "Old", "href": "old.html", "sections": [{"label": "S", "href": "old.html#s"}]}]},
          "not a version"]})");
}

TEST(DocSplit, AtTheFirstMarkerOnly) {
    const std::string marker = Quillmark::DOC_CONTENT_MARKER;
    struct Case {
        std::string html;
        std::string open;
        std::string close;
    };
    // Without a marker the whole text is the opening part and the closing part is empty. A marker
    // alone gives two empty parts, and a second marker stays in the closing part: "1", then "2",
    // marker, "3".
    for (const Case& c :
         {Case{"<div>", "<div>", ""}, Case{"<div>no marker here at all</div>", "<div>no marker here at all</div>", ""},
          Case{"<a>" + marker + "</a>", "<a>", "</a>"}, Case{marker, "", ""},
          Case{"1" + marker + "2" + marker + "3", "1", "2" + marker + "3"}}) {
        SCOPED_TRACE(c.html);
        EXPECT_EQ(Quillmark::split_doc_html(c.html), std::make_pair(c.open, c.close));
    }
}

TEST(DocEscape, DataVersionAttribute) {
    // The single quote and the non-ASCII letter pass through unchanged. The value is written
    // between double quotes, so the double quote is the one that has to be replaced.
    EXPECT_EQ(Quillmark::escape_html_basic("1.0 & <b> \"x\" 'y' é"), "1.0 &amp; &lt;b&gt; &quot;x&quot; 'y' é");
    EXPECT_EQ(Quillmark::escape_html_basic(""), "");
}

TEST_F(RendererTest, DocPageOfAnArchivedVersion) {
    renderer.render_chrome(json::object());
    json project = project_with_versions();
    // The page comes back as the two halves around its content. Joined, they must not hold the
    // marker, with the sidebar in the first half and the footer in the second.
    auto [open, close] = renderer.render_doc_page(project, project["versions"][1]);
    const std::string html = open + close;
    EXPECT_EQ(html.find(Quillmark::DOC_CONTENT_MARKER), html.npos);
    EXPECT_NE(open.find("ul-doc-sidebar"), open.npos);
    EXPECT_NE(close.find(renderer.footer()), close.npos);

    const Lumora::ListEntries& options = list("versionOptions");
    // Options follow the order of the versions and use the label as id. The suffix for an archived
    // version goes into the shown label, so the id stays "1.0".
    ASSERT_EQ(entry_ids(options), (std::vector<std::string>{"2.1", "1.0"}));
    EXPECT_EQ(options[1].fields, (FieldMap{{"label", "1.0 (archived)"}}));

    const std::string banner = DOC + SECTIONS + "/Archived Banner";
    ASSERT_NE(node(banner), nullptr);
    EXPECT_EQ(text(banner + "/Banner Text"), "Lib 1.0 is archived. The latest version is 2.1.");
    EXPECT_EQ(text(banner + "/Banner Link/Link Label"), "Read the 2.1 docs");
    EXPECT_NE(html.find("href=\"/lib/docs/\""), html.npos);
    EXPECT_EQ(node(DOC + SECTIONS + "/Select Prompt"), nullptr);
    // The version's topics carry their sections; its has_api is false, so the API switcher is left out.
    EXPECT_NE(text(DOC + TOPIC_BLOCKS).find("old.html#s"), std::string::npos);
    EXPECT_EQ(node(DOC + SIDEBAR + "/API Switcher"), nullptr);
    EXPECT_NE(node(DOC + SIDEBAR + "/Topics Switcher"), nullptr);
    EXPECT_EQ(node(DOC + SIDEBAR + "/Switcher"), nullptr);  // no family

    // Every version option is selected together in one variant, once per run.
    EXPECT_TRUE(renderer.styled_selection_keys().count("version:" + DOC + SIDEBAR +
                                                       "/Version Switcher/Switcher Options/Version Options/1.0"));
    // Rendering the same version again must give equal halves and add no rules, as its selection
    // key is already recorded.
    const std::size_t size = renderer.variant_stylesheet().size();
    EXPECT_EQ(renderer.render_doc_page(project, project["versions"][1]), std::make_pair(open, close));
    EXPECT_EQ(renderer.variant_stylesheet().size(), size);
}

TEST_F(RendererTest, ArchivedBannerNeedsTheExactStatusAndAPagePath) {
    json project = project_with_versions();
    // The status is compared with its case, so "Archived" brings neither the banner nor the suffix
    // in the options.
    project["versions"][0]["status"] = "Archived";
    renderer.render_doc_page(project, project["versions"][0]);
    EXPECT_EQ(node(DOC + SECTIONS + "/Archived Banner"), nullptr);
    EXPECT_EQ(list("versionOptions")[0].fields.at("label"), "2.1");

    // Without url_path and slug the link would point at the host "docs": the banner keeps only its text.
    project.erase("slug");
    auto [open, close] = renderer.render_doc_page(project, project["versions"][1]);
    const std::string banner = DOC + SECTIONS + "/Archived Banner";
    EXPECT_NE(node(banner + "/Banner Text"), nullptr);
    EXPECT_EQ(node(banner + "/Banner Link"), nullptr);
    EXPECT_EQ((open + close).find("//docs/"), std::string::npos);
    // With the slug still erased, url_path alone is enough to bring the link back.
    project["url_path"] = "libs-lib";
    renderer.render_doc_page(project, project["versions"][1]);
    // href() reads the value stored in the model, which does not show that the link is in the
    // page, so the node is checked as well.
    EXPECT_EQ(href(banner + "/Banner Link"), "/libs-lib/docs/");
    EXPECT_NE(node(banner + "/Banner Link"), nullptr);
}

TEST_F(RendererTest, DocsIndexHasOneBlockPerVersion) {
    json project = project_with_versions();
    const std::string html = renderer.render_docs_index_page(project);
    const std::string topics = text(INDEX + TOPIC_BLOCKS);
    // The block of the version named by latest_label is visible, and the other one carries the
    // hidden attribute.
    const std::size_t first = topics.find("<div class=\"version_topics\" data-version=\"2.1\" id=\"2.1\">\n");
    const std::size_t second = topics.find("<div class=\"version_topics\" data-version=\"1.0\" id=\"1.0\" hidden>\n");
    ASSERT_NE(first, topics.npos);
    ASSERT_NE(second, topics.npos);
    EXPECT_LT(first, second);
    // Two blocks touch exactly once, so this also shows that the string among the versions made no
    // block.
    EXPECT_EQ(count(topics, "</div>\n<div class=\"version_topics\""), 1u);
    // The index puts the version label in front of each link, so "start.html" of 2.1 becomes
    // "2.1/start.html".
    EXPECT_NE(topics.find("href=\"2.1/start.html\""), topics.npos);
    EXPECT_NE(topics.find("href=\"1.0/old.html\""), topics.npos);
    EXPECT_EQ(topics.find("old.html#s"), topics.npos);  // no sections on the index
    const std::string api = text(INDEX + API_BLOCKS);
    // Version 1.0 has no headers but still gets a block, empty and hidden, so that both versions
    // have one.
    EXPECT_EQ(count(api, "<div class=\"version_api\""), 2u);
    EXPECT_NE(api.find("href=2.1/A.html>"), api.npos);
    EXPECT_NE(api.find("<div class=\"version_api\" data-version=\"1.0\" hidden>\n</div>\n"), api.npos);
    // A link to the index with a version as its fragment leads to that version's first block (its topics
    // here, as the project has them), and no id is given twice.
    EXPECT_EQ(count(topics, " id=\""), 2u);
    EXPECT_EQ(count(api, " id=\""), 0u);

    // The project's flags decide the switchers; the prompt replaces the content.
    EXPECT_NE(node(INDEX + SIDEBAR + "/Topics Switcher"), nullptr);
    // The API texts were read above although this switcher is not in the tree: text() asks the
    // model, node() the rendered page. Here the project's has_api decides, not the one of version
    // 2.1.
    EXPECT_EQ(node(INDEX + SIDEBAR + "/API Switcher"), nullptr);
    EXPECT_NE(node(INDEX + SECTIONS + "/Select Prompt"), nullptr);
    EXPECT_EQ(node(INDEX + SECTIONS + "/Content"), nullptr);
    EXPECT_EQ(node(INDEX + SECTIONS + "/Archived Banner"), nullptr);
    EXPECT_EQ(html.find(Quillmark::DOC_CONTENT_MARKER), html.npos);
    // On the index the shown version alone gets a selection rule, whereas a doc page records the
    // options together.
    EXPECT_TRUE(renderer.styled_selection_keys().count("version:" + INDEX + SIDEBAR +
                                                       "/Version Switcher/Switcher Options/Version Options/2.1"));
    EXPECT_FALSE(renderer.styled_selection_keys().count("version:" + INDEX + SIDEBAR +
                                                        "/Version Switcher/Switcher Options/Version Options/1.0"));
}

TEST_F(RendererTest, DocsIndexShownVersionAndEdgeLabels) {
    json project = project_with_versions();
    project["latest_label"] = "";
    project["versions"][1]["label"] = "1.0 & \"beta\"";
    // The extra braces around the topic make topics an array with one object. The empty label
    // tests the id, the link prefix and the option list in one go.
    project["versions"].push_back({{"label", ""}, {"topics", {{{"label", "T"}, {"href", "t.html"}}}}});
    renderer.render_docs_index_page(project);
    const std::string topics = text(INDEX + TOPIC_BLOCKS);
    EXPECT_NE(topics.find("data-version=\"2.1\" id=\"2.1\">"), topics.npos);  // the first version is shown
    EXPECT_NE(topics.find("data-version=\"1.0 &amp; &quot;beta&quot;\" id=\"1.0 &amp; &quot;beta&quot;\" hidden>"),
              topics.npos);
    EXPECT_NE(topics.find("data-version=\"\" hidden>"), topics.npos);  // no empty id
    // Without topics the API blocks carry the ids.
    project["has_topics"] = false;
    project["has_api"] = true;
    renderer.render_docs_index_page(project);
    EXPECT_NE(text(INDEX + API_BLOCKS).find("data-version=\"2.1\" id=\"2.1\">"), std::string::npos);
    EXPECT_EQ(text(INDEX + TOPIC_BLOCKS).find(" id=\""), std::string::npos);
    // The string was copied from the model before the second render, so it still holds the first
    // page. An empty label in front of "/t.html" leaves just the slash.
    EXPECT_NE(topics.find("href=\"/t.html\""), topics.npos);
    EXPECT_EQ(list("versionOptions").size(), 2u);  // the empty label has no option

    // The flags are on but there are no versions. The switchers stay because the flags decide on
    // them, while the empty block hosts are hidden; text() gives "" for an unset path too, so
    // hidden() is needed to tell.
    json bare = {{"has_topics", true}, {"has_api", true}};
    renderer.render_docs_index_page(bare);
    EXPECT_EQ(text(INDEX + TOPIC_BLOCKS), "");
    EXPECT_TRUE(hidden(INDEX + TOPIC_BLOCKS));
    EXPECT_TRUE(hidden(INDEX + API_BLOCKS));
    EXPECT_NE(node(INDEX + SIDEBAR + "/Topics Switcher"), nullptr);
    EXPECT_NE(node(INDEX + SIDEBAR + "/API Switcher"), nullptr);
    EXPECT_TRUE(list("versionOptions").empty());
}

}  // namespace
