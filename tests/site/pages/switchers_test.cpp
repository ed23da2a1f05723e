// The family switcher, topic rows, API rows and groups.
#include "page_test_util.h"

namespace {

using namespace pagestest;
using Quillmark::FieldMap;

// Both constants are built at start-up in the order they are written, and the second uses the
// first, so this one must stay above it.
const std::string SWITCHER = "Site Project Page/Page/Sidebar/Switcher";
const std::string CURRENT = SWITCHER + "/Switcher Header/Current";

// An id becomes one segment of a layer path, and a slash in it would read as a further level. The
// tests of the entry builders use the same ids, without the href prefix.
TEST(ListEntries, IdsHoldNoSlash) {
    struct Case {
        const char* text;
        const char* id;
    };
    // The percent sign is escaped along with the slash, so that a text already holding "%2F"
    // cannot end up with the id of one holding a real slash: "100%/x" becomes "100%25%2Fx". A "#"
    // stays as it is, and an empty text gives an empty id.
    for (const Case& c : {Case{"a.html", "a.html"}, Case{"guide/start.html#x", "guide%2Fstart.html#x"},
                          Case{"100%/x", "100%25%2Fx"}, Case{"", ""}})
        EXPECT_EQ(Quillmark::list_entry_id(c.text), c.id) << c.text;

    // Four items yield three entries, because the bare string is skipped. The second has no href,
    // and its kind is spelled "Struct" with a capital to show that only the lower-case word
    // counts.
    json items = json::parse(R"([{"name": "S", "href": "sub/s.html", "kind": "struct"}, {"name": "C", "kind": "Struct"},
                                 "text", {"name": "D", "href": "d.html", "kind": "class"}])");
    Lumora::ListEntries entries = Quillmark::make_api_item_entries(items, "1.2/");
    ASSERT_EQ(entry_ids(entries), (std::vector<std::string>{"sub%2Fs.html", "", "d.html"}));
    // The prefix "1.2/" goes into the href but not into the id, so an entry keeps its id whichever
    // folder the page is in.
    EXPECT_EQ(entries[0].fields, (FieldMap{{"label", "S"}, {"href", "1.2/sub/s.html"}, {"kind", "Struct"}}));
    EXPECT_EQ(entries[1].fields.at("kind"), "Class");
    EXPECT_EQ(entries[1].fields.at("href"), "1.2/");
    // A type without an href is listed but has no selection path.
    EXPECT_EQ(Quillmark::list_item_paths("B", items), (std::vector<std::string>{"B/sub%2Fs.html", "B/d.html"}));
    // The general link builder skips the bare string and forms the ids in the same way.
    EXPECT_EQ(entry_ids(Quillmark::make_link_entries(items, "name", "")),
              (std::vector<std::string>{"sub%2Fs.html", "", "d.html"}));
}

// Only a non-empty array counts as a family. A missing key, an empty array, an object and a string
// must each remove the switcher from the tree and leave nothing of an earlier page in the model.
TEST_F(RendererTest, FamilySwitcherShownOnlyForANonEmptyFamily) {
    for (const char* family : {"null", "[]", "{\"a\": {\"url_path\": \"a\"}}", "\"text\""}) {
        SCOPED_TRACE(family);
        // Leaves an entry behind on purpose: without it the list would be empty anyway, and the
        // test could not tell clearing from doing nothing.
        renderer.model()->set_list("familyMembers", {{"stale", {}}});
        json project = {{"name", "P"}};
        // The word "null" means here that the key is left out altogether; the other texts are
        // parsed and set as the family.
        if (std::string(family) != "null") project["family"] = json::parse(family);
        renderer.render_project_page(project, "", "", "");
        EXPECT_EQ(node(SWITCHER), nullptr);
        EXPECT_TRUE(list("familyMembers").empty());
        EXPECT_EQ(renderer.model()->text_override(CURRENT + "/Current Texts/Current Title"), nullptr);
    }
}

