// Theme variables, the themes list and the provenance theme.
#include <gtest/gtest.h>

#include "lumora/core/vapp.h"
#include "lumora/static_web/static_web_emitter.h"
#include "lumora/static_web/theme_css.h"
#include "render_json.h"
#include "static_web_test_util.h"
#include "tests/support/test_support.h"

namespace {

using namespace Lumora;

// The same prefix goes to the registration and to the emitters, so that the var(...) names put
// into the HTML match the properties the theme CSS declares. The expected strings spell it out in
// full, so changing it here means changing them too.
const char* const prefix = "--strata-theme";

// Takes the theme's values as bare JSON members without the outer braces, and returns the key
// under which the app stored it. With a publisher the key reads like "A (P)", which is the form
// the tests pass as the default theme. The check is an EXPECT because gtest's ASSERT macros can't
// be used in a function that returns a value.
std::string add_theme(VApp& app, const std::string& name, const std::string& publisher, const std::string& values) {
    lumoratest::ordered_json body = lumoratest::ordered_json::parse("{" + values + "}");
    body["_meta"] = {{"publisher", publisher}};
    lumoratest::ordered_json theme;
    theme[name] = body;
    std::string key = app.add_theme_json(theme.dump());
    EXPECT_FALSE(key.empty()) << name;
    return key;
}

// Sets all five variables. The foreground has its alpha byte first, so #80112233 is expected as
// #11223380 in CSS, where alpha comes last. A gradient stop such as "0.25:#000000" turns into
// "#000000 25%".
const char* const a_values =
    R"("Foreground": "#80112233", "Primary": "#36393f", "Secondary": "#2f3136", "Tertiary": "#25272b",
       "Gradient": ["0.25:#000000", "1:#ffffff"])";
// Leaves most variables unset and gives a gradient's start without its end, to show that a missing
// value gives no declaration.
const char* const b_values = R"("Foreground": "#eeeeee", "Gradient.Start Color": "#111111")";

// The default theme is written twice, first under the bare :root and again under its own
// data-theme selector in theme order. A page can therefore switch back to it by attribute after
// choosing another.
TEST(ThemeCss, BlocksPerThemeWithTheDefaultAtRoot) {
    VApp app;
    add_theme(app, "A", "P", a_values);
    add_theme(app, "B", "P", b_values);
    ASSERT_FALSE(register_provenance_theme(app, prefix).empty());
    // The block starts after the selector line, so the same text can follow either :root or a
    // data-theme selector.
    const std::string a_block =
        "  --strata-theme-foreground: #11223380;\n  --strata-theme-primary: #36393f;\n"
        "  --strata-theme-secondary: #2f3136;\n  --strata-theme-tertiary: #25272b;\n"
        "  --strata-theme-gradient: linear-gradient(180deg, #000000 25%, #ffffff 100%);\n}\n";
    const std::string b_block = "  --strata-theme-foreground: #eeeeee;\n}\n";  // half a gradient is none
    EXPECT_EQ(emit_theme_css(app, "B (P)", prefix), ":root {\n" + b_block + ":root[data-theme=\"A (P)\"] {\n" +
                                                        a_block + ":root[data-theme=\"B (P)\"] {\n" + b_block);
    // The provenance key and an unknown key both fall back to the first listed theme. Only the
    // head of the output is compared: ":root {" and its line break are 8 characters, and a_block
    // follows them.
    for (const std::string& key : {std::string(provenance_theme_key), std::string("Nope")})
        EXPECT_EQ(emit_theme_css(app, key, prefix).substr(0, 8 + a_block.size()), ":root {\n" + a_block) << key;
    // Unlike the CSS, the list keeps a field for a variable the theme lacks and writes it as an
    // empty string, as B's primary and gradient show.
    EXPECT_EQ(
        emit_themes_json(app),
        R"~([{"id":"A (P)","name":"A","publisher":"P","foreground":"#11223380","primary":"#36393f",)~"
        R"~("secondary":"#2f3136","tertiary":"#25272b","gradient":"linear-gradient(180deg, #000000 25%, #ffffff 100%)"},)~"
        R"~({"id":"B (P)","name":"B","publisher":"P","foreground":"#eeeeee","primary":"","secondary":"",)~"
        R"("tertiary":"","gradient":""}])");
}

