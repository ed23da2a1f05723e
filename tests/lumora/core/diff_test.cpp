// The render-tree diff: patch kinds and order, list changes, reordering, repeated names, queued texts.
#include <gtest/gtest.h>

#include <limits>
#include <set>
#include <type_traits>

#include "lumora/core/diff.h"
#include "lumora/core/vapp.h"
#include "lumora_test_util.h"
#include "render_json.h"

namespace {

using namespace Lumora;
using lumoratest::node_json;
using lumoratest::ordered_json;
using lumoratest::patch_kind_name;

// A node named after the last segment of its path.
RenderNode make(const std::string& path, std::vector<RenderNode> children = {}, const std::string& text = "") {
    RenderNode node;
    node.path = path;
    // Without a slash rfind gives npos, and npos + 1 wraps to 0, so "App" is its own name;
    // "App/Title" gives "Title".
    node.name = path.substr(path.rfind('/') + 1);
    node.text = text;
    node.children = std::move(children);
    return node;
}

// "Kind path[@parent#index]" per patch, for compact expectations.
std::vector<std::string> summary(const PatchList& patches) {
    std::vector<std::string> lines;
    for (const Patch& patch : patches) {
        std::string line = std::string(patch_kind_name(patch.kind)) + " " + patch.path;
        // The other kinds find their node by path alone, so a parent and an index would tell
        // nothing about them.
        if (patch.kind == PatchKind::Insert || patch.kind == PatchKind::Replace)
            line += "@" + patch.parent_path + "#" + std::to_string(patch.index);
        lines.push_back(line);
    }
    return lines;
}

// What a view holds after applying the patches in order, each found by path as a view finds its widgets.
RenderNode* find_mutable(RenderNode& tree, const std::string& path) {
    // Searches depth first and takes the first match, so of two siblings with the same path the
    // earlier one is found. Gives null when the path is not in the tree.
    if (tree.path == path) return &tree;
    for (RenderNode& child : tree.children)
        if (RenderNode* found = find_mutable(child, path)) return found;
    return nullptr;
}

RenderNode apply_patches(RenderNode view, const PatchList& patches) {
    for (const Patch& patch : patches) {
        // Looked up anew for each patch, because earlier inserts and erases move the nodes in
        // their vectors and would leave old pointers dangling. An Insert names its parent; for the
        // other kinds it follows from the path.
        RenderNode* parent =
            find_mutable(view, patch.kind == PatchKind::Insert ? patch.parent_path : parent_node_path(patch.path));
        auto position = [&]() {
            auto& siblings = parent->children;
            return std::find_if(siblings.begin(), siblings.end(),
                                [&](const RenderNode& n) { return n.path == patch.path; });
        };
        switch (patch.kind) {
        case PatchKind::Insert:
            // No parent means that the patch brings the whole tree, as the first render does.
            if (patch.parent_path.empty()) {
                view = patch.node;
                break;
            }
            // An index equal to the number of children is valid and appends. Anything beyond would
            // mean that the diff counted on children the view does not have at this point.
            if (!parent || patch.index > static_cast<int>(parent->children.size())) {
                ADD_FAILURE() << "cannot insert " << patch.path;
                return view;
            }
            parent->children.insert(parent->children.begin() + patch.index, patch.node);
            break;
        case PatchKind::Remove:
            // The parent is tested first because position() dereferences it.
            if (!parent || position() == parent->children.end()) {
                ADD_FAILURE() << "cannot remove " << patch.path;
                return view;
            }
            parent->children.erase(position());
            break;
        case PatchKind::Update: {
            RenderNode* node = find_mutable(view, patch.path);
            // An Update carries the node's fields but no children, so the view's own are set aside
            // and put back. Without this the whole subtree would disappear.
            std::vector<RenderNode> children = std::move(node->children);
            *node = patch.node;
            node->children = std::move(children);
            break;
        }
        case PatchKind::Replace:
            // The root has no parent in the view to look it up in, so it is overwritten directly.
            if (view.path == patch.path)
                view = patch.node;
            else
                *position() = patch.node;
            break;
        case PatchKind::SetText: find_mutable(view, patch.path)->text = patch.node.text; break;
        }
    }
    return view;
}

RenderNode list_of(const std::vector<std::string>& names) {
    std::vector<RenderNode> children;
    // The name doubles as the text, so a node that ends up in the wrong place also differs in
    // content.
    for (const std::string& name : names) children.push_back(make("P/" + name, {}, name));
    return make("P", std::move(children));
}

TEST(Diff, ChildOrderIsRestoredWithTheFewestMoves) {
    struct Case {
        std::vector<std::string> before, after;
        std::vector<std::string> patches;
    };
    for (const Case& c : {
             // A move is a Remove and a later Insert, and the longest run of children already in
             // the right order stays put. For c, a, b the old positions are 2, 0, 1: a and b keep
             // their order and only c moves. For c, b, a no two are in order, so one child stays
             // and two move. Removes come first, in old order; Inserts follow in new order, each
             // index being the final position.
             Case{{"a", "b", "c"}, {"a", "b", "c"}, {}},
             Case{{"a", "b", "c"}, {"a", "c"}, {"Remove P/b"}},
             Case{{"a", "b", "c"}, {"x", "a", "b", "c"}, {"Insert P/x@P#0"}},
             Case{{"a", "b", "c"}, {"c", "a", "b"}, {"Remove P/c", "Insert P/c@P#0"}},
             Case{{"a", "b", "c"}, {"b", "c", "a"}, {"Remove P/a", "Insert P/a@P#2"}},
             Case{{"a", "b", "c"}, {"c", "b", "a"}, {"Remove P/b", "Remove P/c", "Insert P/c@P#0", "Insert P/b@P#1"}},
             Case{{"a", "b", "c", "d"},
                  {"b", "a", "d", "c"},
                  {"Remove P/b", "Remove P/d", "Insert P/b@P#0", "Insert P/d@P#2"}},
             Case{{"a", "b", "c", "d"},
                  {"d", "x", "b"},
                  {"Remove P/a", "Remove P/c", "Remove P/d", "Insert P/d@P#0", "Insert P/x@P#1"}},
         }) {
        RenderNode before = list_of(c.before), after = list_of(c.after);
        PatchList patches;
        diff_node(before, after, patches);
        EXPECT_EQ(summary(patches), c.patches) << testing::PrintToString(c.after);
        // Replaying the patches guards against a listing that looks right but carries wrong nodes
        // or indices.
        EXPECT_EQ(node_json(apply_patches(before, patches)), node_json(after)) << testing::PrintToString(c.after);
    }
}

TEST(Diff, EarlierChildrenOfARepeatedNameAreRemoved) {
    // The later of two old children with one name is the one matched; the earlier one must go.
    RenderNode before = make("P", {make("P/a", {}, "early"), make("P/b"), make("P/a", {}, "late")});
    RenderNode after = make("P", {make("P/b"), make("P/a", {}, "late")});
    PatchList patches;
    diff_node(before, after, patches);
    // One Remove is enough because a view finds the first "P/a", which is the early one. The late
    // one already follows "P/b" and has the same text, so it needs neither a move nor an Update.
    EXPECT_EQ(summary(patches), (std::vector<std::string>{"Remove P/a"}));
    EXPECT_EQ(node_json(apply_patches(before, patches)), node_json(after));

    after = make("P", {make("P/a", {}, "new"), make("P/b")});
    patches.clear();
    diff_node(before, after, patches);
    // Here the matched child has to move in front of "P/b", so it is removed as well. Both Removes
    // name the same path and take the two children one after the other.
    EXPECT_EQ(summary(patches), (std::vector<std::string>{"Remove P/a", "Remove P/a", "Insert P/a@P#0"}));
    EXPECT_EQ(node_json(apply_patches(before, patches)), node_json(after));

    // A second child of a name that was there once is inserted: the old child pairs with the first only.
    before = make("P", {make("P/a", {}, "one")});
    after = make("P", {make("P/a", {}, "one"), make("P/a", {}, "two")});
    patches.clear();
    diff_node(before, after, patches);
    EXPECT_EQ(summary(patches), (std::vector<std::string>{"Insert P/a@P#1"}));
    EXPECT_EQ(node_json(apply_patches(before, patches)), node_json(after));
}

TEST(Diff, NodeChanges) {
    RenderNode before = make("App", {make("App/Title", {}, "One"), make("App/Box", {make("App/Box/Inner")})});
    RenderNode after = before;
    after.children[0].text = "Two";
    after.children[1].kind = NodeKind::Button;
    // This change gets no patch of its own: the Replace above it already carries the new subtree,
    // and a patch below would be redundant.
    after.children[1].children[0].text = "below a replaced node";
    PatchList patches;
    diff_node(before, after, patches);
    // The Replace says index 0 although the box is the second child, so its index is not a
    // position; the node has to be found by its path.
    ASSERT_EQ(summary(patches), (std::vector<std::string>{"Update App/Title", "Replace App/Box@App#0"}));
    EXPECT_TRUE(patches[0].node.children.empty());
    EXPECT_EQ(patches[0].node.text, "Two");
    EXPECT_EQ(patches[0].parent_path, "");
    EXPECT_EQ(node_json(patches[1].node), node_json(after.children[1]));  // the whole new subtree

    // The root's Update comes before its children's Removes and the patches below them.
    after = make("App", {make("App/Box", {make("App/Box/Inner", {}, "x")})}, "root text");
    patches.clear();
    diff_node(before, after, patches);
    // "App/Box" itself has not changed and gets no patch, but the diff still goes down into it and
    // finds the inner node.
    EXPECT_EQ(summary(patches), (std::vector<std::string>{"Update App", "Remove App/Title", "Update App/Box/Inner"}));
}

TEST(Diff, SameFields) {
    RenderNode a = make("P/a", {}, "t"), b = make("Q/b", {make("Q/b/c")}, "t");
    b.kind = NodeKind::Text;
    EXPECT_TRUE(same_node_fields(a, b));  // kind, name, path and children take no part
    // Each function changes a single kind of field, so a comparison that forgets one fails on
    // exactly that entry.
    for (auto change : std::vector<void (*)(RenderNode&)>{[](RenderNode& n) { n.text = "u"; },
                                                          [](RenderNode& n) { n.selected = "v"; },
                                                          [](RenderNode& n) {
                                                              n.options = {{"v", "V"}};
                                                          },
                                                          [](RenderNode& n) { n.props.data = "d"; }}) {
        RenderNode c = a;
        change(c);
        EXPECT_FALSE(same_node_fields(a, c));
    }
    RenderNode labelled = a, relabelled = a;
    // The two options have the same value and differ in their label alone, which must count as a
    // change because the label is shown.
    labelled.options = {{"v", "V"}};
    relabelled.options = {{"v", "W"}};
    EXPECT_FALSE(same_node_fields(labelled, relabelled));

    // Every property, one at a time: all but the six that no consumer redraws for are compared.
    const std::set<std::string> not_compared = {"font_family", "shrink", "visible", "text", "bind", "height_viewport"};
    auto change = [](auto& member) {
        using Member = std::decay_t<decltype(member)>;
        // Picks a change by type that is sure to leave the default, whatever that is: flip, add
        // 0.5 or append. The branches must be "if constexpr", since appending a string would not
        // compile for a number.
        if constexpr (std::is_same_v<Member, bool>)
            member = !member;
        else if constexpr (std::is_same_v<Member, double>)
            member += 0.5;
        else
            member += "x";
    };
    std::size_t count = 0;
    RenderProps defaults;
    // The first pass only counts the properties. The loop then takes fresh defaults in each round
    // and changes the one whose running number is k, so no change can hide another and a property
    // added to for_each_prop is covered by itself.
    lumoratest::for_each_prop(defaults, [&](const char*, auto&) { ++count; });
    for (std::size_t k = 0; k < count; ++k) {
        RenderProps changed;
        std::string name;
        std::size_t i = 0;
        lumoratest::for_each_prop(changed, [&](const char* member_name, auto& member) {
            if (i++ != k) return;
            change(member);
            name = member_name;
        });
        // Equality is expected exactly for the names in not_compared, so this fails both when a
        // compared property is forgotten and when an ignored one starts to count.
        EXPECT_EQ(same_props(RenderProps{}, changed), not_compared.count(name) > 0) << name;
    }
    RenderProps not_a_number;
    not_a_number.width = std::numeric_limits<double>::quiet_NaN();
    EXPECT_FALSE(same_props(RenderProps{}, not_a_number));
    RenderProps nan;
    nan.rotation = std::numeric_limits<double>::quiet_NaN();
    // NaN is unequal even to itself, so a node with such a value counts as changed although
    // nothing was written to it.
    EXPECT_FALSE(same_props(nan, nan));
}

TEST(Diff, ParentNodePath) {
    struct Case {
        const char* path;
        const char* parent;
    };
    // The path is cut at its last slash. Without one there is no parent, and "/a" is cut at
    // position 0, which also leaves an empty string.
    for (const Case& c : {Case{"a/b/c", "a/b"}, Case{"a", ""}, Case{"", ""}, Case{"a/", "a"}, Case{"/a", ""}})
        EXPECT_EQ(parent_node_path(c.path), c.parent) << c.path;
}

// "Rule" becomes the separator between two rows, with a path made of the row's id and ":sep".
// "Main" and "Other" are both boxes with a "Title", while "Side" is of another kind; the root
// tests rely on this.
const char* const page_layout = R"(App << Box:
  Main << Box:
    Title << Text:
      Text: "Title"
    Items << Box:
      Bind: "List:items"
      Row << Box:
        Margins.Bottom: 0 @Last: 6
        Label << Text:
          Bind: "Field:title"
      Rule << Box
  Side << Text
  Other << Box:
    Title << Text:
      Text: "Other"
    Extra << Box
  Name << Editor
Solo << Box
)";

