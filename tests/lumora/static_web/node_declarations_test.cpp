// The ordered CSS declarations of every node kind.
#include <gtest/gtest.h>

#include "lumora/static_web/static_web_emitter.h"
#include "static_web_test_util.h"
#include "tests/support/test_support.h"

namespace {

using namespace Lumora;
using lumoratest::joined;
using lumoratest::tree;

// What a container writes when no layout property is set. It is kept apart from box because gap,
// min-width, min-height and overflow are written between these declarations and box-sizing.
const std::string flex = "display: flex; flex-direction: column; align-items: center; justify-content: center";
// Has to stay below flex: objects at namespace scope in one source file are initialised from top
// to bottom, so the other order would read a string that is not yet constructed.
const std::string box = flex + "; box-sizing: border-box";

struct Case {
    const char* label;
    std::string node;  // JSON
    // The declarations as joined writes them: "name: value" pairs separated by "; ", with nothing
    // after the last one.
    std::string declarations;
};

// Makes a failing parameter show its label instead of its bytes; GoogleTest finds it through the
// namespace of Case.
void PrintTo(const Case& c, std::ostream* os) { *os << c.label; }

class NodeDeclarations : public testing::TestWithParam<Case> {};

// Compares the whole list as a single string, so a changed order, a repeated declaration or an
// extra one fails just as a wrong value does. Order matters in CSS, where a later declaration
// overrides an earlier one of the same name.
TEST_P(NodeDeclarations, InOrder) {
    StaticWebConfig config;
    // Shared by all cases, so a case that uses one of these two colours expects the variable, and
    // other colours are expected in converted form.
    config.colour_map = {{"#040506", "var(--strata-theme-primary)"}, {"#070809", "var(--strata-theme-secondary)"}};
    StaticWebEmitter emitter(config);
    EXPECT_EQ(joined(emitter.node_declarations(tree(GetParam().node))), GetParam().declarations);
}

// A border is drawn as two background layers: the fill up to the padding box and the border's
// colour up to the border box, seen through a transparent border. Offsets are fractions of the
// node's size, so offset_x 0.5 becomes translateX(50%). Rotation is written last and so applies
// first, leaving the offsets along the unrotated axes. A collapsed box that grows has min-height:
// 0 twice, once from growing and once from collapsing, and the test keeps both. Layout words with
// the wrong case fall back to column and center.
INSTANTIATE_TEST_SUITE_P(
    Containers, NodeDeclarations,
    testing::Values(
        Case{"empty box", R"({})", box},
        Case{"scanner and host are boxes", R"({"kind": "Scanner"})", box},
        Case{"layout words",
             R"({"props": {"layout_direction": "Row-Reverse", "layout_align": "Stretch", "layout_justify": "End"}})",
             "display: flex; flex-direction: row-reverse; align-items: stretch; justify-content: flex-end; "
             "box-sizing: border-box"},
        Case{"layout words are case-sensitive",
             R"({"props": {"layout_direction": "row", "layout_align": "start", "layout_justify": "Stretch"}})", box},
        Case{"start and column-reverse",
             R"({"props": {"layout_direction": "Column-Reverse", "layout_align": "Start", "layout_justify": "Start"}})",
             "display: flex; flex-direction: column-reverse; align-items: flex-start; justify-content: flex-start; "
             "box-sizing: border-box"},
        Case{"negative gap and one margin", R"({"props": {"spacing": -4, "margin_left": 8}})",
             flex + "; gap: -4px; box-sizing: border-box; margin: 0px 0px 0px 8px"},
        Case{"growth and scrolling", R"({"kind": "Button", "props": {"grow": 2, "layout_scroll": "Both"}})",
             flex + "; min-width: 0; min-height: 0; overflow-y: auto; overflow-x: auto; box-sizing: border-box; "
                    "flex-grow: 2; cursor: pointer; user-select: none"},
        Case{"horizontal scrolling", R"({"props": {"layout_scroll": "Horizontal"}})",
             flex + "; overflow-x: auto; box-sizing: border-box"},
        Case{"radii and padding in CSS order",
             R"({"props": {"radius_top_left": 1, "radius_top_right": 2, "radius_bottom_right": 3,
                           "radius_bottom_left": 4, "padding_top": 5, "padding_right": 6, "padding_bottom": 7,
                           "padding_left": 8}})",
             box + "; border-radius: 1px 2px 3px 4px; padding: 5px 6px 7px 8px"},
        Case{"plain fill through the colour map", R"({"props": {"fill": "#040506"}})",
             box + "; background: var(--strata-theme-primary)"},
        Case{"gradient fill", R"({"props": {"fill": "0:#ff000000,1:#ff0000ff", "fill_is_gradient": true}})",
             box + "; background: linear-gradient(180deg, #000000ff 0%, #0000ffff 100%)"},
        Case{"transparent fill writes nothing", R"({"props": {"fill": "#00ffffff"}})", box},
        Case{"border with an empty fill", R"({"props": {"border_thickness": 2, "border_fill": "#ff112233"}})",
             box + "; border: 2px solid transparent; background: linear-gradient(transparent, transparent) "
                   "padding-box, linear-gradient(#112233ff, #112233ff) border-box"},
        Case{"border over a transparent fill",
             R"({"props": {"border_thickness": 1, "border_fill": "0:#040506,1:#ff000000", "border_is_gradient": true,
                           "fill": "#00ffffff"}})",
             box + "; border: 1px solid transparent; background: linear-gradient(#ffffff00, #ffffff00) padding-box, "
                   "linear-gradient(180deg, var(--strata-theme-primary) 0%, #000000ff 100%) border-box"},
        Case{"thickness without a border fill", R"({"props": {"border_thickness": 2, "fill": "#ff000000"}})",
             box + "; background: #000000ff"},
        Case{"shrink 0 without a height", R"({"props": {"shrink": 0}})", box + "; flex-shrink: 0"},
        Case{"height writes flex-shrink once", R"({"props": {"height": 40, "shrink": 0}})",
             box + "; height: 40px; flex-shrink: 0"},
        Case{"other shrink values write nothing", R"({"props": {"shrink": 2}})", box},
        Case{"width wins over max width", R"({"props": {"width": 100, "max_width": 200}})", box + "; width: 100px"},
        Case{"max width alone", R"({"props": {"max_width": 200}})", box + "; width: 100%; max-width: 200px"},
        Case{"transform order", R"({"props": {"offset_x": 0.5, "offset_y": -0.25, "rotation": 90}})",
             box + "; transform: translateY(-25%) translateX(50%) rotate(90deg)"},
        Case{"opacity below 1", R"({"props": {"opacity": 0.5}})", box + "; opacity: 0.5"},
        Case{"link", R"({"kind": "Link"})", box + "; color: inherit; text-decoration: none"},
        Case{"collapsed check box", R"({"kind": "Check Box", "props": {"collapsed": true}})",
             box + "; cursor: pointer; user-select: none; overflow: hidden; min-height: 0; height: 0; "
                   "padding-top: 0; padding-bottom: 0"},
        Case{"collapsed box keeps min-height twice", R"({"props": {"collapsed": true, "grow": 1}})",
             flex + "; min-width: 0; min-height: 0; box-sizing: border-box; flex-grow: 1; overflow: hidden; "
                    "min-height: 0; height: 0; padding-top: 0; padding-bottom: 0"}));

