/*
 * Exercises the tree of layers and attributes in memory, without parsing any source. The tests
 * build small trees with add_layer and add_attribute, keep the returned pointers, and compare them
 * with what lookups by name or path, child lists and collectors give back. Much of it concerns
 * when cached name indexes notice a change, and what listeners may see or alter while they run.
 * The last tests cover teardown, where the order of destruction decides which objects can still be
 * read.
 */
#include <gtest/gtest.h>

#include "strata/attribute.h"
#include "strata/layer.h"
#include "strata/layout_document.h"
#include "strata/tree.h"

namespace {

using namespace Strata;

TEST(ObjectModel, NameIndexFollowsStructuralChangesOnly) {
    SLayer layer("Card");
    SAttribute* first = layer.add_attribute("Fill");
    EXPECT_EQ(layer.find("Fill"), first);
    SAttribute* second = layer.add_attribute("Fill");
    // Of two attributes with the same name, the one added last is found.
    EXPECT_EQ(layer.find("Fill"), second);
    EXPECT_EQ(layer.find_attribute(std::string("Fill")), second);

    SAttribute* size = layer.add_attribute("Font.Size");
    EXPECT_EQ(layer.find("Font.Size"), size);
    // A dotted name is a single key: "Font" is not a parent that could be looked up on its own.
    EXPECT_EQ(layer.find("Font"), nullptr);

    // A rename is seen only once the layer's children change again.
    size->set_name("Font.Weight");
    EXPECT_EQ(layer.find("Font.Size"), size);
    EXPECT_EQ(layer.find("Font.Weight"), nullptr);
    // Adding a layer is enough to refresh the lookup of attributes; the change need not concern an
    // attribute.
    layer.add_layer("Child");
    EXPECT_EQ(layer.find("Font.Size"), nullptr);
    EXPECT_EQ(layer.find("Font.Weight"), size);
}

TEST(ObjectModel, PathsAndNavigation) {
    SLayer root;
    SAttribute* top_attribute = root.add_attribute("Fill");
    SLayer* app = root.add_layer("App");
    SLayer* card = app->add_layer("Card");
    SLayer* title = card->add_layer("Title");
    SAttribute* fill = card->add_attribute("Fill");
    SAttribute* hover = fill->add_attribute("Hover:Pressed");
    SAttribute* size = title->add_attribute("Font.Size");

    EXPECT_EQ(root.path(), "");
    EXPECT_EQ(layer_path(&root), "");
    EXPECT_EQ(top_attribute->path(), "Fill");
    EXPECT_EQ(app->path(), "App");
    EXPECT_EQ(title->path(), "App/Card/Title");
    EXPECT_EQ(size->path(), "App/Card/Title/Font.Size");
    // Layers and attributes are joined by "/", but a state override follows its attribute after
    // ".". The root's empty name adds nothing, so no path starts with a separator.
    EXPECT_EQ(hover->path(), "App/Card/Fill.Hover:Pressed");

    EXPECT_EQ(top_level_layer(title), app);
    EXPECT_EQ(top_level_layer(app), app);
    // The root has no layer above it to stop below, so it counts as its own top-level layer.
    EXPECT_EQ(top_level_layer(&root), &root);
    EXPECT_EQ(outermost_layer(title), &root);
    // The search climbs from the override past the attribute that holds it to the layer.
    EXPECT_EQ(enclosing_layer(hover), card);
    EXPECT_EQ(enclosing_layer(&root), nullptr);

    struct Case {
        std::string path;
        SLayer* found;
    };
    // A trailing "/" is harmless because splitting yields no piece after it, while a leading or
    // doubled one yields an empty piece that matches no layer. The path has to begin at a child of
    // the given layer, so "Card" alone fails, and "App/Card/Fill" fails because Fill is an
    // attribute.
    for (const Case& c : {Case{"", nullptr}, Case{"/App", nullptr}, Case{"App/", app}, Case{"App/Card/Title", title},
                          Case{"App//Card", nullptr}, Case{"Card", nullptr}, Case{"App/Card/Fill", nullptr}})
        EXPECT_EQ(find_layer_by_path(&root, c.path), c.found) << c.path;
}

TEST(ObjectModel, FirstMatchingChildWithoutBacktracking) {
    SLayer root;
    root.add_layer("A");
    SLayer* second = root.add_layer("A");
    SLayer* b = second->add_layer("B");
    // The first A is taken and has no B, so the search ends there without trying the second A.
    EXPECT_EQ(find_layer_by_path(&root, "A/B"), nullptr);
    EXPECT_EQ(find_layer_by_parts(second, {"B"}), b);
}

// The indexes by name follow appends one by one and rebuild after reorders and renames.
TEST(ObjectModel, ChildIndexesFollowEveryStructuralChange) {
    SLayer layer("L");
    SLayer* first = layer.add_layer("A");
    EXPECT_EQ(layer.child_layer("A"), first);
    SLayer* second = layer.add_layer("A");
    SAttribute* fill = layer.add_attribute("Fill");
    // Among layers of the same name the first child wins, the opposite of attributes, where the
    // last one does.
    EXPECT_EQ(layer.child_layer("A"), first);
    EXPECT_EQ(layer.find("Fill"), fill);
    layer.reorder_children({second, first});
    // The winner follows the order of the children, not the order of their creation, so the
    // reorder changes it.
    EXPECT_EQ(layer.child_layer("A"), second);
    first->set_name("B");
    EXPECT_EQ(layer.child_layer("B"), nullptr);
    // An added attribute also refreshes the index of layers, which is what makes the rename to "B"
    // visible.
    layer.add_attribute("Size");
    EXPECT_EQ(layer.child_layer("B"), first);
    EXPECT_EQ(find_child_layer(&layer, "A"), second);

    SAttribute* hover = fill->add_attribute("Hover");
    EXPECT_EQ(fill->find_override("Hover"), hover);
    SAttribute* again = fill->add_attribute("Hover");
    EXPECT_EQ(fill->find_override("Hover"), again);
    EXPECT_EQ(fill->find_override("Pressed"), nullptr);
}

TEST(ObjectModel, Splitting) {
    struct Case {
        std::string text;
        std::vector<std::string> pieces;
    };
    // Empty pieces at the start and in the middle are kept, but none is produced after a final
    // separator: ":A" gives two pieces and "A:" gives one.
    for (const Case& c : {Case{"", {}}, Case{"Hover", {"Hover"}}, Case{"A::B", {"A", "", "B"}}, Case{":A", {"", "A"}},
                          Case{"A:", {"A"}}, Case{"Focused:Hover", {"Focused", "Hover"}}}) {
        EXPECT_EQ(split_text(c.text, ':'), c.pieces) << c.text;
        // split_path returns another container, which is copied into a vector so that both
        // functions are held to the same expected pieces.
        auto deque = split_path(c.text, ':');
        EXPECT_EQ(std::vector<std::string>(deque.begin(), deque.end()), c.pieces) << c.text;
    }
}

TEST(ObjectModel, ReorderMovesOnlyTheListedChildren) {
    SLayer layer("L");
    SAttribute* a = layer.add_attribute("a");
    SLayer* x = layer.add_layer("X");
    SAttribute* b = layer.add_attribute("b");
    SLayer* y = layer.add_layer("Y");
    auto revision = layer.children_revision();
    // The listed children share out the places they held before. X and Y were at 1 and 3, so Y
    // goes to 1 and X to 3, while the attributes at 0 and 2 stay put.
    layer.reorder_children({y, x});
    std::vector<SObject*> order;
    for (const auto& child : layer.children()) order.push_back(child.get());
    EXPECT_EQ(order, (std::vector<SObject*>{a, y, b, x}));
    // One reorder raises the revision by one, however many children it moves.
    EXPECT_EQ(layer.children_revision(), revision + 1);

    // Repeated or foreign entries are ignored rather than owning a child twice.
    SLayer other("Other");
    // Only one X is left once the repeat and the foreign layer are ignored, and it goes back into
    // its own place.
    layer.reorder_children({x, x, &other});
    order.clear();
    for (const auto& child : layer.children()) order.push_back(child.get());
    EXPECT_EQ(order, (std::vector<SObject*>{a, y, b, x}));
}

TEST(ObjectModel, Collections) {
    SLayer layer("L");
    SAttribute* a = layer.add_attribute("a");
    SAttribute* hover = a->add_attribute("Hover");
    SLayer* child = layer.add_layer("C");
    SAttribute* inner = child->add_attribute("inner");
    SLayer* grandchild = child->add_layer("G");
    EXPECT_EQ(collect_attributes(&layer, false), (std::vector<SAttribute*>{a}));
    // An override comes right after its attribute, and the attributes of child layers follow. The
    // call without recursion leaves out overrides as well as deeper layers.
    EXPECT_EQ(collect_attributes(&layer, true), (std::vector<SAttribute*>{a, hover, inner}));
    EXPECT_EQ(layer_children(&layer), (std::vector<SLayer*>{child}));
    EXPECT_EQ(collect_layer_children(&layer, true), (std::vector<SLayer*>{child, grandchild}));
}

TEST(ListenerRegistry, RunTakesTheListenersPresentAtItsStart) {
    ListenerRegistry registry;
    std::vector<int> calls;
    // The listeners capture these ids by reference, since an id exists only once add has returned.
    std::int32_t late = -1;
    std::int32_t self = -1;
    registry.add([&] {
        calls.push_back(0);
        registry.remove(late);
        registry.add([&] { calls.push_back(9); });
    });
    self = registry.add([&] {
        calls.push_back(1);
        registry.remove(self);
    });
    late = registry.add([&] { calls.push_back(2); });
    registry.run();
    // The first listener removes the third before its turn, so 2 is never recorded. The listener
    // it adds is not part of this run.
    EXPECT_EQ(calls, (std::vector<int>{0, 1}));
    calls.clear();
    registry.run();
    // The second listener removed itself during the first run, and the one added then now records
    // 9. Another is added during this run and has to wait for the next.
    EXPECT_EQ(calls, (std::vector<int>{0, 9}));
}

TEST(ObjectModel, DestructionOrder) {
    // Declared outside the block so that it outlives the tree whose listeners write to it.
    std::vector<std::string> events;
    {
        SLayer root;
        SLayer* a = root.add_layer("A");
        SAttribute* fill = a->add_attribute("Fill");
        SLayer* b = root.add_layer("B");
        root.destroy_listeners().add([&] { events.push_back("root"); });
        a->destroy_listeners().add([&] { events.push_back("A"); });
        fill->destroy_listeners().add([&] { events.push_back("A/Fill"); });
        b->destroy_listeners().add([&] {
            // Children already gone are no longer listed by their parent.
            events.push_back("B, root lists " + std::to_string(b->parent()->children().size()));
        });
    }
    // A parent's listeners run before those of its children, and siblings go in order, each with
    // its subtree. B is already off the root's list when its own listener runs.
    EXPECT_EQ(events, (std::vector<std::string>{"root", "A", "A/Fill", "B, root lists 0"}));
}

TEST(LayoutDocument, OwnsTheRoot) {
    LayoutDocument document;
    EXPECT_EQ(document.root_layer(), nullptr);
    destroy_root_layer(document);  // nothing to do
    create_root_layer(document);
    ASSERT_NE(document.root_layer(), nullptr);
    EXPECT_EQ(document.root_layer()->name(), "");
    EXPECT_EQ(document.root_layer()->parent(), nullptr);
    SLayer* theme = document.root_layer()->add_layer("Theme");
    EXPECT_EQ(document.find_layer("Theme"), theme);
    // An empty name does not stand for the root.
    EXPECT_EQ(document.find_layer(""), nullptr);
    destroy_root_layer(document);
    EXPECT_EQ(document.root_layer(), nullptr);
    // Looking up a layer in a document without a root gives null.
    EXPECT_EQ(document.find_layer("Theme"), nullptr);
    create_root_layer(document);  // and the document's destructor frees this one
    document.root_layer()->add_layer("Left");
}

// A teardown in which links, dependents, bases and override caches point every way across the tree,
// with listeners that read during it; meant to run under the address sanitizer. (An object's own
// destroy listeners run once its own record is gone, so they read other objects.)
TEST(ObjectModel, TeardownWithLinksBasesAndListeners) {
    int reads = 0;
    {
        LayoutDocument document;
        create_root_layer(document);
        SLayer* root = document.root_layer();
        SLayer* base = root->add_layer("Base");
        SAttribute* base_fill = base->add_attribute("Fill");
        base_fill->set_value(Value(1.0));
        base_fill->add_attribute("Hover")->set_value(Value(2.0));
        SLayer* derived = root->add_layer("Derived");
        derived->set_base(base);
        SAttribute* fill = derived->add_attribute("Fill");
        fill->add_attribute("Pressed")->set_value(Value(3.0));
        SAttribute* early = root->add_attribute("Early");
        SAttribute* late = derived->add_attribute("Late");

        // Links in both directions of the teardown order.
        fill->set_link("Early");
        fill->set_link_target(early);
        early->set_link("Late");
        early->set_link_target(late);
        // Fill itself holds only Pressed, so a number for Hover has to come from the Fill of Base.
        ASSERT_NE(number_value(fill, {"Hover"}), nullptr);  // builds a cache over the base chain

        // Runs after the base has gone, while the derived layer's children are still there.
        derived->destroy_listeners().add([&] {
            ++reads;
            // With Base gone the inherited Hover must vanish too, which leaves Pressed as the only
            // entry in the map.
            EXPECT_EQ(number_value(fill, {"Hover"}), nullptr);
            EXPECT_EQ(fill->override_map(true).size(), 1u);
        });
        late->value_listeners().add([&] { ++reads; });
        early->link_listeners().add([&] { ++reads; });
    }
    // The destroy listener accounts for one read, so the other two listeners together must have
    // run exactly once.
    EXPECT_EQ(reads, 2);
}

}  // namespace