// The id is also the title, so the label of each row shows which entry it came from.
ListEntries entries(const std::vector<std::string>& ids) {
    ListEntries list;
    for (const std::string& id : ids) list.push_back({id, {{"title", id}}});
    return list;
}

// Starts each test with "App/Main" as root and three entries, but nothing rendered yet. The first
// render therefore gives one Insert of the whole tree, and a test that wants later changes alone
// has to render once and drop that result.
class RenderDiff : public testing::Test {
protected:
    void SetUp() override {
        lumoratest::compile_layouts(app, {page_layout});
        app.set_root("App/Main");
        app.set_list("items", entries({"a", "b", "c"}));
    }

    // Each call also moves the application on to the new tree, so two calls in a row do not give
    // the same patches.
    std::vector<std::string> render() { return summary(app.render()); }

    VApp app;
};

TEST_F(RenderDiff, FirstRenderInsertsTheWholeTreeAndUnchangedRendersGiveNothing) {
    PatchList first = app.render();
    ASSERT_EQ(summary(first), (std::vector<std::string>{"Insert App/Main@#0"}));
    EXPECT_EQ(node_json(first[0].node), node_json(*app.last_tree()));
    EXPECT_EQ(first[0].node.children.size(), 2u);
    EXPECT_TRUE(render().empty());

    app.set_text_override("App/Main/Title", "New");
    PatchList changed = app.render();
    ASSERT_EQ(summary(changed), (std::vector<std::string>{"Update App/Main/Title"}));
    EXPECT_EQ(changed[0].node.text, "New");
    EXPECT_EQ(changed[0].node.path, "App/Main/Title");
}

