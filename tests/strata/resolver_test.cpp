/*
 * Checks how base references, inheritance and links are resolved in a layout tree, mostly by
 * comparing a text dump of a small tree with the expected lines. Sources given to resolve() pass
 * through build_sources, which sets the bases and then copies what is inherited; resolve_tree
 * follows, so that links are looked up in the finished tree. Other tests build layers by hand and
 * make the same calls in the same order, because copying needs the base pointers to be set. The
 * random-tree test runs the library beside plain recursive versions of the same rules and expects
 * equal results.
 */
#include "strata/resolver.h"

#include <gtest/gtest.h>

#include <random>

#include "strata/attribute.h"
#include "strata/layer.h"
#include "strata/layout_document.h"
#include "strata/log.h"
#include "strata/model_builder.h"
#include "strata/tree.h"
#include "strata_test_util.h"
#include "tree_dump.h"

namespace {

using namespace Strata;
using stratatest::build_sources;
using stratatest::dump_tree;
using stratatest::LogCapture;

// Owns the document, so layer and attribute pointers taken from it stay valid as long as the test
// holds the result.
struct Resolved {
    LayoutDocument document;
    std::string tree;
    std::vector<std::string> messages;
};

// Builds the sources as one folder, resolves links once on the root, and dumps the tree.
std::unique_ptr<Resolved> resolve(const std::vector<std::string>& sources) {
    auto result = std::make_unique<Resolved>();
    // Starts before the build, so messages from building and inheritance are kept as well as those
    // about links.
    LogCapture capture;
    build_sources(result->document, sources);
    result->document.root_layer()->resolve_tree();
    result->tree = dump_tree(*result->document.root_layer());
    result->messages = capture.messages;
    return result;
}

std::string resolved_tree(const std::string& source) { return resolve({source})->tree; }

TEST(BaseResolution, OwnTopLevelLayerFirstThenTheRoot) {
    // App has no Box of its own, so the search goes on to the root and Button copies Fill 1.
    EXPECT_EQ(resolved_tree("Box:\n  Fill: 1\nApp:\n  Button << Box\n"),
              "Box\nBox/Fill = number 1\nApp\nApp/Button << Box\nApp/Button/Fill = number 1\n");
    // The search starts at App, the top-level layer around Button, and not at Screen. App/Box is
    // found before the root's Box, so Fill is 2.
    EXPECT_EQ(resolved_tree("Box\nApp:\n  Box:\n    Fill: 2\n  Screen:\n    Button << Box\n"),
              "Box\nApp\nApp/Box\nApp/Box/Fill = number 2\nApp/Screen\nApp/Screen/Button << App/Box\n"
              "App/Screen/Button/Fill = number 2\n");
    // Inside a direct child of the root a reference first means a child of that layer itself.
    EXPECT_EQ(resolved_tree("Part:\n  Fill: 1\nPanel << Part:\n  Part:\n    Fill: 2\n"),
              "Part\nPart/Fill = number 1\nPanel << Panel/Part\nPanel/Part\nPanel/Part/Fill = number 2\n"
              "Panel/Fill = number 2\n");
}

TEST(BaseResolution, RefusesSelfEnclosingAndCycles) {
    // A layer that finds itself is left without a base, which the dump shows by the missing "<<".
    EXPECT_EQ(resolved_tree("A << A\n"), "A\n");
    // A encloses B, and copying A into B would copy B into itself.
    EXPECT_EQ(resolved_tree("A:\n  B << A\n"), "A\nA/B\n");
    // C derives from A, so B, inside A, may not derive from C.
    EXPECT_EQ(resolved_tree("C << A\nA:\n  B << C\n"), "C << A\nC/B\nA\nA/B\n");
    // Of two layers naming each other, the first resolved gets its base.
    EXPECT_EQ(resolved_tree("P << Q\nQ << P\n"), "P << Q\nQ\n");
}

TEST(Inheritance, AttributesAndOverrides) {
    // Keep declares Fill, so its 9 stands and only Size and Line are copied. Derived declares just
    // a Pressed override for Fill, so the plain value 1 is filled in from Base.
    auto result = resolve({"Base:\n  Fill: 1 @Hover: 7\n  Size: 2\n  Line: 3 @Hover: 4\n"
                           "Keep << Base:\n  Fill: 9\n"
                           "Derived << Base:\n  Extra: 0\n  @Pressed:\n    Fill: 5\n"});
    EXPECT_EQ(result->tree,
              "Base\nBase/Fill = number 1\nBase/Fill.Hover = number 7\nBase/Size = number 2\nBase/Line = number 3\n"
              "Base/Line.Hover = number 4\n"
              "Keep << Base\nKeep/Fill = number 9\nKeep/Size = number 2\nKeep/Line = number 3\nKeep/Line.Hover = number 4\n"
              "Derived << Base\nDerived/Extra = number 0\nDerived/Fill = number 1\nDerived/Fill.Pressed = number 5\n"
              "Derived/Size = number 2\nDerived/Line = number 3\nDerived/Line.Hover = number 4\n");
    // The base's override stays reachable along the base chain rather than by a copy.
    SAttribute* fill = result->document.find_layer("Derived")->find("Fill");
    EXPECT_EQ(*number_value(fill, {"Hover"}), 7);
    // With both states active the inherited Hover value 7 wins over Derived's own Pressed value 5,
    // so an override on the layer itself does not automatically come first.
    EXPECT_EQ(*number_value(fill, {"Hover", "Pressed"}), 7);
    EXPECT_EQ(*number_value(fill, {"Pressed"}), 5);
    // A value declared in Keep does not hide Base's Hover override: the plain value is 9, yet
    // under Hover the result is 7.
    EXPECT_EQ(*number_value(result->document.find_layer("Keep")->find("Fill"), {"Hover"}), 7);
}

TEST(Inheritance, ChildLayersMergeAndKeepTheirPositions) {
    // Both layers have a Body. Derived/Body keeps its Y and gets Base/Body as its base, which
    // brings in X with its Hover override. Header, missing in Derived, is put before Body.
    EXPECT_EQ(resolved_tree("Base:\n  Header\n  Body:\n    X: 1 @Hover: 2\n"
                            "Derived << Base:\n  Body:\n    Y: 1\n  Mid: 1\n  Footer\n"),
              "Base\nBase/Header\nBase/Body\nBase/Body/X = number 1\nBase/Body/X.Hover = number 2\n"
              "Derived << Base\nDerived/Header\nDerived/Mid = number 1\nDerived/Body << Base/Body\nDerived/Body/Y = number 1\n"
              "Derived/Body/X = number 1\nDerived/Body/X.Hover = number 2\nDerived/Footer\n");
    // A copy lists its attributes before its child layer objects, whatever the source order.
    EXPECT_EQ(resolved_tree("Base:\n  Part:\n    Inner\n    Fill: 1\nDerived << Base\n"),
              "Base\nBase/Part\nBase/Part/Inner\nBase/Part/Fill = number 1\n"
              "Derived << Base\nDerived/Part\nDerived/Part/Fill = number 1\nDerived/Part/Inner\n");
    // Links are copied as text and resolved where the copy stands.
    EXPECT_EQ(resolved_tree("Base:\n  Accent: 1\n  Fill: Accent\nDerived << Base:\n  Accent: 2\n"),
              "Base\nBase/Accent = number 1\nBase/Fill = link \"Accent\" -> Base/Accent\n"
              "Derived << Base\nDerived/Accent = number 2\nDerived/Fill = link \"Accent\" -> Derived/Accent\n");
}

// Merging same-named children must not give a child a base whose chain already leads back to it.
TEST(Inheritance, MergeDoesNotCloseACycleOfBases) {
    // B/X derives from D/X by reference. When D inherits from B, the two X children meet, and
    // giving D/X the base B/X would close the loop D/X, B/X, D/X.
    auto result = resolve({"B:\n  X << D/X:\n    Fill: 1\nD << B:\n  X:\n    Fill: 2 @Hover: 3\n"});
    SLayer* bx = result->document.find_layer("B/X");
    SLayer* dx = result->document.find_layer("D/X");
    // Stops the test here if either path is missing, since both pointers are dereferenced below.
    ASSERT_TRUE(bx && dx);
    EXPECT_EQ(bx->base(), dx);
    EXPECT_EQ(dx->base(), nullptr);
    EXPECT_EQ(*number_value(dx->find("Fill"), {"Hover"}), 3);
    // B/X has its own Fill without a Hover override, so the 3 is found through its base D/X.
    EXPECT_EQ(*number_value(bx->find("Fill"), {"Hover"}), 3);
}

// However a cycle of bases came about, walks along base chains end.
TEST(Inheritance, WalksAlongACycleOfBasesEnd) {
    SLayer root;
    SLayer* a = root.add_layer("A");
    SLayer* b = root.add_layer("B");
    // set_base is called directly because resolve_base_references would refuse the second of these
    // two bases.
    a->set_base(b);
    b->set_base(a);
    // The chain leaves out the layer it starts from and ends on coming back to it, so A yields
    // only B.
    EXPECT_EQ(base_chain(a), (std::vector<SLayer*>{b}));
    SAttribute* fill = a->add_attribute("Fill");
    fill->add_attribute("Hover")->set_value(Value(1.0));
    b->add_attribute("Fill")->add_attribute("Pressed")->set_value(Value(2.0));
    // The two entries are Hover from A's own Fill and Pressed from the Fill of its base B.
    EXPECT_EQ(fill->override_map(true).size(), 2u);
    EXPECT_EQ(*number_value(fill, {"Pressed"}), 2);
    SLayer* c = root.add_layer("C");
    c->set_base_reference("A");
    resolve_base_references(&root);
    // A's chain is a loop, but neither A nor B is C or encloses it, so A is still accepted as a
    // base.
    EXPECT_EQ(c->base(), a);
    for (SLayer* layer : layer_children(&root)) layer->resolve();
    EXPECT_TRUE(a->resolved() && b->resolved() && c->resolved());
}

// Copying a layer into its own subtree copies what was there, once.
TEST(Inheritance, BaseThatEnclosesTheLayerCopiesFinitely) {
    SLayer root;
    SLayer* a = root.add_layer("A");
    a->add_attribute("Fill")->set_value(Value(1.0));
    SLayer* c = a->add_layer("B")->add_layer("C");
    // Set directly, since a reference to an enclosing layer would be refused, as in
    // RefusesSelfEnclosingAndCycles.
    c->set_base(a);
    c->resolve();
    // The copy ends at the second C, which has its Fill and its base A but no B below it. If the
    // walk also copied what it had just added, it would not end.
    EXPECT_EQ(dump_tree(root), "A\nA/Fill = number 1\nA/B\nA/B/C << A\nA/B/C/Fill = number 1\nA/B/C/B\nA/B/C/B/C << A\n"
                               "A/B/C/B/C/Fill = number 1\n");
}

TEST(Inheritance, ResolvedLayersAreNotResolvedAgain) {
    LayoutDocument document;
    create_root_layer(document);
    SLayer* root = document.root_layer();
    SLayer* late = root->add_layer("Late");
    late->set_base_reference("Later");
    resolve_base_references(root);
    // Later does not exist yet, so Late is resolved without a base and copies nothing.
    late->resolve();
    SLayer* later = root->add_layer("Later");
    later->add_attribute("Fill")->set_value(Value(1.0));
    // The second pass finds Later and sets the base, but the resolve() call after it does no
    // copying, because Late was already resolved. That is why Fill stays absent below.
    resolve_base_references(root);
    for (SLayer* layer : layer_children(root)) layer->resolve();
    EXPECT_EQ(late->base(), later);
    EXPECT_EQ(late->find("Fill"), nullptr);
}

TEST(LinkResolution, TargetsAndReports) {
    const std::string theme = "Theme:\n  Primary: 1\n";
    // The lookup goes outward from Button: App has a Theme, so its Primary is the target and not
    // the one at the root.
    auto nested = resolve({theme + "App:\n  Theme:\n    Primary: 2\n  Button:\n    Fill: Theme/Primary\n"});
    EXPECT_EQ(nested->document.find_layer("App/Button")->find("Fill")->link_info()->target->path(),
              "App/Theme/Primary");
    auto outer = resolve({theme + "App:\n  Button:\n    Fill: Theme/Primary\n"});
    EXPECT_EQ(outer->document.find_layer("App/Button")->find("Fill")->link_info()->target->path(), "Theme/Primary");
    EXPECT_TRUE(outer->messages.empty());
    // The nearer Theme is taken even when it lacks the attribute.
    auto missing = resolve({theme + "App:\n  Theme:\n    Other: 2\n  Button:\n    Fill: Theme/Primary\n"});
    EXPECT_EQ(missing->messages,
              (std::vector<std::string>{"engine: unresolved link `Theme/Primary` on attribute `App/Button/Fill`."}));

    // An unqualified link looks outward from its own layer; overrides resolve too.
    EXPECT_EQ(resolved_tree("Accent: 5\nApp:\n  Card:\n    Fill: 1 @Hover: Accent\n    Font.Size: Accent\n"),
              "Accent = number 5\nApp\nApp/Card\nApp/Card/Fill = number 1\nApp/Card/Fill.Hover = link \"Accent\" -> Accent\n"
              "App/Card/Font.Size = link \"Accent\" -> Accent\n");
    // A dotted name works as a link target too: Size in Title reads the 3 from Font.Size at the
    // root.
    auto dotted = resolve({"Font.Size: 3\nTitle:\n  Size: Font.Size\n"});
    EXPECT_EQ(*number_value(dotted->document.find_layer("Title")->find("Size"), {}), 3);
}

TEST(LinkResolution, Cycles) {
    auto self = resolve({"A: A\n"});
    EXPECT_EQ(self->messages, (std::vector<std::string>{"engine: cyclic link `A` on attribute `A`."}));
    EXPECT_EQ(self->tree, "A = link \"A\" (cyclic)\n");

    // The link that would close the cycle is the one refused.
    auto pair = resolve({"A: B\nB: A\n"});
    // A is resolved first and points to B. B's link to A would then lead back to B, so B is the
    // one reported and left without a target.
    EXPECT_EQ(pair->messages, (std::vector<std::string>{"engine: cyclic link `A` on attribute `B`."}));
    EXPECT_EQ(pair->tree, "A = link \"B\" -> B\nB = link \"A\" (cyclic)\n");
    // Reading A follows the link to B, which has neither a target nor a value, so there is no
    // number to return.
    EXPECT_EQ(number_value(pair->document.root_layer()->find("A"), {}), nullptr);

    auto unresolved = resolve({"Card:\n  Fill: Nowhere/Thing\n"});
    EXPECT_EQ(unresolved->messages,
              (std::vector<std::string>{"engine: unresolved link `Nowhere/Thing` on attribute `Card/Fill`."}));
}

// Trees far deeper than any layout file may declare, as inheritance can make them: every walk of
// resolution, copying and teardown goes without recursion.
TEST(Resolution, DeepTreesCostNoStack) {
    constexpr std::size_t depth = 100000;
    LogCapture capture;
    {
        // The inner block destroys the tree before the final check, so tearing down all the levels
        // is part of the test.
        SLayer root;
        root.add_attribute("Accent")->set_value(Value(4.0));
        SLayer* base = root.add_layer("Base");
        base->add_attribute("Size")->set_value(Value(2.0));
        SLayer* deepest = root.add_layer("L0");
        for (std::size_t i = 1; i < depth; ++i) deepest = deepest->add_layer("L" + std::to_string(i));
        deepest->set_base_reference("Base");
        deepest->add_attribute("Fill")->set_link("Accent");
        // Copy derives from the top of the deep chain, so inheritance has to duplicate every level
        // below L0.
        root.add_layer("Copy")->set_base_reference("L0");

        resolve_base_references(&root);
        for (SLayer* layer : layer_children(&root)) layer->resolve();
        root.resolve_tree();
        EXPECT_EQ(deepest->base(), base);
        EXPECT_NE(deepest->find("Size"), nullptr);
        EXPECT_EQ(*number_value(deepest->find("Fill"), {}), 4);
        std::vector<SLayer*> copied = collect_layer_children(find_child_layer(&root, "Copy"), true);
        // Copy stands in for L0 itself, so it receives L1 to L99999, which is 99999 layers.
        ASSERT_EQ(copied.size(), depth - 1);
        EXPECT_EQ(*number_value(copied.back()->find("Fill"), {}), 4);
        // The six are Accent, Size in Base, Fill and Size in the deepest layer, and the copies of
        // those two under Copy.
        EXPECT_EQ(collect_attributes(&root, true).size(), 6u);
    }
    EXPECT_TRUE(capture.messages.empty());
}

// Layers that derive from each other over and over stop copying at the budget, with one message.
TEST(Inheritance, CopiesStopAtTheBudget) {
    std::string source = "L0:\n  A: 1\n";
    // Each layer holds two children derived from the layer before, so full copies more than double
    // at each step: L0, L1 and L2 would hold 1, 4 and 10 objects, and L30 over three billion.
    for (int i = 1; i <= 30; ++i)
        source += "L" + std::to_string(i) + ":\n  C << L" + std::to_string(i - 1) + "\n  D << L" +
                  std::to_string(i - 1) + "\n";
    LayoutDocument document;
    LogCapture capture;
    create_root_layer(document);
    SLayer* root = document.root_layer();
    stratatest::Parsed parsed = stratatest::parse(source);
    // Built by hand, because build_sources would resolve inheritance itself, before the declared
    // objects are counted and without the small budget.
    ModelBuilder(root).build_file(parsed.root);
    std::size_t declared = collect_attributes(root, true).size() + collect_layer_children(root, true).size();
    resolve_base_references(root);
    InheritanceBudget budget;
    budget.remaining = 1000;
    // The same budget serves all layers in the loop. The source declares 92 objects, L0 with its A
    // and three layers for each of the 30 others, so the total must lie above 992 and not exceed
    // 1092.
    for (SLayer* layer : layer_children(root)) layer->resolve(budget);
    std::size_t built = collect_attributes(root, true).size() + collect_layer_children(root, true).size();
    EXPECT_LE(built, declared + 1000);
    EXPECT_GT(built, declared + 900);
    ASSERT_EQ(capture.messages.size(), 1u);
    // Only the two ends of the message are compared, so the test does not fix which layer uses up
    // the budget.
    EXPECT_TRUE(capture.messages[0].ends_with("`: inheritance would copy more than 1048576 objects."))
        << capture.messages[0];
    EXPECT_TRUE(capture.messages[0].starts_with("engine: layer `L")) << capture.messages[0];
}

// The walks that remember what they learnt give what plain walks along the chains give, on random
// trees whose bases and links point every way, through two passes with changes between them.
struct RandomTree {
    std::unique_ptr<SLayer> root = std::make_unique<SLayer>();
    std::vector<SLayer*> layers;
    std::vector<SAttribute*> attributes;
};

RandomTree random_tree(unsigned seed) {
    std::mt19937 random(seed);
    RandomTree tree;
    tree.layers.push_back(tree.root.get());
    for (int i = 0; i < 120; ++i) {
        SLayer* parent = tree.layers[random() % tree.layers.size()];
        // With only six layer names and eight attribute names, names repeat all over the tree, so
        // a lookup that searches in the wrong order is likely to find a different object.
        tree.layers.push_back(parent->add_layer("N" + std::to_string(random() % 6)));
    }
    for (int i = 0; i < 160; ++i) {
        SLayer* owner = tree.layers[random() % tree.layers.size()];
        tree.attributes.push_back(owner->add_attribute("a" + std::to_string(random() % 8)));
    }
    return tree;
}

// A reference that names a random layer or attribute: from the root, from its top-level layer, or
// by its name alone.
std::string random_reference(std::mt19937& random, const SObject* object) {
    std::string path = object->path();
    std::size_t slash = path.find('/');
    // For an object at N1/N2/a3 the three forms are "N1/N2/a3", "N2/a3" and "a3".
    switch (random() % 3) {
    case 0: return path;
    case 1: return slash == std::string::npos ? path : path.substr(slash + 1);
    default: return object->name();
    }
}

void plain_resolve_link(SAttribute* attribute) {
    if (const AttributeLink* link = attribute->link_info()) {
        // Copied because the log line below needs the text after the setters have changed the
        // link.
        std::string text = link->text;
        SAttribute* target = find_link_target(attribute, text);
        bool cyclic = false;
        // Follows the targets already set from link to link; coming upon the attribute itself
        // means that this link would close a cycle.
        for (const SAttribute* step = target; step; step = step->link_info() ? step->link_info()->target : nullptr)
            if (step == attribute) cyclic = true;
        attribute->set_link_cyclic(cyclic);
        if (cyclic) target = nullptr;
        // When nothing is found this call is skipped, so an unresolved link keeps whatever target
        // it had. Only a cyclic link has its target cleared.
        if (cyclic || target) attribute->set_link_target(target);
        if (!target)
            strata_log(std::string(cyclic ? "cyclic " : "unresolved ") + text + " " + attribute->path());
    }
    for (const auto& entry : attribute->override_map(false)) plain_resolve_link(entry.second);
}

// Returns true when the candidate, or a layer on its base chain, is the layer itself or one of its
// ancestors. For C << A with B inside A, B may not take C, because C's chain holds A.
bool plain_refused(const SLayer* candidate, const SLayer* layer) {
    std::vector<const SObject*> forbidden{layer};
    for (const SObject* up = layer->parent(); up; up = up->parent()) forbidden.push_back(up);
    auto is_forbidden = [&](const SLayer* l) { return std::find(forbidden.begin(), forbidden.end(), l) != forbidden.end(); };
    if (is_forbidden(candidate)) return true;
    for (SLayer* base : base_chain(candidate))
        if (is_forbidden(base)) return true;
    return false;
}

void plain_resolve_bases(SLayer* layer) {
    // A base that is already set is kept even if the reference has changed, so a second pass only
    // fills in layers that still lack one.
    if (!layer->base() && !layer->base_reference().empty()) {
        auto parts = split_path(layer->base_reference(), '/');
        SLayer* found = find_layer_by_parts(top_level_layer(layer), parts);
        // A refused candidate is treated like a missing one: the search still gets its second try
        // from the outermost layer.
        if (!found || plain_refused(found, layer)) {
            found = find_layer_by_parts(outermost_layer(layer), parts);
            if (found && plain_refused(found, layer)) found = nullptr;
        }
        layer->set_base(found);
    }
    // Parents come before children. The order matters, because a refusal depends on the bases set
    // so far.
    for (SLayer* child : layer_children(layer)) plain_resolve_bases(child);
}

void plain_resolve_links(SLayer* layer) {
    // A layer's own attributes come before those of its children. In a cycle the link resolved
    // last is refused, so another order would give other results.
    for (SAttribute* attribute : collect_attributes(layer, false)) plain_resolve_link(attribute);
    for (SLayer* child : layer_children(layer)) plain_resolve_links(child);
}

// Writes paths instead of pointers, so that two separate trees can be compared as text, one line
// for each listed object.
std::string bases_and_links(const RandomTree& tree) {
    std::string out;
    for (const SLayer* layer : tree.layers) out += layer->base() ? layer_path(layer->base()) + "\n" : "-\n";
    for (const SAttribute* attribute : tree.attributes) {
        const AttributeLink* link = attribute->link_info();
        out += !link ? "none\n" : link->cyclic ? "cyclic\n" : link->target ? link->target->path() + "\n" : "open\n";
    }
    return out;
}

TEST(Resolution, RememberedWalksMatchPlainWalks) {
    for (unsigned seed = 1; seed <= 40; ++seed) {
        RandomTree fast = random_tree(seed), plain = random_tree(seed);
        std::vector<std::string> fast_messages, plain_messages;
        for (int pass = 0; pass < 2; ++pass) {
            // Seeded from the seed and the pass, so a failure named by the message below can be
            // replayed exactly.
            std::mt19937 random(seed * 7 + pass);
            // The first pass sets every base reference and link; the second changes a few of them.
            std::size_t changes = pass == 0 ? fast.layers.size() : 10;
            for (std::size_t i = 0; i < changes; ++i) {
                std::size_t at = pass == 0 ? i : random() % fast.layers.size();
                std::string reference = random_reference(random, fast.layers[random() % fast.layers.size()]);
                // The reference is drawn before this test, so a skipped layer still uses up random
                // numbers. The root never gets a reference, and about a quarter of the others are
                // left out.
                if (at == 0 || random() % 4 == 0) continue;
                fast.layers[at]->set_base_reference(reference);
                plain.layers[at]->set_base_reference(reference);
            }
            changes = pass == 0 ? fast.attributes.size() : 20;
            for (std::size_t i = 0; i < changes; ++i) {
                std::size_t at = pass == 0 ? i : random() % fast.attributes.size();
                // About one link in five names an attribute that cannot exist, since the names run
                // from a0 to a7.
                std::string text = random() % 5 == 0 ? "missing" : random_reference(random, fast.attributes[random() % fast.attributes.size()]);
                fast.attributes[at]->set_link(text);
                plain.attributes[at]->set_link(text);
            }
            {
                LogCapture capture;
                resolve_base_references(fast.root.get());
                fast.root->resolve_tree();
                for (const std::string& message : capture.messages) fast_messages.push_back(message);
            }
            {
                LogCapture capture;
                plain_resolve_bases(plain.root.get());
                plain_resolve_links(plain.root.get());
                for (const std::string& message : capture.messages) plain_messages.push_back(message);
            }
            ASSERT_EQ(bases_and_links(fast), bases_and_links(plain)) << "seed " << seed << ", pass " << pass;
        }
        // The plain versions word their messages differently, so only the number of messages is
        // compared.
        ASSERT_EQ(fast_messages.size(), plain_messages.size()) << "seed " << seed;
    }
}

TEST(Diagnostics, WithoutAHookMessagesGoToStandardOutput) {
    LayoutDocument document;
    {
        // Keeps build messages quiet; the end of this block puts back the earlier hook, so that
        // resolve_tree below runs without the capture.
        LogCapture quiet;
        build_sources(document, {"Fill: Missing\n"});
    }
    testing::internal::CaptureStdout();
    document.root_layer()->resolve_tree();
    // Standard output gets the prefix "strata." and a line break, which the messages passed to a
    // hook do not have.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "strata.engine: unresolved link `Missing` on attribute `Fill`.\n");
}

}  // namespace