// Leaf kinds have their own defaults, such as 28px for Text and 15px for Markdown, and leave out
// properties that a container would write. Text, Markdown and Icon ignore collapsed, Image ignores
// its border, and Video ignores opacity while Icon writes it. For an image, aspect_ratio 1.5 beats
// height 40, giving height: auto. The family "monospace" expands to a list of fonts, but
// "Monospace" is passed on unchanged. Kinds that the HTML skips give an empty list even when a
// width is set.
INSTANTIATE_TEST_SUITE_P(
    Leaves, NodeDeclarations,
    testing::Values(
        Case{"empty text", R"({"kind": "Text"})", "white-space: pre-line; font-size: 28px"},
        Case{"styled text",
             R"({"kind": "Text", "props": {"text_color": "#ff112233", "font_size": 16, "font_weight": 600,
                                           "font_family": "monospace", "width": 10, "collapsed": true}})",
             "white-space: pre-line; font-size: 16px; color: #112233ff; font-weight: 600; "
             "font-family: ui-monospace, SFMono-Regular, Menlo, Consolas, monospace; width: 10px"},
        Case{"other families stay", R"({"kind": "Text", "props": {"font_family": "Monospace"}})",
             "white-space: pre-line; font-size: 28px; font-family: Monospace"},
        Case{"empty markdown", R"({"kind": "Markdown"})",
             "--lmd-fg: #e3e3e3; --lmd-code-bg: #2f3136; font-size: 15px"},
        Case{"themed markdown",
             R"({"kind": "Markdown", "props": {"text_color": "#040506", "code_background": "#070809",
                                               "font_size": 14, "grow": 1, "collapsed": true}})",
             "--lmd-fg: var(--strata-theme-primary); --lmd-code-bg: var(--strata-theme-secondary); "
             "font-size: 14px; flex-grow: 1"},
        Case{"empty image", R"({"kind": "Image"})", "display: block; object-fit: cover; width: 100%"},
        Case{"video ignores opacity", R"({"kind": "Video", "props": {"opacity": 0.5}})",
             "display: block; object-fit: cover; width: 100%"},
        Case{"image in full",
             R"({"kind": "Image", "props": {"fit": "Contain", "radius_top_left": 4, "fill": "#ff112233",
                                            "margin_top": 1, "grow": 1, "max_width": 300, "height": 50,
                                            "rotation": 5, "border_thickness": 3, "border_fill": "#ff000000"}})",
             "display: block; object-fit: contain; border-radius: 4px 0px 0px 0px; background: #112233ff; "
             "margin: 1px 0px 0px 0px; flex-grow: 1; width: 100%; max-width: 300px; height: 50px; flex-shrink: 0; "
             "transform: rotate(5deg)"},
        Case{"aspect ratio wins over height", R"({"kind": "Image", "props": {"aspect_ratio": 1.5, "height": 40}})",
             "display: block; object-fit: cover; width: 100%; aspect-ratio: 1.5; height: auto; flex-shrink: 0"},
        Case{"icon with both sizes", R"({"kind": "Icon", "props": {"width": 24, "height": 24, "margin_top": 2}})",
             "display: inline-flex; margin: 2px 0px 0px 0px; width: 24px; height: 24px; flex-shrink: 0"},
        Case{"icon without sizes", R"({"kind": "Icon", "props": {"opacity": 0.5, "rotation": 45, "collapsed": true}})",
             "display: inline-flex; transform: rotate(45deg); opacity: 0.5"},
        Case{"editor", R"({"kind": "Editor", "props": {"width": 4}})", ""},
        Case{"qr", R"({"kind": "QR", "props": {"width": 4}})", ""},
        Case{"combo box", R"({"kind": "Combo Box", "props": {"width": 4}})", ""}));