TEST(ThemeCss, KeysAndNamesAreEscaped) {
    VApp app;
    add_theme(app, "Q\"x\\y", "", R"("Primary": "#010101")");
    add_theme(app, "\xC3\xA9t\xC3\xA9", "", R"("Primary": "#020202")");
    // Inside the quoted attribute value a quote and a backslash each get a backslash in front, so
    // Q"x\y is written Q\"x\\y, while the accented name keeps its UTF-8 bytes.
    EXPECT_EQ(emit_theme_css(app, "", prefix),
              ":root {\n  --strata-theme-primary: #010101;\n}\n"
              ":root[data-theme=\"Q\\\"x\\\\y\"] {\n  --strata-theme-primary: #010101;\n}\n"
              ":root[data-theme=\"\xC3\xA9t\xC3\xA9\"] {\n  --strata-theme-primary: #020202;\n}\n");
    // Parsing the list again shows that the escaping is valid JSON and gives back the same names.
    lumoratest::ordered_json list = lumoratest::ordered_json::parse(emit_themes_json(app));
    EXPECT_EQ(list[0]["id"], "Q\"x\\y");
    EXPECT_EQ(list[1]["name"], "\xC3\xA9t\xC3\xA9");
    EXPECT_NE(emit_themes_json(app).find("\xC3\xA9t\xC3\xA9"), std::string::npos);  // written as UTF-8
    EXPECT_EQ(escape_json_string("a\"b\\c\n"), "a\\\"b\\\\c\n");
}

TEST(ThemeCss, ProvenanceThemeIsNeverListed) {
    VApp app;
    // The map leads from each placeholder colour to the variable that replaces it. A gradient is
    // keyed by its whole text, with its stops joined by a comma.
    std::map<std::string, std::string> map = register_provenance_theme(app, prefix);
    EXPECT_EQ(map, (std::map<std::string, std::string>{{"#010203", "var(--strata-theme-foreground)"},
                                                       {"#040506", "var(--strata-theme-primary)"},
                                                       {"#070809", "var(--strata-theme-secondary)"},
                                                       {"#0a0b0c", "var(--strata-theme-tertiary)"},
                                                       {"0:#0d0e0f,1:#101112", "var(--strata-theme-gradient)"}}));
    EXPECT_EQ(app.active_theme(), "UlProvenance (lumora-static)");
    ASSERT_EQ(app.themes().size(), 1u);
    EXPECT_EQ(app.themes().begin()->second.type, "dark");
    // The theme is active and is the app's only one, yet neither emitter has anything to write,
    // since it is skipped even when named as the default.
    EXPECT_EQ(emit_theme_css(app, provenance_theme_key, prefix), "");
    EXPECT_EQ(emit_themes_json(app), "[]");
}

TEST(ThemeCss, SentinelColoursNeverReachTheOutput) {
    testsupport::TempDir dir;
    testsupport::write_file(dir / "icons/dot.svg", R"(<svg viewBox="0 0 1 1"><circle fill="#000"/></svg>)");
    VApp app;
    add_theme(app, "Day", "P", R"("Foreground": "#101010", "Primary": "#202020")");
    StaticWebConfig config;
    // The map must be in the config before the emitter is built from it, because the emitter gets
    // it through its constructor.
    config.colour_map = register_provenance_theme(app, prefix);
    config.icon_dirs = {(dir / "icons").string()};
    StaticWebEmitter emitter(config);
    // Every place where a tree built under the provenance theme carries its colours.
    const std::string html = emitter.emit_html(lumoratest::tree(R"({"name": "Page",
        "props": {"fill": "0:#0d0e0f,1:#101112", "fill_is_gradient": true, "border_thickness": 1,
                  "border_fill": "#0a0b0c"},
        "children": [
          {"kind": "Button", "name": "Go", "text": "Go", "props": {"fill": "#040506", "text_color": "#010203"}},
          {"kind": "Box", "name": "Strip", "props": {"fill": "0:#040506,1:#070809", "fill_is_gradient": true}},
          {"kind": "Markdown", "name": "Notes", "text": "x", "props": {"text_color": "#010203", "code_background": "#070809"}},
          {"kind": "Icon", "name": "Dot", "props": {"source": "dot", "text_color": "#0a0b0c", "width": 8}}]})"));
    const std::string output =
        html + emitter.base_stylesheet() + emit_theme_css(app, "Day (P)", prefix) + emit_themes_json(app);
    // Both stops of the mapped gradient are looked for separately. The Strip node's gradient is
    // not a key of the map as a whole, so its two stops have to be replaced one by one.
    for (const char* sentinel :
         {"#010203", "#040506", "#070809", "#0a0b0c", "#0d0e0f", "#101112", "UlProvenance", "lumora-static"})
        EXPECT_EQ(output.find(sentinel), std::string::npos) << sentinel;
    // Absence alone would also hold if colours were simply dropped. The theme CSS declares names
    // without var(...), so these matches have to come from the HTML or the base stylesheet.
    for (const char* variable :
         {"var(--strata-theme-foreground)", "var(--strata-theme-primary)", "var(--strata-theme-secondary)",
          "var(--strata-theme-tertiary)", "var(--strata-theme-gradient)"})
        EXPECT_NE(output.find(variable), std::string::npos) << variable;
}

}  // namespace
