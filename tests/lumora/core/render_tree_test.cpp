// Building render trees: overrides, bindings, lists, the theme list, intents, check boxes, viewport
// heights and combo choices.
#include <gtest/gtest.h>

#include "lumora/core/render_tree.h"
#include "lumora/core/vapp.h"
#include "lumora_test_util.h"

namespace {

using namespace Lumora;
using lumoratest::child_names;
using lumoratest::find_node;

using Strings = std::vector<std::string>;

// Tokens are cut at semicolons alone and trimmed at both ends, and pieces left empty are dropped.
// "Field:title; Href:url ;;" therefore gives two pieces, while "a b;c" keeps the space inside "a
// b".
TEST(RenderTree, SplitTokens) {
    struct Case {
        const char* text;
        Strings pieces;
    };
    for (const Case& c : {Case{"Field:title; Href:url ;;", {"Field:title", "Href:url"}}, Case{"", {}},
                          Case{" \t\n\r\f\v; ;", {}}, Case{"ThemeList ", {"ThemeList"}}, Case{"a b;c", {"a b", "c"}}})
        EXPECT_EQ(split_tokens(c.text), c.pieces) << c.text;
}

// One layout carries a case for each kind of override. It is built once before the dialog is
// hidden and again afterwards, so the second build also shows what is carried over from the first.
TEST(RenderTree, ChildrenOverridesAndStates) {
    VApp app;
    lumoratest::compile_layouts(app, {R"(Page << Box:
  Title << Text:
    Text: "Layout title"
    Font.Size: 10 @Narrow: 8
  Gone << Text:
    Visible: 0
  Dialog << Box:
    Agree << Check Box
  Logo << Image:
    Source: "logo.svg"
    Size.Height: 40
  Link << Link:
    Href: "a.html"
    Data: "d"
  Flag << Box:
    Fill: #111 @Locked: #222
    Inner << Text:
      Text Color: #333 @Locked: #444
  Group << Detail
  Border << Detail:
    Thickness: 2
  Notes << Markdown
  Sort << Combo Box
)"});
    app.set_root("Page");
    app.set_app_state("Narrow", true);
    app.set_app_state("Desktop", true);
    // Overrides are keyed by the full path from the root, not by the node's own name. They are set
    // before the build that is checked, because a tree already returned is a separate value that
    // later setters do not reach.
    app.set_text_override("Page/Title", "Override");
    app.set_source("Page/Logo", "other.svg");
    app.set_href_override("Page/Link", "b.html");
    app.set_data_override("Page/Link", "e");
    app.set_height_override("Page/Logo", 64);
    app.set_node_state("Page/Flag", "Locked", true);
    app.build_render_tree();  // the check box is found while it is shown
    // Hiding the path keeps the next build from reaching "Agree" below it, which is what empties
    // the set of check box paths.
    app.set_visible("Page/Dialog", false);
    app.set_options("Page/Sort", {{"a", "A"}, {"b", "B"}});
    app.set_selected("Page/Sort", "b");
    // The layout declares no "Theme" layer, so the Secondary colour can reach the Markdown node's
    // code background just through the selected theme.
    app.add_theme_json(lumoratest::theme_text("Dark", "P", R"("Secondary": "#303030")"));
    app.select_theme("Dark (P)");

    RenderNode tree = app.build_render_tree();
    // Paths start with the root's own name, without a leading slash.
    EXPECT_EQ(tree.path, "Page");
    // Hidden paths are not built, "Visible: 0" is built and dropped, attribute groups are no nodes.
    EXPECT_EQ(child_names(tree), (Strings{"Title", "Logo", "Link", "Flag", "Notes", "Sort"}));
    // "Border" is a Detail, so its Thickness lands in the properties of the node around it. Here
    // that is Page itself.
    EXPECT_EQ(tree.props.border_thickness, 2);
    EXPECT_TRUE(app.check_box_paths().empty());  // the earlier build's is forgotten

    // find_node answers null for a path that is not in the tree, so dereferencing it relies on the
    // child names checked above. The references point into `tree` and hold until it is assigned
    // again.
    const RenderNode& title = *find_node(tree, "Page/Title");
    EXPECT_EQ(title.kind, NodeKind::Text);
    // The override goes into the node's text, while props.text keeps what the layout says. A
    // caller that wants the shown text has to read `text`.
    EXPECT_EQ(title.text, "Override");
    EXPECT_EQ(title.props.text, "Layout title");
    EXPECT_EQ(title.props.font_size, 8);  // application states reach every node
    const RenderNode& logo = *find_node(tree, "Page/Logo");
    // A source override is kept apart in the same way: props.source stays the layout's value and
    // media_source carries the new one.
    EXPECT_EQ(logo.props.source, "logo.svg");
    EXPECT_EQ(logo.props.media_source, "other.svg");
    // Height, href and data overrides have no second field. They replace the layout's value in
    // place, so 64 stands where the layout said 40.
    EXPECT_EQ(logo.props.height, 64);
    const RenderNode& link = *find_node(tree, "Page/Link");
    EXPECT_EQ(link.props.href, "b.html");
    EXPECT_EQ(link.props.data, "e");
    // A node's own states reach its subtree.
    EXPECT_EQ(find_node(tree, "Page/Flag")->props.fill, "#ff222222");
    // Locked was set on Page/Flag alone, and Inner has its own "@Locked" value, which applies
    // because the state is passed down. Three-digit colours come out in full with the alpha first:
    // #444 becomes #ff444444.
    EXPECT_EQ(find_node(tree, "Page/Flag/Inner")->props.text_color, "#ff444444");
    EXPECT_EQ(find_node(tree, "Page/Notes")->props.code_background, "#303030");
    const RenderNode& sort = *find_node(tree, "Page/Sort");
    EXPECT_EQ(sort.options, (ComboOptions{{"a", "A"}, {"b", "B"}}));
    EXPECT_EQ(sort.selected, "b");

    app.set_visible("Page/Dialog", true);
    // Assigning the new tree ends the use of title, logo, link and sort, which refer to nodes of
    // the old one.
    tree = app.build_render_tree();
    EXPECT_EQ(app.check_box_paths(), (std::set<std::string>{"Page/Dialog/Agree"}));
    // The root may be a path deep inside a layout. The node keeps that full path, so the expected
    // entry is the same as when Page was the root.
    app.set_root("Page/Dialog/Agree");
    app.build_render_tree();
    EXPECT_EQ(app.check_box_paths(), (std::set<std::string>{"Page/Dialog/Agree"}));  // the root counts too
}

// A build also leaves results in the app: check box paths, theme buttons and the viewport flag.
// When the root is not found, these must stay as the last successful build left them, and an empty
// default node is returned.
TEST(RenderTree, MissingRootChangesNothing) {
    VApp app;
    // The layout yields exactly one result of each sort: one check box, one button for the one
    // registered theme, and one height that depends on the viewport.
    lumoratest::compile_layouts(app, {"Page << Box:\n  Agree << Check Box\n  Themes << Box:\n    Bind: \"ThemeList\"\n"
                                      "    Swatch << Button\n  Hero << Box:\n    Size.Height Viewport: 0.5\n"});
    app.add_theme_json(lumoratest::theme_text("Dark", "P"));
    app.set_root("Page");
    app.build_render_tree();
    app.set_root("Nowhere");
    RenderNode tree = app.build_render_tree();
    // These are the values of a node nobody filled in: a Box without path or children.
    EXPECT_EQ(tree.kind, NodeKind::Box);
    EXPECT_EQ(tree.path, "");
    EXPECT_TRUE(tree.children.empty());
    EXPECT_EQ(app.check_box_paths().size(), 1u);
    EXPECT_EQ(app.theme_buttons().size(), 1u);
    EXPECT_TRUE(app.uses_viewport_height());
}

// Inside a node bound to a list, the first child is the template for an item and the second, if
// there is one, the template for the separator. "Items" has both, "Plain" has an item template
// alone. "State:Broken" names no field, and the bindings beside it must work all the same.
const char* const list_layout = R"(Page << Box:
  Items << Box:
    Bind: "List:items"
    Row << Button:
      Margins.Top: 0 @First: 1
      Margins.Bottom: 0 @Last: 1
      Visible: 1 @Gone: 0
      Fill: #111 @Selected: #222
      Bind: "State:Selected:is_current; State:Gone:gone; State:Broken"
      Label << Text:
        Text Color: #333 @Selected: #444
    Rule << Box:
      Visible: 1 @Hidden: 0
  Plain << Box:
    Bind: "List:items"
    Only << Text
)";

// Builds a list entry from its id, which becomes the item's node name, and the fields that
// bindings look up. Without fields, each lookup finds its key missing.
ListEntry entry(const std::string& id, std::map<std::string, std::string> fields = {}) {
    return {id, std::move(fields)};
}

// Three entries give five children: items at 0, 2 and 4, separators at 1 and 3. The states First
// and Last follow from an item's position in the list, not from its position among the children.
TEST(RenderTree, ListsWithSeparatorsAndFirstAndLast) {
    VApp app;
    lumoratest::compile_layouts(app, {list_layout});
    app.set_root("Page");
    app.set_list("items", {entry("a"), entry("b"), entry("c")});
    RenderNode tree = app.build_render_tree();
    const RenderNode& items = *find_node(tree, "Page/Items");
    // A separator is named after the item before it, with ":sep" added, and none follows the last
    // item. Nodes take the entry's id in place of the template's name "Row".
    EXPECT_EQ(child_names(items), (Strings{"a", "a:sep", "b", "b:sep", "c"}));
    EXPECT_EQ(items.children[1].path, "Page/Items/a:sep");
    EXPECT_EQ(items.children[0].props.margin_top, 1);
    EXPECT_EQ(items.children[0].props.margin_bottom, 0);
    // The middle item is neither First nor Last, so both margins keep their 0 and so does their
    // sum.
    EXPECT_EQ(items.children[2].props.margin_top + items.children[2].props.margin_bottom, 0);
    EXPECT_EQ(items.children[4].props.margin_bottom, 1);
    EXPECT_EQ(items.children[1].kind, NodeKind::Box);
    EXPECT_EQ(child_names(*find_node(tree, "Page/Plain")), (Strings{"a", "b", "c"}));

    // A single entry is First and Last at once, so both margins become 1 and no separator is made.
    app.set_list("items", {entry("only")});
    tree = app.build_render_tree();
    const RenderNode& only = find_node(tree, "Page/Items")->children.at(0);
    EXPECT_EQ(only.props.margin_top, 1);
    EXPECT_EQ(only.props.margin_bottom, 1);

    // Separators are dropped when invisible; items stay whatever their visibility.
    app.set_list("items", {entry("a", {{"gone", "1"}}), entry("b")});
    // A separator can be addressed by its path like other nodes. Hidden turns its Visible to 0,
    // which is what drops it.
    app.set_node_state("Page/Items/a:sep", "Hidden", true);
    app.set_visible("Page/Items/b", false);
    tree = app.build_render_tree();
    const RenderNode& shown = *find_node(tree, "Page/Items");
    EXPECT_EQ(child_names(shown), (Strings{"a", "b"}));
    // The two items are hidden by different means. "a" gets the state Gone from its field, so the
    // layout's "Visible: 0" shows in its properties. "b" was hidden by path, which neither removes
    // an item nor changes props.visible.
    EXPECT_FALSE(shown.children[0].props.visible);
    EXPECT_TRUE(shown.children[1].props.visible);

    VApp without;  // the same layout without the list
    lumoratest::compile_layouts(without, {list_layout});
    without.set_root("Page");
    // The tree is a temporary that lives to the end of the full expression, so the pointer into it
    // must not be stored. A list nobody set gives a node without children, not a missing node.
    EXPECT_TRUE(find_node(without.build_render_tree(), "Page/Items")->children.empty());
}

// "State:Selected:is_current" turns the state on by the field's text. An empty text, "0", "false"
// and a missing field count as off; other texts such as "1" or "yes" count as on.
TEST(RenderTree, BoundStates) {
    struct Case {
        std::map<std::string, std::string> fields;
        bool selected;
    };
    for (const Case& c :
         {Case{{{"is_current", "1"}}, true}, Case{{{"is_current", "yes"}}, true}, Case{{{"is_current", ""}}, false},
          Case{{{"is_current", "0"}}, false}, Case{{{"is_current", "false"}}, false}, Case{{}, false}}) {
        // Each case gets an app of its own, so no state can come from the case before.
        VApp app;
        lumoratest::compile_layouts(app, {list_layout});
        app.set_root("Page");
        app.set_list("items", {entry("a", c.fields)});
        RenderNode tree = app.build_render_tree();
        const RenderNode& row = *find_node(tree, "Page/Items/a");
        EXPECT_EQ(row.props.fill, c.selected ? "#ff222222" : "#ff111111") << c.selected;
        // The label has no binding. It changes colour because the state bound on the row reaches
        // the nodes below it.
        EXPECT_EQ(find_node(tree, "Page/Items/a/Label")->props.text_color, c.selected ? "#ff444444" : "#ff333333");
    }
}

// Bindings that replace a layout value need a usable field; otherwise the layout's value stands.
// Text and Image nodes differ: a missing field removes a Text, and a missing or empty one removes
// an Image.
TEST(RenderTree, FieldBindings) {
    VApp app;
    lumoratest::compile_layouts(app, {R"(Page << Box:
  Items << Box:
    Bind: "List:items"
    Row << Box:
      Title << Text:
        Text: "layout"
        Bind: "Field:title"
      Logo << Image:
        Source: "layout.png"
        Bind: "Field:logo"
      Glyph << Icon:
        Source: "layout.svg"
        Bind: "Field:logo"
      Card << Box:
        Size.Max Width: 100
        Aspect Ratio: 2
        Margins.Left: 3
        Layout.Grow: 4
        Href: "layout.html"
        Placeholder: "layout"
        Bind: "MaxWidth:w; Aspect:a; Indent:i; Grow:g; Href:h; Placeholder:p; Opacity:done"
  Outside << Text:
    Bind: "Field:title"
  OutsideImage << Image:
    Source: "x.png"
    Bind: "Field:logo; Opacity:done"
)"});
    // One app serves all cases and just the list is replaced, so a value left over from an earlier
    // entry would show up in a later case.
    app.set_root("Page");
    struct Case {
        std::map<std::string, std::string> fields;
        std::string title;  // "-" when the node is left out
        bool image_shown;
        // The same field "logo" is expected in two places: an Image gets it in media_source, an
        // Icon in props.source.
        std::string image_source, icon_source;
        double max_width, aspect, indent, grow, opacity;
        std::string href, placeholder;
    };
    // A table, one case a line.
    // clang-format off
    for (const Case& c : {
             // In the first case all fields are usable: "12px" reads as 12, and a Grow of 0 is
             // accepted. In the second, width -1, aspect 0, indent "wide" and grow -2 are refused,
             // so 100, 2, 3 and 4 remain from the layout. Its title is present but empty, so the
             // node stays with an empty text, unlike the "-" of the later cases. "done" follows
             // the truth rule of bound states: "x" gives opacity 1, while "false", "0" and an
             // empty text give 0.
             Case{{{"title", "One"}, {"logo", "one.png"}, {"w", "640"}, {"a", "1.5"}, {"i", "12px"}, {"g", "0"},
                   {"h", "one.html"}, {"p", "Name"}, {"done", "true"}},
                  "One", true, "one.png", "one.png", 640, 1.5, 12, 0, 1, "one.html", "Name"},
             Case{{{"title", ""}, {"logo", ""}, {"w", "-1"}, {"a", "0"}, {"i", "wide"}, {"g", "-2"}, {"h", ""},
                   {"p", ""}, {"done", "x"}},
                  "", false, "", "layout.svg", 100, 2, 3, 4, 1, "layout.html", "layout"},
             Case{{{"w", "0"}, {"done", "false"}}, "-", false, "", "layout.svg", 100, 2, 3, 4, 0, "layout.html", "layout"},
             Case{{{"w", "wide"}, {"done", "0"}}, "-", false, "", "layout.svg", 100, 2, 3, 4, 0, "layout.html", "layout"},
             Case{{{"done", ""}}, "-", false, "", "layout.svg", 100, 2, 3, 4, 0, "layout.html", "layout"},
         }) {
        // clang-format on
        app.set_list("items", {entry("e", c.fields)});
        RenderNode tree = app.build_render_tree();
        const RenderNode* title = find_node(tree, "Page/Items/e/Title");
        // The "-" stands for a node that is not there, which keeps it apart from a node whose text
        // is empty.
        EXPECT_EQ(title ? title->text : "-", c.title);
        const RenderNode* logo = find_node(tree, "Page/Items/e/Logo");
        EXPECT_EQ(logo != nullptr, c.image_shown);
        EXPECT_EQ(logo ? logo->props.media_source : "", c.image_source);
        EXPECT_EQ(find_node(tree, "Page/Items/e/Glyph")->props.source, c.icon_source);
        const RenderProps& card = find_node(tree, "Page/Items/e/Card")->props;
        EXPECT_EQ(card.max_width, c.max_width);
        EXPECT_EQ(card.aspect_ratio, c.aspect);
        EXPECT_EQ(card.margin_left, c.indent);
        EXPECT_EQ(card.grow, c.grow);
        EXPECT_EQ(card.opacity, c.opacity);
        EXPECT_EQ(card.href, c.href);
        EXPECT_EQ(card.placeholder, c.placeholder);
    }
    // Outside a list the entry never holds a key: the text node goes, the image goes with an empty source,
    // and "Opacity:" does nothing.
    RenderNode tree = app.build_render_tree();
    // The list still holds the last case's entry, but these nodes lie outside the bound Box and
    // see none of its fields.
    EXPECT_EQ(find_node(tree, "Page/Outside"), nullptr);
    EXPECT_EQ(find_node(tree, "Page/OutsideImage"), nullptr);
}

// An intent is recorded for a Button whose text has the form "list:", action, ":", target. "Bare"
// lacks the target, "Other" lacks the "list:" and "NotButton" is a Box, so none of the three is
// recorded.
TEST(RenderTree, Intents) {
    VApp app;
    lumoratest::compile_layouts(app, {R"(Page << Box:
  Open << Button:
    Intent: "list:open:project"
  Bare << Button:
    Intent: "list:open"
  Other << Button:
    Intent: "open:project"
  NotButton << Box:
    Intent: "list:open:project"
  Projects << Box:
    Bind: "List:projects"
    Row << Box:
      Go << Button:
        Intent: "list:open:project"
)"});
    app.set_root("Page");
    app.set_list("projects", {entry("p1"), entry("p2")});
    app.build_render_tree();
    app.set_list("projects", {entry("p1")});
    app.build_render_tree();  // the item gone takes its intent with it
    // Page/Open and the one remaining item's button make two. An intent left over from p2 would
    // make it three.
    ASSERT_EQ(app.node_intents().size(), 2u);
    const NodeIntent& open = app.node_intents().at("Page/Open");
    // Outside a list the text itself is split: "list:open:project" gives the action "open" and the
    // intent "project", with no entry id.
    EXPECT_EQ(open.intent, "project");
    EXPECT_EQ(open.entry_id, "");
    EXPECT_EQ(open.action, "open");
    const NodeIntent& in_list = app.node_intents().at("Page/Projects/p1/Go");
    // Inside a list the same text reads differently. The intent is the name of the bound list, and
    // the action is all that follows "list:", here "open:project".
    EXPECT_EQ(in_list.intent, "projects");
    EXPECT_EQ(in_list.entry_id, "p1");
    EXPECT_EQ(in_list.action, "open:project");
}

// A node bound to "ThemeList" repeats its first child for each registered theme and colours each
// copy from that theme, not from the active one. The path of each copy is recorded with its
// theme's key.
TEST(RenderTree, ThemeList) {
    VApp app;
    lumoratest::compile_layouts(app, {R"(Page << Box:
  Themes << Box:
    Bind: "ThemeList"
    Swatch << Button:
      Border:
        Fill.Start Color: #111
        Fill.End Color: #222
      Name << Text:
        Bind: "ThemeName"
      Maker << Box:
        By << Text:
          Bind: "ThemePublisher"
  Spaced << Box:
    Bind: "ThemeList "
    Child << Text:
      Bind: "ThemeName; ActiveThemeName"
  Active << Text:
    Bind: "ActiveThemePublisher"
)"});
    // The themes are added out of order to show that the items are sorted by key. The colour texts
    // are markers: f, p or t tells the palette entry and the capital the theme, so "#pA" can come
    // just from A's Primary.
    for (const char* name : {"C", "A", "B"})
        app.add_theme_json(lumoratest::theme_text(name, "P",
                                                  std::string(R"("Foreground": "#f)") + name + R"(", "Primary": "#p)" +
                                                      name + R"(", "Tertiary": "#t)" + name + "\""));
    app.select_theme("B (P)");
    app.set_root("Page");
    RenderNode tree = app.build_render_tree();
    const RenderNode& themes = *find_node(tree, "Page/Themes");
    EXPECT_EQ(child_names(themes), (Strings{"A (P)", "B (P)", "C (P)"}));
    struct Expected {
        const char* key;
        const char* border;
        double thickness;
        const char* fill;
        const char* colour;
    };
    // The active theme B is framed with its Foreground at thickness 3, the others with their
    // Tertiary at thickness 1. The fill is the theme's Primary in all three.
    for (const Expected& e : {Expected{"A (P)", "#tA", 1, "#pA", "#fA"}, Expected{"B (P)", "#fB", 3, "#pB", "#fB"},
                              Expected{"C (P)", "#tC", 1, "#pC", "#fC"}}) {
        std::string path = std::string("Page/Themes/") + e.key;
        const RenderNode& item = *find_node(tree, path);
        EXPECT_EQ(item.props.border_fill, e.border) << e.key;
        // The template's border has a start and an end colour, so the plain theme colour has to
        // replace the gradient as a whole.
        EXPECT_FALSE(item.props.border_is_gradient);
        EXPECT_EQ(item.props.border_thickness, e.thickness) << e.key;
        EXPECT_EQ(item.props.fill, e.fill);
        EXPECT_EQ(item.props.text_color, "");  // a Button keeps its own
        EXPECT_EQ(find_node(tree, path + "/Name")->props.text_color, e.colour);
        // The text lies one Box deeper than "Name", so the theme's colour and the theme itself
        // must be passed down through the item's whole subtree.
        EXPECT_EQ(find_node(tree, path + "/Maker/By")->props.text_color, e.colour);
        // Takes the first character of the key, which is the theme's name here: "A (P)" gives "A".
        EXPECT_EQ(find_node(tree, path + "/Name")->text, std::string(e.key, 1));
        EXPECT_EQ(find_node(tree, path + "/Maker/By")->text, "P");
        EXPECT_EQ(app.theme_buttons().at(path), e.key);
    }
    EXPECT_EQ(app.theme_buttons().size(), 3u);
    // A theme-list name with a trailing space is no theme list; outside one, ThemeName does nothing.
    const RenderNode& spaced = *find_node(tree, "Page/Spaced");
    EXPECT_EQ(child_names(spaced), (Strings{"Child"}));
    // The child keeps its layout name, so no copies were made, and its text is the active theme's
    // name from the second token.
    EXPECT_EQ(spaced.children[0].text, "B");
    EXPECT_EQ(find_node(tree, "Page/Active")->text, "P");
}

// A viewport height is a share of the window height, rounded to a whole number. It wins over a
// fixed "Size.Height", and a height override wins over both.
TEST(RenderTree, ViewportHeights) {
    VApp app;
    lumoratest::compile_layouts(app,
                                {"Page << Box:\n  Hero << Box:\n    Size.Height: 40\n    Size.Height Viewport: 0.5\n"
                                 "  Half << Box:\n    Size.Height Viewport: 0.3335\n"});
    app.set_root("Page");
    app.set_window_height(700);
    RenderNode tree = app.build_render_tree();
    // 0.5 of 700 is 350; the fixed 40 in the same node is passed over.
    EXPECT_EQ(find_node(tree, "Page/Hero")->props.height, 350);
    EXPECT_EQ(find_node(tree, "Page/Half")->props.height, 233);  // 233.45 rounded
    EXPECT_TRUE(app.uses_viewport_height());

    app.set_height_override("Page/Hero", 90);
    EXPECT_EQ(find_node(app.build_render_tree(), "Page/Hero")->props.height, 90);

    // A window height of 0 gives a height of 0. The flag tells that the layout depends on the
    // window, so it stays set even then.
    app.set_window_height(0);
    EXPECT_EQ(find_node(app.build_render_tree(), "Page/Half")->props.height, 0);
    EXPECT_TRUE(app.uses_viewport_height());
}

// With the state Mobile on, sizes are multiplied by the factors given to the app: the icon's width
// by the first, 20 * 2 = 40, and the font size by a factor of 1.25, 16 * 1.25 = 20.
TEST(RenderTree, MobileScalingUsesTheModelFactors) {
    VApp app;
    lumoratest::compile_layouts(
        app, {"Page << Box:\n  Glyph << Icon:\n    Size.Width: 20\n  Label << Text:\n    Font.Size: 16\n"});
    app.set_root("Page");
    app.set_app_state("Mobile", true);
    app.set_mobile_scales(2, 1.25, 1.25);
    RenderNode tree = app.build_render_tree();
    EXPECT_EQ(find_node(tree, "Page/Glyph")->props.width, 40);
    EXPECT_EQ(find_node(tree, "Page/Label")->props.font_size, 20);
}

}  // namespace