TEST_F(RenderDiff, ListChanges) {
    app.render();
    app.set_list("items", entries({"a", "c"}));
    // A separator belongs to the row before it, so "b" takes "b:sep" along. "a:sep" stays, now
    // between "a" and "c".
    EXPECT_EQ(render(), (std::vector<std::string>{"Remove App/Main/Items/b", "Remove App/Main/Items/b:sep"}));

    // The new last item gains "Last", which here changes its bottom margin.
    app.set_list("items", entries({"a"}));
    EXPECT_EQ(render(), (std::vector<std::string>{"Remove App/Main/Items/a:sep", "Remove App/Main/Items/c",
                                                  "Update App/Main/Items/a"}));

    // "a" loses "First" and then "z" does; neither state changes a field of theirs.
    app.set_list("items", entries({"z", "a"}));
    EXPECT_EQ(render(), (std::vector<std::string>{"Insert App/Main/Items/z@App/Main/Items#0",
                                                  "Insert App/Main/Items/z:sep@App/Main/Items#1"}));
    app.set_list("items", entries({"y", "z", "a"}));
    EXPECT_EQ(render(), (std::vector<std::string>{"Insert App/Main/Items/y@App/Main/Items#0",
                                                  "Insert App/Main/Items/y:sep@App/Main/Items#1"}));

    // A re-sorted list reaches its new order.
    app.set_list("items", entries({"a", "y", "z"}));
    // The old children are y, y:sep, z, z:sep, a. The first three keep their order, so only "a"
    // moves. "z" is now last: it loses its separator and gains the larger margin, hence the
    // Update. The margin "a" gives up needs no patch, as its Insert carries the new fields.
    EXPECT_EQ(render(),
              (std::vector<std::string>{"Remove App/Main/Items/z:sep", "Remove App/Main/Items/a",
                                        "Insert App/Main/Items/a@App/Main/Items#0",
                                        "Insert App/Main/Items/a:sep@App/Main/Items#1", "Update App/Main/Items/z"}));
}