// Renders the same project twice with changed fields. The first pass checks the entries and the
// current member, the second that later values replace or remove what the first one wrote.
TEST_F(RendererTest, FamilySwitcherMarksTheCurrentMember) {
    // The number 7 is skipped, so four items give three members. The last has no url_path and gets
    // an empty id.
    json project = json::parse(R"({"slug": "two", "name": "Two", "tagline": "Second",
        "family": [{"url_path": "one", "label": "One", "logo": "/images/one.svg"}, 7,
                   {"url_path": "two", "label": "Two", "tagline": "Second"}, {"label": "Loose"}]})");
    // A logo from an earlier page. This project has none, so the render must drop the override, or
    // the page would show another project's picture.
    renderer.model()->set_source(CURRENT + "/Current Logo", "/images/stale.svg");
    renderer.render_project_page(project, "", "", "");
    ASSERT_NE(node(SWITCHER), nullptr);
    const Lumora::ListEntries& members = list("familyMembers");
    ASSERT_EQ(entry_ids(members), (std::vector<std::string>{"one", "two", ""}));
    EXPECT_EQ(members[0].fields, (FieldMap{{"label", "One"}, {"logo", "/images/one.svg"}, {"href", "/one.html"}}));
    // With no url_path on the project, its slug "two" is compared with the members, and the match
    // gets the field "active"; the others have no such field at all.
    EXPECT_EQ(members[1].fields,
              (FieldMap{{"label", "Two"}, {"tagline", "Second"}, {"href", "/two.html"}, {"active", "1"}}));
    EXPECT_EQ(members[2].fields, (FieldMap{{"label", "Loose"}, {"href", "/.html"}}));
    EXPECT_EQ(renderer.model()->source_override(CURRENT + "/Current Logo"), nullptr);
    EXPECT_EQ(node(CURRENT + "/Current Logo"), nullptr);
    EXPECT_EQ(node(CURRENT + "/Current Texts/Current Title")->text, "Two");
    EXPECT_EQ(node(CURRENT + "/Current Texts/Current Tagline")->text, "Second");

    // The slug is still "two", but url_path takes precedence, so the mark moves to the first
    // member.
    project["url_path"] = "one";
    project["family_label"] = "The family";
    project["logo"] = "/images/two.svg";
    project.erase("tagline");
    renderer.render_project_page(project, "", "", "");
    EXPECT_EQ(list("familyMembers")[0].fields.count("active"), 1u);
    EXPECT_EQ(list("familyMembers")[1].fields.count("active"), 0u);
    EXPECT_EQ(node(CURRENT + "/Current Texts/Current Title")->text, "The family");
    // Erasing the tagline must take the node away, not leave "Second" from the first pass, while
    // the new logo brings its node back.
    EXPECT_EQ(node(CURRENT + "/Current Texts/Current Tagline"), nullptr);
    EXPECT_NE(node(CURRENT + "/Current Logo"), nullptr);
}

// Every row is drawn through the same component paths, one after another. The HTML therefore holds
// all the rows, while the model afterwards shows just the last, and each row has to undo what the
// one before it set.
TEST_F(RendererTest, TopicRowsWithAndWithoutSections) {
    json version = json::parse(R"({"topics": [
        {"label": "Start", "href": "guide/start.html",
         "sections": [{"label": "Install", "href": "guide/start.html#install"}]},
        {"label": "Blank", "href": ""}]})");
    const std::string html = renderer.render_doc_topics(version, "", true);
    EXPECT_EQ(renderer.last_render_tree()->path, "Site Doc Topics");
    EXPECT_NE(html.find("href=\"guide/start.html\""), html.npos);
    // The section of a topic in a sub-folder is one child of the list, named by its whole href.
    EXPECT_NE(html.find("href=\"guide/start.html#install\""), html.npos);
    // The slash of the href is escaped, so the section is a direct child of the list and not a
    // child of a "guide" level.
    const std::string section = "Site Doc Topic/Topic Sections/guide%2Fstart.html#install";
    EXPECT_EQ(renderer.html_emitter()->class_by_path().count(section), 1u);
    // The last row wrote the paths last: no sections, no href.
    EXPECT_TRUE(hidden("Site Doc Topic/Topic Sections"));
    // "Blank" came last: it has no sections and an empty href, so neither the list entries nor the
    // link of "Start" may remain.
    EXPECT_TRUE(list("topicSections").empty());
    EXPECT_EQ(renderer.model()->href_override("Site Doc Topic/Topic Row"), nullptr);
    // The topic row's selection variant is written once per run.
    EXPECT_TRUE(renderer.styled_selection_keys().count("doctopic:Site Doc Topic"));
    // The rule is found through the class that the emitter gave to the row's path, so the test
    // does not depend on how classes are named.
    const std::string row_class_of_topic = renderer.html_emitter()->class_by_path().at("Site Doc Topic/Topic Row");
    EXPECT_NE(renderer.variant_stylesheet().find(".ul-s-selected ." + row_class_of_topic), std::string::npos);

    renderer.render_doc_topics(version, "1.2/", false);
    // With a prefix the empty href of "Blank" becomes "1.2/", so an override is set this time,
    // unlike in the first call.
    EXPECT_EQ(href("Site Doc Topic/Topic Row"), "1.2/");
    EXPECT_TRUE(list("topicSections").empty());
    EXPECT_EQ(renderer.render_doc_topics(json::object(), "", true), "");
}

