// Themes: keys, reading theme files, and the registry with activation into the "Theme" layer.
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include "lumora/core/theme.h"
#include "lumora/core/vapp.h"
#include "lumora_test_util.h"
#include "strata/attribute.h"
#include "strata/layer.h"

namespace {

using namespace Lumora;
using lumoratest::ordered_json;

// The part in brackets is the publisher, or the uuid when the publisher is empty. With neither,
// the key is the bare name, and an empty theme has an empty key.
TEST(Themes, Key) {
    struct Case {
        ThemeData theme;
        std::string key;
    };
    for (const Case& c : {Case{{"A", "P", "U", "dark", {}}, "A (P)"}, Case{{"A", "", "U", "", {}}, "A (U)"},
                          Case{{"A", "", "", "", {}}, "A"}, Case{{"", "", "", "", {}}, ""}})
        EXPECT_EQ(c.theme.key(), c.key);
}

// colour() answers an empty text both for a missing name and for a value of another kind. Callers
// that need to tell these apart use value(), which gives null for a missing name alone.
TEST(Themes, ValueLookups) {
    ThemeData theme{"A", "", "", "", {{"Primary", ThemeValue("#101010")}, {"Gradient.End", ThemeValue(1.0)}}};
    EXPECT_EQ(theme.colour("Primary"), "#101010");
    EXPECT_EQ(theme.colour("Gradient.End"), "");  // not a text
    EXPECT_EQ(theme.colour("Missing"), "");
    // Stops the test here on null, because the next line dereferences the result.
    ASSERT_NE(theme.value("Gradient.End"), nullptr);
    EXPECT_EQ(*theme.value("Gradient.End")->number(), 1.0);
    EXPECT_EQ(theme.value("Missing"), nullptr);
}

// One input of the parser with the outcome wanted. The label is what a failing case is reported
// by.
struct ParseCase {
    const char* label;
    std::string text;
    std::string expected;  // theme_json of the result, or "refused"
};

// GoogleTest finds this function by the parameter's type and uses it to print a case; without it
// the raw bytes of the struct would be shown.
void PrintTo(const ParseCase& c, std::ostream* os) { *os << c.label; }

class ParseThemeJson : public testing::TestWithParam<ParseCase> {};

TEST_P(ParseThemeJson, Reads) {
    const ParseCase& c = GetParam();
    // The name serves as a marker: a refused text must leave the caller's theme as it was, and an
    // accepted one must replace it.
    ThemeData theme{"untouched", "", "", "", {}};
    bool parsed = parse_theme_json(c.text, theme);
    if (c.expected == "refused") {
        EXPECT_FALSE(parsed);
        EXPECT_EQ(theme.name, "untouched");
        return;
    }
    ASSERT_TRUE(parsed);
    ordered_json got = lumoratest::theme_json(theme);
    // The expected texts leave out the key, which follows from name, publisher and uuid and has
    // its own test.
    got.erase("key");
    EXPECT_EQ(got, ordered_json::parse(c.expected));
}

// What the stops "0:#111111" and "1:#222222" turn into, written without braces so that it can be
// placed inside a "values" object.
const std::string gradient_values =
    R"("Gradient.End": 1.0, "Gradient.End Color": "#222222", "Gradient.Start": 0.0, "Gradient.Start Color": "#111111")";

// The first member, or the first array element under the name "0", is the theme. Numbers are kept
// as doubles; a list, an object or null keeps its name with an empty value. Metadata of the wrong
// kind counts as empty and does not refuse the file. Refused are empty containers, a bare null and
// text that is not strict JSON, which includes comments and trailing text. Nesting may reach 512
// levels: two objects around 510 arrays pass, around 511 they do not.
INSTANTIATE_TEST_SUITE_P(
    Files, ParseThemeJson,
    testing::Values(
        ParseCase{"first member only", R"({"A": {"Primary": "#010101"}, "B": {"Primary": "#020202"}})",
                  R"({"name": "A", "publisher": "", "uuid": "", "type": "", "values": {"Primary": "#010101"}})"},
        ParseCase{"meta and kinds",
                  R"({"A": {"_meta": {"publisher": "P", "uuid": "U", "type": "dark", "extra": 1}, "S": "t", "F": true,
                           "I": 3, "D": 2.5, "N": null, "L": [1], "O": {"x": 1}}})",
                  R"({"name": "A", "publisher": "P", "uuid": "U", "type": "dark",
                      "values": {"D": 2.5, "F": true, "I": 3.0, "L": null, "N": null, "O": null, "S": "t"}})"},
        ParseCase{"publisher that is a number", R"({"A": {"_meta": {"publisher": 7, "uuid": "U"}}})",
                  R"({"name": "A", "publisher": "", "uuid": "U", "type": "", "values": {}})"},
        ParseCase{"meta that is no object", R"({"A": {"_meta": "P"}})",
                  R"({"name": "A", "publisher": "", "uuid": "", "type": "", "values": {}})"},
        ParseCase{"array names its first element 0", R"([{"Primary": "#010101"}, {"Primary": "#020202"}])",
                  R"({"name": "0", "publisher": "", "uuid": "", "type": "", "values": {"Primary": "#010101"}})"},
        ParseCase{"a string as the whole file", R"("Midnight")",
                  R"({"name": "", "publisher": "", "uuid": "", "type": "", "values": {}})"},
        ParseCase{"a theme that is no object", R"({"A": 5})",
                  R"({"name": "A", "publisher": "", "uuid": "", "type": "", "values": {}})"},
        ParseCase{"empty object", "{}", "refused"}, ParseCase{"empty array", "[]", "refused"},
        ParseCase{"null", "null", "refused"}, ParseCase{"not JSON", "{\"A\": ", "refused"},
        ParseCase{"trailing text", R"({"A": {}} x)", "refused"},
        ParseCase{"comment", "// dark\n{\"A\": {}}", "refused"},
        ParseCase{"512 levels", R"({"A": {"L": )" + testsupport::nested_json_arrays(510) + "}}",
                  R"({"name": "A", "publisher": "", "uuid": "", "type": "", "values": {"L": null}})"},
        ParseCase{"513 levels", R"({"A": {"L": )" + testsupport::nested_json_arrays(511) + "}}", "refused"}));