TEST_F(RenderDiff, ViewReachesEveryNewTree) {
    std::vector<std::vector<std::string>> orders{{"a", "b", "c"}, {"c", "b", "a"}, {"b", "d"}, {"d", "a", "b", "c"}, {},
                                                 {"a"},           {"c", "a", "b"}};
    // Starts as an empty node that the first Insert replaces. It is then carried through all the
    // orders without a reset, so an error in one step would also spoil those after it.
    RenderNode view;
    for (const auto& order : orders) {
        app.set_list("items", entries(order));
        view = apply_patches(view, app.render());
        EXPECT_EQ(node_json(view), node_json(*app.last_tree())) << testing::PrintToString(order);
    }
}

TEST_F(RenderDiff, RootChanges) {
    app.render();
    app.set_root("App/Side");  // another kind: the whole root is replaced
    PatchList replaced = app.render();
    // The patch names the new root's path and not the one it replaces, and its parent comes from
    // that new path even though "App" is not part of the tree.
    ASSERT_EQ(summary(replaced), (std::vector<std::string>{"Replace App/Side@App#0"}));
    EXPECT_EQ(replaced[0].node.kind, NodeKind::Text);

    app.set_root("Solo");
    EXPECT_EQ(render(), (std::vector<std::string>{"Replace Solo@#0"}));

    // Same kind: the roots are compared, their children matched by name, paths taken from the new tree.
    app.set_root("App/Main");
    app.render();
    app.set_root("App/Other");
    // The Remove uses the old path, since the view still knows the child by it, while the Update
    // and the Insert use paths below the new root. The two titles pair up by name and differ in
    // text. The root itself gets no Update, because a new name or path is not a changed field.
    EXPECT_EQ(render(), (std::vector<std::string>{"Remove App/Main/Items", "Update App/Other/Title",
                                                  "Insert App/Other/Extra@App/Other#1"}));
}