// Compares the whole output, because the format is part of the rule: no quotes around an href that
// can do without them, class=s for a struct and no class for others, and one paragraph per header
// for its types. "b.h" has no types and so no paragraph.
TEST_F(RendererTest, ApiListIsBareLinksWithTheirKindAndWholeNames) {
    json headers = json::parse(R"([{"name": "a.h", "href": "headers/a.html",
        "types": [{"name": "A", "href": "classes/a.html"}, {"name": "S<T&>", "href": "s.html", "kind": "struct"},
                  {"name": "Odd", "href": "odd name.html"}, "text"]},
        {"name": "b.h", "href": "b.html"}])");
    const std::string html = renderer.render_api_headers(headers, json::array(), "1.2/");
    // "odd name.html" is quoted because of its space. In "S<T&>" the "<" and the "&" are escaped,
    // while the ">" stays, as it needs no escape in text.
    EXPECT_EQ(html,
              "<div class=\"ul-api-list\">\n<a href=1.2/headers/a.html>a.h</a>\n"
              "<p><a href=1.2/classes/a.html>A</a><a class=s href=1.2/s.html>S&lt;T&amp;></a>"
              "<a href=\"1.2/odd name.html\">Odd</a></p>\n<a href=1.2/b.html>b.h</a>\n</div>\n");
    // Nothing of it is a class of the stylesheet or a selection variant.
    EXPECT_TRUE(renderer.styled_selection_keys().empty());
    EXPECT_EQ(renderer.variant_stylesheet(), "");
    EXPECT_EQ(renderer.html_emitter()->rules().size(), 0u);

    // Types outside every listed header follow as a line of their own.
    EXPECT_EQ(renderer.render_api_headers(json::array(), json::parse(R"([{"name": "T", "href": "t.html"}])"), ""),
              "<div class=\"ul-api-list\">\n<p><a href=t.html>T</a></p>\n</div>\n");
    // With nothing to list there is no wrapper either, so a caller can test for an empty string.
    EXPECT_EQ(renderer.render_api_headers(json::array(), json::array(), ""), "");
    // An href with the javascript scheme is replaced by "#", and the name is still listed. The raw
    // string needs the delimiter j, because the text contains a bracket followed by a quote, which
    // would end a plain one.
    EXPECT_EQ(renderer.render_api_headers(json::parse(R"j([{"name": "x", "href": "javascript:alert(1)"}])j"),
                                          json::array(), ""),
              "<div class=\"ul-api-list\">\n<a href=#>x</a>\n</div>\n");
}

// Shortening goes in two steps: first the arguments of nested templates give way to an ellipsis,
// which keeps the outer shape readable, and a name with nothing left to fold is cut at its end.
TEST(SidebarNames, LongNamesLoseTheArgumentsOfTheirArgumentsThenTheirEnd) {
    struct Case {
        std::string name;
        std::string shown;
    };
    const std::string long_plain(80, 'x');
    // One character but three bytes in UTF-8. The limit counts bytes, so a cut name of 61 letters
    // plus the ellipsis takes 64.
    const std::string ellipsis = "\xE2\x80\xA6";
    // The first name is short enough to stay whole. In the second only the arguments of time_point
    // are folded, and Char and int remain. In the last, 60 letters are followed by two-byte
    // characters: a cut after 61 bytes would halve the first of these, so the text stops at 60.
    for (const Case& c : {
             Case{"formatter<std::basic_string<Char>, Char>", "formatter<std::basic_string<Char>, Char>"},
             Case{"formatter<std::chrono::time_point<std::chrono::system_clock, Duration>, Char, int>",
                  "formatter<std::chrono::time_point<" + ellipsis + ">, Char, int>"},
             Case{"is_streamable<T, Char, enable_if_t<std::is_arithmetic<T>::value || std::is_array<T>::value>>",
                  "is_streamable<T, Char, enable_if_t<" + ellipsis + ">>"},
             Case{long_plain, std::string(61, 'x') + ellipsis},
             // A cut never splits a character: the one that the cut falls in goes whole.
             Case{std::string(60, 'a') + "\xC3\xA9\xC3\xA9\xC3\xA9", std::string(60, 'a') + ellipsis},
         })
        EXPECT_EQ(Quillmark::sidebar_name(c.name), c.shown) << c.name;
    EXPECT_LE(Quillmark::sidebar_name(long_plain).size(), Quillmark::SIDEBAR_NAME_BYTES);
}

