/*
 * Exercises attributes as nodes under a layer: the values they hold, the links between them, the
 * overrides picked by active states and the cache in front of that pick. Linking takes two steps,
 * set_link to store the text and set_link_target to attach the resolved attribute; the tests do
 * the second step by hand. Changes are observed through listener registries, and values are read
 * through number_value and string_value, which return null when the value is of another kind. The
 * raw attribute pointers depend on the layer they were added to, so that layer must outlive their
 * use.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "strata/attribute.h"
#include "strata/layer.h"
#include "strata/tree.h"

namespace {

using namespace Strata;

// The listener holds a reference to counter, so the counter must stay alive for as long as the
// registry may still announce.
int count_runs(ListenerRegistry& registry, int& counter) {
    return registry.add([&counter] { ++counter; });
}

TEST(Value, AlternativesAndEquality) {
    EXPECT_EQ(Value().kind(), Value::Kind::None);
    EXPECT_EQ(Value(4).kind(), Value::Kind::Number);
    EXPECT_EQ(Value(true).kind(), Value::Kind::Flag);
    EXPECT_EQ(Value("#ffaabbcc").kind(), Value::Kind::Text);
    // An int and a double both become the Number alternative, so they compare as the same number.
    EXPECT_EQ(Value(1.0), Value(1));
    // Values of different alternatives are unequal without any conversion: 1.0 matches neither
    // true nor the text "1".
    EXPECT_FALSE(Value(1.0) == Value(true));
    EXPECT_FALSE(Value("1") == Value(1.0));
    // NaN differs from itself in floating-point comparison, and Value keeps that; the announcement
    // count in the next test rests on it.
    double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_FALSE(Value(nan) == Value(nan));
}

TEST(Attribute, SetValueAnnouncesOnlyChanges) {
    SAttribute attribute("Size");
    int runs = 0;
    count_runs(attribute.value_listeners(), runs);
    // The first store changes none to 4 and announces; the second stores an equal value and stays
    // silent.
    attribute.set_value(Value(4.0));
    attribute.set_value(Value(4.0));
    EXPECT_EQ(runs, 1);
    attribute.set_value(Value(true));
    attribute.set_value(Value(true));
    EXPECT_EQ(runs, 2);
    double nan = std::numeric_limits<double>::quiet_NaN();
    // NaN never equals the stored NaN, so both stores count as changes and the counter goes from 2
    // to 4.
    attribute.set_value(Value(nan));
    attribute.set_value(Value(nan));
    EXPECT_EQ(runs, 4);
}

TEST(Attribute, LinksKeepTheValueTheyLedTo) {
    SLayer layer("L");
    SAttribute* target = layer.add_attribute("Target");
    SAttribute* other = layer.add_attribute("Other");
    SAttribute* linked = layer.add_attribute("Linked");
    target->set_value(Value(4.0));
    other->set_value(Value("text"));

    // An empty link text is refused and leaves the attribute without a link.
    EXPECT_FALSE(linked->set_link(""));
    EXPECT_EQ(linked->link(), nullptr);
    ASSERT_TRUE(linked->set_link("Target"));
    // Attaching the target also enters linked among the target's dependents, and reads now go
    // through to the target's 4.
    linked->set_link_target(target);
    EXPECT_EQ(target->dependents(), (std::vector<SAttribute*>{linked}));
    EXPECT_EQ(*number_value(linked, {}), 4);
    // Refusing the empty text leaves an existing link untouched, rather than clearing it.
    EXPECT_FALSE(linked->set_link(""));
    EXPECT_EQ(*linked->link(), "Target");

    // A new link text keeps the old target's value as the fallback until it is resolved.
    ASSERT_TRUE(linked->set_link("Elsewhere"));
    // Changing the text detaches linked from its old target, so later changes of Target no longer
    // reach it.
    EXPECT_TRUE(target->dependents().empty());
    EXPECT_EQ(linked->value(), Value(4.0));
    EXPECT_EQ(*number_value(linked, {}), 4);

    linked->set_link_target(other);
    // The new target holds a text, so the number read gives null instead of falling back to the
    // earlier 4.
    EXPECT_EQ(number_value(linked, {}), nullptr);
    EXPECT_EQ(*string_value(linked, {}), "text");

    // Storing a value equal to the fallback still drops the link and announces.
    int value_runs = 0, link_runs = 0;
    count_runs(linked->value_listeners(), value_runs);
    count_runs(linked->link_listeners(), link_runs);
    linked->set_value(Value("text"));
    EXPECT_EQ(linked->link(), nullptr);
    EXPECT_TRUE(other->dependents().empty());
    EXPECT_EQ(value_runs, 1);
    EXPECT_EQ(link_runs, 1);
}

TEST(Attribute, ChangesTravelDownTheLinksInLinkingOrder) {
    SLayer layer("L");
    SAttribute* source = layer.add_attribute("Source");
    SAttribute* first = layer.add_attribute("First");
    SAttribute* second = layer.add_attribute("Second");
    SAttribute* deep = layer.add_attribute("Deep");
    // First is attached before Second, which fixes their order among the dependents of Source.
    for (SAttribute* attribute : {first, second}) {
        attribute->set_link("Source");
        attribute->set_link_target(source);
    }
    deep->set_link("First");
    deep->set_link_target(first);
    std::vector<std::string> order;
    for (SAttribute* attribute : {source, first, second, deep})
        attribute->value_listeners().add([&order, attribute] { order.push_back(attribute->name()); });
    source->set_value(Value(1.0));
    // The change travels depth first: Deep hangs on First, so it is told before Second, the next
    // dependent of Source.
    EXPECT_EQ(order, (std::vector<std::string>{"Source", "First", "Deep", "Second"}));

    // A dependent unlinked while the change travels is skipped.
    order.clear();
    // Runs when First announces, before the change has reached Second, so Second is gone from the
    // links by the time its turn would come.
    first->value_listeners().add([&] { second->clear_link(false); });
    source->set_value(Value(2.0));
    EXPECT_EQ(order, (std::vector<std::string>{"Source", "First", "Deep"}));
}

TEST(Attribute, DestroyingTheTargetLeavesTheLastValue) {
    auto layer = std::make_unique<SLayer>("Keep");
    SAttribute* linked = layer->add_attribute("Linked");
    {
        // The inner scope destroys the target's layer while linked lives on in the other one. Its
        // link is dropped instead of dangling, and the 7 it led to becomes its own value.
        SLayer doomed("Doomed");
        SAttribute* target = doomed.add_attribute("Target");
        target->set_value(Value(7.0));
        linked->set_link("Doomed/Target");
        linked->set_link_target(target);
    }
    EXPECT_EQ(linked->link(), nullptr);
    EXPECT_EQ(linked->value(), Value(7.0));
}

TEST(Attribute, CloneCopiesValueLinkTextAndOverridesInNameOrder) {
    SLayer from("From"), to("To");
    SAttribute* fill = from.add_attribute("Fill");
    fill->set_link("Theme/Accent");
    fill->add_attribute("Pressed")->set_value(Value(2.0));
    fill->add_attribute("Hover")->set_value(Value(1.0));
    SAttribute* copy = fill->clone_into(&to);
    EXPECT_EQ(copy->parent(), &to);
    EXPECT_EQ(*copy->link(), "Theme/Accent");
    // Only the link text was set on fill, so the copy likewise has a link with no target until one
    // is attached.
    EXPECT_EQ(copy->link_info()->target, nullptr);
    std::vector<std::string> names;
    for (SAttribute* sub : collect_attributes(copy, false)) names.push_back(sub->name());
    EXPECT_EQ(names, (std::vector<std::string>{"Hover", "Pressed"}));
}

// One row: the override names present, the active states and the override to be picked. A colon
// joins the states that one override requires.
struct OverrideCase {
    std::vector<std::string> overrides;
    std::vector<std::string> active;
    std::string chosen;  // empty: none
};

// An override applies only when each state in its name is active, whatever the order of the active
// list; unknown or repeated states do no harm, and case counts. Among those that apply, more
// states win: with Hover and Pressed active, "Hover:Pressed" beats "Hover". On equal counts the
// first by name wins, so "Focused:Hover" comes before "Hover:Pressed".
TEST(Attribute, OverridePrecedence) {
    const OverrideCase cases[] = {
        {{"Hover", "Hover:Pressed"}, {"Hover"}, "Hover"},
        {{"Hover", "Hover:Pressed"}, {"Hover", "Pressed"}, "Hover:Pressed"},
        {{"Hover", "Hover:Pressed"}, {"Pressed", "Extra", "Hover"}, "Hover:Pressed"},
        {{"Hover", "Hover:Pressed"}, {}, ""},
        {{"Hover", "Hover:Pressed"}, {"Pressed"}, ""},
        {{"Pressed", "Hover"}, {"Hover", "Pressed"}, "Hover"},
        {{"Hover:Pressed", "Focused:Hover"}, {"Pressed", "Focused", "Hover"}, "Focused:Hover"},
        {{"Hover"}, {"Hover", "Hover"}, "Hover"},
        {{"hover"}, {"Hover"}, ""},
    };
    for (const OverrideCase& c : cases) {
        SLayer layer("L");
        SAttribute* fill = layer.add_attribute("Fill");
        for (const std::string& name : c.overrides) fill->add_attribute(name);
        SAttribute* chosen = fill->match_state_override(c.active);
        // A null result is turned into the empty name so that it can be compared with the row.
        EXPECT_EQ(chosen ? chosen->name() : "", c.chosen) << c.overrides.front() << " / " << c.active.size();
    }
}

TEST(Attribute, ReadsUnderStates) {
    SLayer layer("L");
    SAttribute* target = layer.add_attribute("Target");
    target->set_value(Value(10.0));
    target->add_attribute("Hover")->set_value(Value(11.0));
    SAttribute* fill = layer.add_attribute("Fill");
    fill->set_value(Value(1.0));
    SAttribute* pressed = fill->add_attribute("Pressed");
    pressed->set_value(Value("text"));
    SAttribute* focused = fill->add_attribute("Focused");
    focused->set_link("Target");
    focused->set_link_target(target);
    fill->add_attribute("Empty");

    EXPECT_EQ(*number_value(fill, {}), 1);
    // A state without a matching override falls back to the attribute's own value.
    EXPECT_EQ(*number_value(fill, {"Other"}), 1);
    // An override's read is final, even when its alternative does not fit.
    EXPECT_EQ(number_value(fill, {"Pressed"}), nullptr);
    EXPECT_EQ(*string_value(fill, {"Pressed"}), "text");
    EXPECT_EQ(number_value(fill, {"Empty"}), nullptr);
    // An override that links follows the link without states.
    EXPECT_EQ(*number_value(fill, {"Focused", "Hover"}), 10);

    // Through a link the states apply again at the target.
    SAttribute* linked = layer.add_attribute("Linked");
    linked->set_link("Target");
    linked->set_link_target(target);
    EXPECT_EQ(*number_value(linked, {"Hover"}), 11);
    EXPECT_EQ(*number_value(linked, {}), 10);
    // A null attribute reads as null, so callers can pass on a failed lookup.
    EXPECT_EQ(number_value(nullptr, {}), nullptr);

    // A flag is read by neither.
    SAttribute* flag = layer.add_attribute("Flag");
    flag->set_value(Value(true));
    EXPECT_EQ(number_value(flag, {}), nullptr);
    EXPECT_EQ(string_value(flag, {}), nullptr);
}

TEST(Attribute, OverrideCacheFollowsRevisions) {
    SLayer root;
    SLayer* base = root.add_layer("Base");
    SAttribute* base_fill = base->add_attribute("Fill");
    base_fill->add_attribute("Hover:Pressed")->set_value(Value(3.0));
    SLayer* derived = root.add_layer("Derived");
    SAttribute* fill = derived->add_attribute("Fill");
    fill->set_value(Value(1.0));
    fill->add_attribute("Hover")->set_value(Value(2.0));

    // This read fills the cache while Derived has no base, so only its own Hover override is
    // known.
    EXPECT_EQ(*number_value(fill, {"Hover", "Pressed"}), 2);
    // Setting the base alone does not move a recorded revision.
    derived->set_base(base);
    // The base now offers "Hover:Pressed", yet the cached choice still answers 2.
    EXPECT_EQ(*number_value(fill, {"Hover", "Pressed"}), 2);
    // Any structural change of a recorded object does; the inherited override has more states.
    fill->add_attribute("Focused")->set_value(Value(4.0));
    // Adding Focused moved the revision of fill, so the overrides are gathered again, now with the
    // base's "Hover:Pressed", whose two states beat Hover.
    EXPECT_EQ(*number_value(fill, {"Hover", "Pressed"}), 3);
    EXPECT_EQ(*number_value(fill, {"Focused"}), 4);
    // With inheritance there are Hover, Focused and the base's "Hover:Pressed"; without it only
    // the first two.
    EXPECT_EQ(fill->override_map(true).size(), 3u);
    EXPECT_EQ(fill->override_map(false).size(), 2u);
}

}  // namespace