// A gradient is taken apart when it is an array of exactly two non-empty texts, each with a colon.
// The first colon divides position and colour, so " 0.25:a:b" gives 0.25 and "a:b", and a position
// that is no number, such as "x", gives 0. Other arrays leave one empty value named "Gradient",
// while a plain text stays as it is. Members are taken in file order, so a later "Gradient.Start"
// replaces the value from the stops.
INSTANTIATE_TEST_SUITE_P(
    Gradient, ParseThemeJson,
    testing::Values(
        ParseCase{"two stops", R"({"A": {"Gradient": ["0:#111111", "1:#222222"]}})",
                  R"({"name": "A", "publisher": "", "uuid": "", "type": "", "values": {)" + gradient_values + "}}"},
        ParseCase{"position without a number and colour with colons",
                  R"({"A": {"Gradient": ["x:#333333", " 0.25:a:b"]}})",
                  R"({"name": "A", "publisher": "", "uuid": "", "type": "", "values": {"Gradient.End": 0.25,
                      "Gradient.End Color": "a:b", "Gradient.Start": 0.0, "Gradient.Start Color": "#333333"}})"},
        ParseCase{"a later member replaces a gradient value",
                  R"({"A": {"Gradient": ["0:#111111", "1:#222222"], "Gradient.Start": 0.5}})",
                  R"({"name": "A", "publisher": "", "uuid": "", "type": "", "values": {"Gradient.End": 1.0,
                      "Gradient.End Color": "#222222", "Gradient.Start": 0.5, "Gradient.Start Color": "#111111"}})"},
        ParseCase{"one stop", R"({"A": {"Gradient": ["0:#111111"]}})",
                  R"({"name": "A", "publisher": "", "uuid": "", "type": "", "values": {"Gradient": null}})"},
        ParseCase{"three stops", R"({"A": {"Gradient": ["0:#1", "1:#2", "2:#3"]}})",
                  R"({"name": "A", "publisher": "", "uuid": "", "type": "", "values": {"Gradient": null}})"},
        ParseCase{"a stop that is no text", R"({"A": {"Gradient": ["0:#111111", 1]}})",
                  R"({"name": "A", "publisher": "", "uuid": "", "type": "", "values": {"Gradient": null}})"},
        ParseCase{"an empty stop", R"({"A": {"Gradient": ["", "1:#222222"]}})",
                  R"({"name": "A", "publisher": "", "uuid": "", "type": "", "values": {"Gradient": null}})"},
        ParseCase{"a stop without colon", R"({"A": {"Gradient": ["0:#111111", "#222222"]}})",
                  R"({"name": "A", "publisher": "", "uuid": "", "type": "", "values": {"Gradient": null}})"},
        ParseCase{"a text gradient", R"({"A": {"Gradient": "0:#1,1:#2"}})",
                  R"({"name": "A", "publisher": "", "uuid": "", "type": "", "values": {"Gradient": "0:#1,1:#2"}})"}));

// The order of the names is part of what is checked, since the palette is also read by position
// here: 0 is Foreground and 3 is Gradient.End.
TEST(Themes, DefaultPalette) {
    std::vector<std::string> names;
    for (const auto& [name, value] : default_palette()) names.push_back(name);
    EXPECT_EQ(names, (std::vector<std::string>{"Foreground", "Gradient.Start", "Gradient.Start Color", "Gradient.End",
                                               "Gradient.End Color", "Primary", "Secondary", "Tertiary"}));
    EXPECT_EQ(default_palette()[0].second, ThemeValue("#e3e3e3"));
    EXPECT_EQ(default_palette()[3].second, ThemeValue(1.0));
    // Equal addresses show that one palette is handed out by reference and not built anew on each
    // call.
    EXPECT_EQ(&default_palette(), &default_palette());
}

// A model with a "Theme" layer holding every palette name plus one other name.
class ThemeRegistry : public testing::Test {
protected:
    // The starting values differ from the default palette, so a write by the registry can be seen.
    // "Accent" is there to show what happens to a name outside the palette.
    void SetUp() override {
        lumoratest::compile_layouts(app, {"Theme:\n"
                                          "  Foreground: #000\n  Gradient.Start: 5\n  Gradient.Start Color: #000\n"
                                          "  Gradient.End: 5\n  Gradient.End Color: #000\n  Primary: #000\n"
                                          "  Secondary: #000\n  Tertiary: #000\n  Accent: #000\n"});
        // Collects the reported keys in order, which lets the tests check both that a change was
        // reported and that nothing else was.
        app.theme_saved_handler = [this](const std::string& key) { saved.push_back(key); };
    }

    // Reads the value now in the layer, not the one in the registered theme. Neither lookup is
    // checked for null, so the name must be one of those compiled in SetUp.
    ThemeValue theme_value(const std::string& name) { return app.find_layer("Theme")->find_attribute(name)->value(); }

    VApp app;
    std::vector<std::string> saved;
};

TEST_F(ThemeRegistry, ApplyFillsWhatTheThemeLacksFromTheDefaultPalette) {
    ThemeData theme{
        "A",
        "",
        "",
        "",
        {{"Primary", ThemeValue("#101010")}, {"Accent", ThemeValue("#999999")}, {"Gradient.End", ThemeValue("wide")}}};
    // The theme is applied directly, without being registered or selected first.
    app.apply_theme(theme);
    EXPECT_EQ(theme_value("Primary"), ThemeValue("#101010"));
    EXPECT_EQ(theme_value("Gradient.End"), ThemeValue("wide"));  // written whatever its kind
    EXPECT_EQ(theme_value("Foreground"), ThemeValue("#e3e3e3"));
    // The layer held 5 before. A palette name the theme lacks is overwritten with the default, so
    // nothing of the previous theme remains in it.
    EXPECT_EQ(theme_value("Gradient.Start"), ThemeValue(0.0));
    EXPECT_EQ(theme_value("Tertiary"), ThemeValue("#25272b"));
    EXPECT_EQ(theme_value("Accent"), ThemeValue("#ff000000"));  // not a palette name: left alone

    // A refused gradient stores none of its four values, so applying writes the default gradient.
    std::string key = app.add_theme_json(R"({"B": {"Gradient": ["0:#111111"]}})");
    // Selecting goes by the key that adding returned, here plain "B", as the theme has neither
    // publisher nor uuid.
    ASSERT_TRUE(app.select_theme(key));
    EXPECT_EQ(theme_value("Gradient.Start Color"), ThemeValue("#3a3c42"));
    EXPECT_EQ(theme_value("Gradient.End"), ThemeValue(1.0));
}

TEST_F(ThemeRegistry, AddReplacesAndRefreshesTheActiveTheme) {
    // An empty key is the sign of failure, and a text that fails adds nothing to the registry.
    EXPECT_EQ(app.add_theme_json("not json"), "");
    EXPECT_EQ(app.add_theme_json("{}"), "");
    EXPECT_TRUE(app.themes().empty());

    EXPECT_EQ(app.add_theme_json(lumoratest::theme_text("Dark", "P", R"("Primary": "#010101")")), "Dark (P)");
    EXPECT_EQ(theme_value("Primary"), ThemeValue("#ff000000"));  // registered, not applied
    ASSERT_TRUE(app.select_theme("Dark (P)"));
    EXPECT_EQ(theme_value("Primary"), ThemeValue("#010101"));
    // The same name and publisher give the same key, so the theme is replaced and not added a
    // second time. As it is the active one, its new colour reaches the layer without another
    // select_theme().
    EXPECT_EQ(app.add_theme_json(lumoratest::theme_text("Dark", "P", R"("Primary": "#020202")")), "Dark (P)");
    EXPECT_EQ(app.themes().size(), 1u);
    EXPECT_EQ(theme_value("Primary"), ThemeValue("#020202"));
    EXPECT_EQ(saved, (std::vector<std::string>{"Dark (P)"}));  // refreshing is no change of key
}

TEST_F(ThemeRegistry, SelectAndRemove) {
    // The names double as hex digits, so "#AAA" in the layer proves that theme A was applied.
    for (const char* name : {"C", "A", "B"})
        app.add_theme_json(
            lumoratest::theme_text(name, "P", std::string(R"("Primary": "#)") + name + name + name + "\""));
    // An unknown key is turned down before anything changes, so the active key is still empty.
    EXPECT_FALSE(app.select_theme("Z (P)"));
    EXPECT_EQ(app.active_theme(), "");
    ASSERT_TRUE(app.select_theme("B (P)"));
    ASSERT_TRUE(app.select_theme("B (P)"));  // applies again, reports nothing new
    EXPECT_EQ(saved, (std::vector<std::string>{"B (P)"}));

    EXPECT_FALSE(app.remove_theme("Z (P)"));
    // Removing the active theme has to select and apply another one, or the app would be left with
    // a key that is no longer registered.
    ASSERT_TRUE(app.remove_theme("B (P)"));
    EXPECT_EQ(app.active_theme(), "A (P)");  // the first other theme by key
    EXPECT_EQ(theme_value("Primary"), ThemeValue("#AAA"));
    ASSERT_TRUE(app.remove_theme("A (P)"));
    EXPECT_EQ(app.active_theme(), "C (P)");
    EXPECT_FALSE(app.remove_theme("C (P)"));  // the only theme stays
    EXPECT_EQ(app.themes().size(), 1u);
    // The switches made by remove_theme() are reported like those of select_theme(). The failed
    // calls and the repeated selection of B left no entry.
    EXPECT_EQ(saved, (std::vector<std::string>{"B (P)", "A (P)", "C (P)"}));

    // This is already the active key, so it is not reported. "Other" is reported although no such
    // theme is registered, which makes four reports in all.
    app.set_active_theme_name("C (P)");
    app.set_active_theme_name("Other");
    EXPECT_EQ(saved.back(), "Other");
    EXPECT_EQ(saved.size(), 4u);
}

// The layouts may lack a "Theme" layer. Selecting then has nowhere to write the colours but still
// succeeds and sets the active key.
TEST(Themes, WithoutThemeLayerOnlyTheKeyChanges) {
    VApp app;
    app.add_theme_json(lumoratest::theme_text("Dark", "P"));
    EXPECT_TRUE(app.select_theme("Dark (P)"));
    EXPECT_EQ(app.active_theme(), "Dark (P)");
}

}  // namespace