TEST_F(RendererTest, ALongNameIsShortenedWithItsWholeTextAsTheTitle) {
    const std::string name = "has_const_begin_end<T, void_t<decltype(detail::range_begin(std::declval<const T&>()))>>";
    // The JSON library reads a braced list of pairs that start with a string as an object and
    // other lists as arrays. The explicit json::array and the extra braces around the type keep
    // both lists arrays, even with a single element.
    json headers =
        json::array({{{"name", "r.h"}, {"href", "r.html"}, {"types", {{{"name", name}, {"href", "h.html"}}}}}});
    const std::string html = renderer.render_api_headers(headers, json::array(), "");
    // The title carries the full name, quoted and with ">" escaped too, whereas the visible text
    // leaves ">" as it is.
    EXPECT_NE(
        html.find("<a href=h.html title=\"has_const_begin_end&lt;T, void_t&lt;decltype(detail::range_begin(std::"
                  "declval&lt;const T&amp;&gt;()))&gt;&gt;\">has_const_begin_end&lt;T, void_t&lt;\xE2\x80\xA6>></a>"),
        html.npos)
        << html;
}

// Groups can hold groups to any depth of this data, and Middle has no headers of its own, so it
// checks that a group with only subgroups still opens a tray.
TEST_F(RendererTest, NestedApiGroups) {
    json version = json::parse(R"({"api_groups": [
        {"name": "Outer", "headers": [{"name": "outer.h", "href": "outer.html"}],
         "groups": [{"name": "Middle", "groups": [{"name": "Inner", "headers": [{"name": "inner.h", "href": "inner.html"}]}]}]},
        "skipped",
        {"name": "Empty"}]})");
    const std::string html = renderer.fill_api_switcher(version, "");
    const std::size_t outer = html.find(">Outer</span>");
    const std::size_t outer_row = html.find("href=outer.html>");
    const std::size_t middle = html.find(">Middle</span>");
    const std::size_t inner = html.find(">Inner</span>");
    const std::size_t inner_row = html.find("href=inner.html>");
    const std::size_t empty = html.find(">Empty</span>");
    // Must come before the comparisons: npos is the largest value, so with "Empty" missing the
    // last "less than" below would hold by mistake.
    for (std::size_t at : {outer, outer_row, middle, inner, inner_row, empty}) ASSERT_NE(at, html.npos);
    // The HTML nests by the tree: each group's label, then in its tray its own rows and then its subgroups.
    EXPECT_EQ(count(html, "class=\"ul-site-api-group\""), 4u);
    EXPECT_LT(outer, outer_row);
    EXPECT_LT(outer_row, middle);
    EXPECT_LT(middle, inner);
    EXPECT_LT(inner, inner_row);
    EXPECT_LT(inner_row, empty);
    // The empty group keeps its label and has no tray.
    EXPECT_TRUE(hidden("Site API Group/Switcher Options/Tray/Blocks"));
    // The groups share their paths as the topic rows do, so the model shows the group drawn last.
    EXPECT_EQ(text("Site API Group/Switcher Header/Header Label"), "Empty");
    // A single call brings its subgroups along, so Inner appears although only Outer was passed;
    // an item that is not an object gives an empty string.
    const std::string outer_only = renderer.render_api_group(version["api_groups"][0], "");
    EXPECT_NE(outer_only.find(">Inner</span>"), outer_only.npos);
    EXPECT_EQ(renderer.render_api_group(version["api_groups"][1], ""), "");
}

}  // namespace