// When one size is set and the SVG file can be read, the other size follows from the file's own
// proportions through aspect-ratio.
TEST(NodeDeclarations, SvgAspectRatios) {
    testsupport::TempDir dir;
    // The ratio comes from the last two viewBox numbers: 24 / 12 = 2.
    testsupport::write_file(dir / "icons/wide.svg", R"(<svg viewBox="0 0 24 12"></svg>)");
    // There is no viewBox here, so the ratio has to come from the width and height attributes,
    // with their px suffix removed: 48 / 24 = 2.
    testsupport::write_file(dir / "site/logo.svg", R"(<svg width="48px" height="24px"></svg>)");
    StaticWebConfig config;
    // Icons are looked up by name in these directories. "missing" has no file there, so its case
    // expects the width without a ratio.
    config.icon_dirs = {(dir / "icons").string()};
    // The leading "/" of "/logo.svg" stands for this root, not for the root of the file system.
    config.asset_roots = {(dir / "site").string()};
    StaticWebEmitter emitter(config);
    // Hides the Case of the enclosing namespace inside this test. These cases need files on disk
    // and an emitter configured for them, so they cannot join the parameterised suites above.
    struct Case {
        std::string node;
        std::string declarations;
    };
    // An icon gets its ratio from either size alone. An image needs a text colour as well, since
    // that is what makes it an inline SVG; it then also gets overflow: hidden next to its radius,
    // so that the drawing is clipped at the corners. With both width and height set, as in the
    // last case, no ratio is written.
    for (const Case& c : {
             Case{R"({"kind": "Icon", "props": {"source": "wide", "width": 24}})",
                  "display: inline-flex; width: 24px; aspect-ratio: 2; flex-shrink: 0"},
             Case{R"({"kind": "Icon", "props": {"source": "wide", "height": 10}})",
                  "display: inline-flex; height: 10px; aspect-ratio: 2; flex-shrink: 0"},
             Case{R"({"kind": "Icon", "props": {"source": "missing", "width": 24}})",
                  "display: inline-flex; width: 24px; flex-shrink: 0"},
             Case{R"({"kind": "Image", "props": {"media_source": "/logo.svg", "text_color": "#ff000000", "width": 30,
                                                 "radius_top_left": 2}})",
                  "display: block; object-fit: cover; border-radius: 2px 0px 0px 0px; overflow: hidden; "
                  "width: 30px; aspect-ratio: 2"},
             // Without a text colour the image is an <img>: no clipping, no ratio from the file.
             Case{R"({"kind": "Image", "props": {"media_source": "/logo.svg", "width": 30, "radius_top_left": 2}})",
                  "display: block; object-fit: cover; border-radius: 2px 0px 0px 0px; width: 30px"},
             Case{R"({"kind": "Image", "props": {"media_source": "logo.svg", "text_color": "#ff000000", "width": 30,
                                                 "height": 10}})",
                  "display: block; object-fit: cover; width: 30px; height: 10px; flex-shrink: 0"},
         })
        EXPECT_EQ(joined(emitter.node_declarations(tree(c.node))), c.declarations) << c.node;
}

}  // namespace
