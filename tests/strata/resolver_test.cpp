#include "strata/resolver.h"

#include <gtest/gtest.h>

#include "strata/attribute.h"
#include "strata/layer.h"
#include "strata/layout_document.h"
#include "strata/tree.h"
#include "strata_test_util.h"
#include "tree_dump.h"

namespace {

using namespace Strata;
using stratatest::build_sources;
using stratatest::dump_tree;
using stratatest::LogCapture;

struct Resolved {
    LayoutDocument document;
    std::string tree;
    std::vector<std::string> messages;
};

// Builds the sources as one folder, resolves links once on the root, and dumps the tree.
std::unique_ptr<Resolved> resolve(const std::vector<std::string>& sources) {
    auto result = std::make_unique<Resolved>();
    LogCapture capture;
    build_sources(result->document, sources);
    result->document.root_layer()->resolve_tree();
    result->tree = dump_tree(*result->document.root_layer());
    result->messages = capture.messages;
    return result;
}

std::string resolved_tree(const std::string& source) { return resolve({source})->tree; }

TEST(BaseResolution, OwnTopLevelLayerFirstThenTheRoot) {
    EXPECT_EQ(resolved_tree("Box:\n  Fill: 1\nApp:\n  Button << Box\n"),
              "Box\nBox/Fill = number 1\nApp\nApp/Button << Box\nApp/Button/Fill = number 1\n");
    EXPECT_EQ(resolved_tree("Box\nApp:\n  Box:\n    Fill: 2\n  Screen:\n    Button << Box\n"),
              "Box\nApp\nApp/Box\nApp/Box/Fill = number 2\nApp/Screen\nApp/Screen/Button << App/Box\n"
              "App/Screen/Button/Fill = number 2\n");
    // Inside a direct child of the root a reference first means a child of that layer itself.
    EXPECT_EQ(resolved_tree("Part:\n  Fill: 1\nPanel << Part:\n  Part:\n    Fill: 2\n"),
              "Part\nPart/Fill = number 1\nPanel << Panel/Part\nPanel/Part\nPanel/Part/Fill = number 2\n"
              "Panel/Fill = number 2\n");
}

TEST(BaseResolution, RefusesSelfEnclosingAndCycles) {
    EXPECT_EQ(resolved_tree("A << A\n"), "A\n");
    EXPECT_EQ(resolved_tree("A:\n  B << A\n"), "A\nA/B\n");
    // C derives from A, so B, inside A, may not derive from C.
    EXPECT_EQ(resolved_tree("C << A\nA:\n  B << C\n"), "C << A\nC/B\nA\nA/B\n");
    // Of two layers naming each other, the first resolved gets its base.
    EXPECT_EQ(resolved_tree("P << Q\nQ << P\n"), "P << Q\nQ\n");
}

TEST(Inheritance, AttributesAndOverrides) {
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
    EXPECT_EQ(*number_value(fill, {"Hover", "Pressed"}), 7);
    EXPECT_EQ(*number_value(fill, {"Pressed"}), 5);
    EXPECT_EQ(*number_value(result->document.find_layer("Keep")->find("Fill"), {"Hover"}), 7);
}

TEST(Inheritance, ChildLayersMergeAndKeepTheirPositions) {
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
    auto result = resolve({"B:\n  X << D/X:\n    Fill: 1\nD << B:\n  X:\n    Fill: 2 @Hover: 3\n"});
    SLayer* bx = result->document.find_layer("B/X");
    SLayer* dx = result->document.find_layer("D/X");
    ASSERT_TRUE(bx && dx);
    EXPECT_EQ(bx->base(), dx);
    EXPECT_EQ(dx->base(), nullptr);
    EXPECT_EQ(*number_value(dx->find("Fill"), {"Hover"}), 3);
    EXPECT_EQ(*number_value(bx->find("Fill"), {"Hover"}), 3);
}

// However a cycle of bases came about, walks along base chains end.
TEST(Inheritance, WalksAlongACycleOfBasesEnd) {
    SLayer root;
    SLayer* a = root.add_layer("A");
    SLayer* b = root.add_layer("B");
    a->set_base(b);
    b->set_base(a);
    EXPECT_EQ(base_chain(a), (std::vector<SLayer*>{b}));
    SAttribute* fill = a->add_attribute("Fill");
    fill->add_attribute("Hover")->set_value(Value(1.0));
    b->add_attribute("Fill")->add_attribute("Pressed")->set_value(Value(2.0));
    EXPECT_EQ(fill->override_map(true).size(), 2u);
    EXPECT_EQ(*number_value(fill, {"Pressed"}), 2);
    SLayer* c = root.add_layer("C");
    c->set_base_reference("A");
    resolve_base_references(&root);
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
    c->set_base(a);
    c->resolve();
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
    late->resolve();
    SLayer* later = root->add_layer("Later");
    later->add_attribute("Fill")->set_value(Value(1.0));
    resolve_base_references(root);
    for (SLayer* layer : layer_children(root)) layer->resolve();
    EXPECT_EQ(late->base(), later);
    EXPECT_EQ(late->find("Fill"), nullptr);
}

TEST(LinkResolution, TargetsAndReports) {
    const std::string theme = "Theme:\n  Primary: 1\n";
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
    auto dotted = resolve({"Font.Size: 3\nTitle:\n  Size: Font.Size\n"});
    EXPECT_EQ(*number_value(dotted->document.find_layer("Title")->find("Size"), {}), 3);
}

TEST(LinkResolution, Cycles) {
    auto self = resolve({"A: A\n"});
    EXPECT_EQ(self->messages, (std::vector<std::string>{"engine: cyclic link `A` on attribute `A`."}));
    EXPECT_EQ(self->tree, "A = link \"A\" (cyclic)\n");

    // The link that would close the cycle is the one refused.
    auto pair = resolve({"A: B\nB: A\n"});
    EXPECT_EQ(pair->messages, (std::vector<std::string>{"engine: cyclic link `A` on attribute `B`."}));
    EXPECT_EQ(pair->tree, "A = link \"B\" -> B\nB = link \"A\" (cyclic)\n");
    EXPECT_EQ(number_value(pair->document.root_layer()->find("A"), {}), nullptr);

    auto unresolved = resolve({"Card:\n  Fill: Nowhere/Thing\n"});
    EXPECT_EQ(unresolved->messages,
              (std::vector<std::string>{"engine: unresolved link `Nowhere/Thing` on attribute `Card/Fill`."}));
}

TEST(Diagnostics, WithoutAHookMessagesGoToStandardOutput) {
    LayoutDocument document;
    {
        LogCapture quiet;
        build_sources(document, {"Fill: Missing\n"});
    }
    testing::internal::CaptureStdout();
    document.root_layer()->resolve_tree();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "strata.engine: unresolved link `Missing` on attribute `Fill`.\n");
}

}  // namespace