TEST_F(RenderDiff, QueuedEditorTextsComeLast) {
    app.render();
    app.set_text_override("App/Main/Title", "Changed");
    // "App/Name" is queued twice, and both texts must arrive in the order they were queued: later
    // ones neither replace nor merge with earlier ones. The paths also lie outside the rendered
    // root, which does not stop them from being sent.
    for (const auto& [path, text] : EditorTexts{{"App/Name", "one"}, {"App/Other", "two"}, {"App/Name", "three"}})
        app.queue_editor_text(path, text);
    PatchList patches = app.render();
    EXPECT_EQ(summary(patches), (std::vector<std::string>{"Update App/Main/Title", "SetText App/Name",
                                                          "SetText App/Other", "SetText App/Name"}));
    EXPECT_EQ(patches[3].node.text, "three");
    // The target stands in the patch's own path; the node serves only to carry the text.
    EXPECT_TRUE(patches[3].node.path.empty());
    // Rendering empties the queue, otherwise the next render would set the same texts again and
    // overwrite what was typed since.
    EXPECT_TRUE(app.queued_editor_texts().empty());
    EXPECT_TRUE(render().empty());
}

TEST_F(RenderDiff, TheFirstRenderAlsoPushesQueuedTexts) {
    app.queue_editor_text("App/Name", "one");
    // The tree comes before the text, so that a view has created its widgets by the time it looks
    // for the editor.
    EXPECT_EQ(render(), (std::vector<std::string>{"Insert App/Main@#0", "SetText App/Name"}));
}

}  // namespace
