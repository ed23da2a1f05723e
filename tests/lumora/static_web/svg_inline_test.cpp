// SVG inlining: attribute and style edits, recolouring, root sizing, aspect ratios, and finding the files.
#include <gtest/gtest.h>

#include <filesystem>

#include "lumora/static_web/static_web_emitter.h"
#include "lumora/static_web/svg_inline.h"
#include "static_web_test_util.h"
#include "tests/support/test_support.h"

namespace {

using namespace Lumora;
using lumoratest::expect_well_formed;
namespace fs = std::filesystem;

TEST(SvgText, AttributeValues) {
    struct Case {
        std::string markup;
        std::string name;
        std::string value;
        bool found;
    };
    // The name must match as a whole, so fill-rule and data-fill are not fill. Either quote
    // character works, with or without spaces around the equals sign, but an unquoted value counts
    // as absent. An empty value and a missing attribute both give "", and only the found flag
    // tells them apart.
    for (const Case& c : {Case{R"(<path fill="red"/>)", "fill", "red", true},
                          Case{R"(<path fill-rule="x" data-fill="y"/>)", "fill", "", false},
                          Case{R"(<path a='1' fill = 'red'/>)", "fill", "red", true},
                          Case{R"(<path id="a"fill="b"/>)", "fill", "b", true},
                          Case{R"(<path fill=red/>)", "fill", "", false},
                          Case{R"(<path fill=""/>)", "fill", "", true},
                          Case{R"(<path d="M0" />)", "fill", "", false},
                          Case{R"(<path fill="a" /><path fill="b"/>)", "fill", "a", true}}) {
        bool found = false;
        EXPECT_EQ(tag_attribute_value(c.markup, 0, c.markup.find('>'), c.name, &found), c.value) << c.markup;
        EXPECT_EQ(found, c.found) << c.markup;
    }
    // The range bounds the search: a value whose closing quote lies past the end does not count.
    const std::string two = R"(<a fill="x"><b fill="y">)";
    // The search starts at the second tag, so the fill of the first one is not seen. In the next
    // check the range ends at 9, on the x, while the closing quote sits at 10.
    EXPECT_EQ(tag_attribute_value(two, two.find("<b"), two.size() - 1, "fill"), "y");
    EXPECT_EQ(tag_attribute_value(two, 0, 9, "fill"), "");

    std::string markup = R"(<svg width="24" height="24">)";
    // The return value is the change in length, here 2 for "24" becoming "100%", so a caller can
    // shift the end offset it holds. A missing attribute gives 0 and is not added, which the final
    // comparison confirms.
    EXPECT_EQ(replace_attribute_value(markup, 0, markup.size() - 1, "width", "100%"), 2);
    EXPECT_EQ(replace_attribute_value(markup, 0, markup.size() - 1, "viewBox", "0 0 1 1"), 0);
    EXPECT_EQ(markup, R"(<svg width="100%" height="24">)");
}

TEST(SvgText, StyleEdits) {
    struct CssCase {
        std::string text, property, value, result;
    };
    // An existing property has its value replaced together with the space after the colon, and the
    // text around it stays as it was. A missing one is appended, with a semicolon put in only when
    // the text is not empty and does not already end in one. The name is compared whole, so
    // stop-fill does not count as fill.
    for (const CssCase& c : {CssCase{"fill: red; x:y", "fill", "var(--a)", "fill:var(--a); x:y"},
                             CssCase{"opacity:.5", "fill", "red", "opacity:.5;fill:red"},
                             CssCase{"", "fill", "red", "fill:red"},
                             CssCase{"a:b;", "fill", "red", "a:b;fill:red"},
                             CssCase{"x:1; fill :2", "fill", "3", "x:1; fill :3"},
                             CssCase{"stop-fill:1", "fill", "x", "stop-fill:1;fill:x"}})
        EXPECT_EQ(set_css_property(c.text, c.property, c.value), c.result) << c.text;

    struct TagCase {
        std::string tag, result;
    };
    // Without a style attribute a new one goes in just before the "/>" or ">". An existing one is
    // extended inside its own quotes, single quotes included.
    for (const TagCase& c : {TagCase{R"(<stop offset="0"/>)", R"(<stop offset="0" style="stop-color:red"/>)"},
                             TagCase{R"(<stop>)", R"(<stop style="stop-color:red">)"},
                             TagCase{R"(<stop style='a:b'/>)", R"(<stop style='a:b;stop-color:red'/>)"}}) {
        std::string tag = c.tag;
        int change = set_style_property(tag, 0, tag.find('>'), "stop-color", "red");
        EXPECT_EQ(tag, c.result);
        // The result must equal the growth of the tag, as with replace_attribute_value: "<stop>"
        // grows from 6 to 29 characters, so 23 is returned.
        EXPECT_EQ(change, static_cast<int>(c.result.size() - c.tag.size()));
    }

    struct PaintCase {
        std::string text, result;
    };
    // The value is returned as written, so the space after the colon in "fill: red" is kept. Text
    // without a colon has no value and gives "".
    for (const PaintCase& c : {PaintCase{"fill-rule:evenodd;fill:url(#g)", "evenodd"}, PaintCase{"fill: red", " red"},
                               PaintCase{"abc", ""}, PaintCase{"fill", ""}})
        EXPECT_EQ(style_fill_value(c.text), c.result) << c.text;
    // An id needs the # after url( and its optional quote: "red" and "url(x)" give "". A missing
    // closing parenthesis is tolerated, so "url(#g" still gives g.
    for (const PaintCase& c : {PaintCase{"url(#grad1)", "grad1"}, PaintCase{"url('#grad1')", "grad1"},
                               PaintCase{"url(\"#grad1\")", "grad1"}, PaintCase{"red", ""}, PaintCase{"url(x)", ""},
                               PaintCase{"url(#g", "g"}})
        EXPECT_EQ(url_reference_id(c.text), c.result) << c.text;
}

TEST(SvgText, ExcludeCommentsAndAspectRatios) {
    // The ids of all exclude comments are gathered into one set, wherever the comment stands, and
    // one comment may list several separated by spaces. A comment without exclude adds nothing.
    EXPECT_EQ(svg_excluded_ids(R"(<!-- exclude="bg frame" --><svg><!--x--><!-- exclude = " glow "--></svg>)"),
              (std::set<std::string>{"bg", "frame", "glow"}));
    EXPECT_TRUE(svg_excluded_ids(R"(<svg><!-- exclude="bg")").empty());  // an unclosed comment ends the scan

    struct Case {
        std::string svg;
        double ratio;
    };
    // The ratio is width over height, so a viewBox of 3 by 4 gives 0.75, and 0 means that no ratio
    // is known. A viewBox that is present decides alone: with its width of 0 the answer is 0,
    // although width 4 and height 2 would give 2. Commas between the numbers are not read, and
    // width without height is not enough.
    for (const Case& c : {Case{R"(<svg viewBox="0 0 24 12">)", 2}, Case{R"(<svg viewBox="0,0,24,12">)", 0},
                          Case{R"(<svg width="48px" height="24px">)", 2}, Case{R"(<svg viewBox=" 0 0 3  4 ">)", 0.75},
                          Case{R"(<svg viewBox="0 0 0 10" width="4" height="2">)", 0}, Case{R"(<svg width="4">)", 0},
                          Case{"<g/>", 0}, Case{"<svg", 0}, Case{"", 0}})
        EXPECT_DOUBLE_EQ(svg_aspect_ratio(c.svg), c.ratio) << c.svg;
}

StaticWebEmitter themed_emitter() {
    StaticWebConfig config;
    // Only this one colour has a theme variable. Any other colour passed to recolour_svg shows up
    // in the output as a plain hex value, so the tests can check both outcomes with the same
    // emitter.
    config.colour_map = {{"#040506", "var(--strata-theme-primary)"}};
    return StaticWebEmitter(config);
}

TEST(SvgRecolour, ShapesAndGradients) {
    const std::string svg =
        "<?xml version=\"1.0\"?>\n<!-- exclude=\"keep\" -->\n"
        R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 10 10"><path id="keep" fill="#000"/>)"
        R"(<path fill="none"/><path d="M0"/><path fill="#000" style="opacity:.5"/><circle fill="#fff"></circle>)"
        R"~(<rect fill="url(#g)"/><ellipse fill="x" style="fill:url('#h')"/>)~"
        R"(<linearGradient id="g"><stop offset="0"/><stop offset="1" style="stop-opacity:1"></stop></linearGradient>)"
        R"(<radialGradient id="h"><stop/></radialGradient><linearGradient id="unused"><stop/></linearGradient></svg>)";
    // The text before the root is dropped, though its exclude comment still protects the path with
    // id keep. A fill of none or no fill at all is left alone. Other shapes get a fill in their
    // style, which overrides the attribute. Shapes painted by a gradient keep their reference, and
    // the stops of that gradient are recoloured instead. The style of the ellipse wins over its
    // fill attribute, so h is in use, while the gradient no shape refers to stays as it was.
    const std::string expected =
        R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 10 10" style="width:100%;height:100%;display:block">)"
        R"(<path id="keep" fill="#000"/><path fill="none"/><path d="M0"/>)"
        R"(<path fill="#000" style="opacity:.5;fill:#112233ff"/><circle fill="#fff" style="fill:#112233ff"></circle>)"
        R"~(<rect fill="url(#g)"/><ellipse fill="x" style="fill:url('#h')"/><linearGradient id="g">)~"
        R"(<stop offset="0" style="stop-color:#112233ff"/><stop offset="1" style="stop-opacity:1;stop-color:#112233ff">)"
        R"(</stop></linearGradient><radialGradient id="h"><stop style="stop-color:#112233ff"/></radialGradient>)"
        R"(<linearGradient id="unused"><stop/></linearGradient></svg>)";
    // The colour comes in with alpha first and goes out with alpha last, as CSS wants it:
    // "#ff112233" is written as "#112233ff".
    const std::string recoloured = themed_emitter().recolour_svg(svg, "#ff112233", "");
    EXPECT_EQ(recoloured, expected);
    expect_well_formed(svg);
    expect_well_formed(recoloured);

    // A colour of the map becomes its theme variable.
    const std::string themed =
        themed_emitter().recolour_svg(R"(<svg viewBox="0 0 1 1"><path fill="#000"/></svg>)", "#040506", "");
    // The colour equals the key of the map in themed_emitter, so the style holds the variable and
    // no hex value.
    EXPECT_EQ(themed, R"(<svg viewBox="0 0 1 1" style="width:100%;height:100%;display:block">)"
                      R"~(<path fill="#000" style="fill:var(--strata-theme-primary)"/></svg>)~");
    expect_well_formed(themed);
}

TEST(SvgRecolour, SelfClosingGradientHasNoStops) {
    // Before, the stops up to the next "Gradient>" were taken, which belong to gradient b here.
    const std::string svg = R"~(<svg viewBox="0 0 1 1"><rect fill="url(#a)"/><linearGradient id="a" href="#b"/>)~"
                            R"(<linearGradient id="b"><stop offset="0"/></linearGradient></svg>)";
    const std::string recoloured = themed_emitter().recolour_svg(svg, "#ff112233", "");
    // Nothing but the root changes. Gradient a closes itself and so has no stops of its own, and
    // gradient b is reached only through an href, not through the fill of a shape.
    EXPECT_EQ(recoloured, R"~(<svg viewBox="0 0 1 1" style="width:100%;height:100%;display:block"><rect fill="url(#a)"/>)~"
                          R"(<linearGradient id="a" href="#b"/><linearGradient id="b"><stop offset="0"/>)"
                          R"(</linearGradient></svg>)");
    expect_well_formed(recoloured);
}

TEST(SvgRecolour, RootFillsItsBox) {
    struct Case {
        std::string svg, preserve, result;
    };
    // When there is no viewBox, one is made from the old width and height before both become 100%.
    // Otherwise the drawing would lose its coordinate size: 1.5 by 3 gives "0 0 1.5 3". With only
    // a width no viewBox can be made. An existing style is extended, an existing
    // preserveAspectRatio is replaced, and an empty argument adds none. Text without an svg root
    // comes back as it is.
    for (const Case& c : {
             Case{R"(<svg width="24" height="24"><path fill="#000"/></svg>)", "xMidYMid meet",
                  R"(<svg width="100%" height="100%" viewBox="0 0 24 24" style="width:100%;height:100%;display:block")"
                  R"( preserveAspectRatio="xMidYMid meet"><path fill="#000"/></svg>)"},
             Case{R"(<svg viewBox="0 0 2 1" preserveAspectRatio="none"></svg>)", "xMidYMid slice",
                  R"(<svg viewBox="0 0 2 1" preserveAspectRatio="xMidYMid slice")"
                  R"( style="width:100%;height:100%;display:block"></svg>)"},
             Case{R"(<svg style="color:red" width="1.5" height="3"></svg>)", "",
                  R"(<svg style="color:red;width:100%;height:100%;display:block" width="100%" height="100%")"
                  R"( viewBox="0 0 1.5 3"></svg>)"},
             Case{R"(<svg width="10"/>)", "",
                  R"(<svg width="100%" style="width:100%;height:100%;display:block"/>)"},
             Case{"<g></g>", "xMidYMid meet", "<g></g>"},
         }) {
        // An empty colour leaves every shape alone and still sizes the root.
        std::string result = StaticWebEmitter({}).recolour_svg(c.svg, "", c.preserve);
        EXPECT_EQ(result, c.result) << c.svg;
        expect_well_formed(result);
    }
}

StaticWebConfig folders_of(const testsupport::TempDir& dir) {
    StaticWebConfig config;
    // The order matters in both lists, since the tests expect the earlier folder to win when both
    // hold the name.
    config.icon_dirs = {(dir / "icons1").string(), (dir / "icons2").string()};
    config.asset_roots = {(dir / "fw").string(), (dir / "out").string()};
    return config;
}

struct Files {
    // The directory must be declared before the emitter, because members are initialised in
    // declaration order and folders_of reads dir. The emitter exists before the constructor body
    // writes the files, so it has to look for them when it is asked, not when it is built.
    testsupport::TempDir dir;
    StaticWebEmitter emitter{folders_of(dir)};

    Files() {
        // This drawing is square, while the star in the second icon folder is 3 by 1. The ratio
        // therefore shows which folder the answer came from.
        const std::string star = R"(<svg width="10" height="10"><path fill="#000"/></svg>)";
        testsupport::write_file(dir / "icons1/star.svg", star);
        testsupport::write_file(dir / "icons1/blank.svg", "");
        testsupport::write_file(dir / "icons2/blank.svg", star);
        testsupport::write_file(dir / "icons2/star.svg", R"(<svg viewBox="0 0 3 1"/>)");
        testsupport::write_file(dir / "icons2/only.svg", R"(<svg viewBox="0 0 1 2"/>)");
        // It lies beside the configured folders and outside all of them. It is a readable SVG, so
        // when a lookup finds nothing, the cause is its location and not its content.
        testsupport::write_file(dir / "secret.svg", star);
        fs::create_symlink(dir / "secret.svg", dir / "icons1/link.svg");
        testsupport::write_file(dir / "fw/images/a.svg", R"(<svg viewBox="0 0 4 1"/>)");
        testsupport::write_file(dir / "fw/logo.SVG", star);
        testsupport::write_file(dir / "fw/photo.png", "png");
        testsupport::write_file(dir / "out/images/b.svg", star);
        fs::create_symlink(dir / "secret.svg", dir / "out/escape.svg");
    }
};

TEST(SvgFiles, IconsFromTheFirstFolderThatHoldsThem) {
    Files f;
    struct Case {
        std::string name;
        std::string starts;  // the inlined SVG begins with this; empty: no SVG
        double ratio;
    };
    for (const Case& c : {Case{"star", R"(<svg width="100%" height="100%" viewBox="0 0 10 10")", 1},
                          Case{"blank", "", 0},  // an empty first file decides
                          Case{"only", R"(<svg viewBox="0 0 1 2")", 0.5}, Case{"missing", "", 0},
                          // Names that lead out of their folder, directly or through a link, find nothing.
                          Case{"../secret", "", 0}, Case{(f.dir / "secret").string(), "", 0}, Case{"link", "", 0}}) {
        std::string svg = f.emitter.inline_icon_svg(c.name, "#ff000000");
        // For an empty prefix this comparison holds whatever was returned, so the next line checks
        // that the SVG is empty exactly when none is expected.
        EXPECT_EQ(svg.substr(0, c.starts.size()), c.starts) << c.name;
        EXPECT_EQ(svg.empty(), c.starts.empty()) << c.name;
        EXPECT_DOUBLE_EQ(f.emitter.icon_aspect_ratio(c.name), c.ratio) << c.name;
        if (!svg.empty()) expect_well_formed(svg);
    }
}

TEST(SvgFiles, AnIconIsRecolouredForEachColourItIsAskedIn) {
    Files f;
    // Asked again, in another colour and then in the first: each answer has its own colour.
    const std::string red = f.emitter.inline_icon_svg("star", "#ffff0000");
    // The second colour is asked for before the first is repeated, so an answer kept by name alone
    // would show up as a wrong colour in one of the checks below.
    const std::string blue = f.emitter.inline_icon_svg("star", "#ff0000ff");
    EXPECT_NE(red, blue);
    // The six digits are matched without the alpha that follows them: "#ffff0000" is written as
    // "#ff0000ff".
    EXPECT_NE(red.find("#ff0000"), std::string::npos) << red;
    EXPECT_NE(blue.find("#0000ff"), std::string::npos) << blue;
    EXPECT_EQ(f.emitter.inline_icon_svg("star", "#ffff0000"), red);
    EXPECT_EQ(f.emitter.inline_icon_svg("missing", "#ffff0000"), "");
}

TEST(SvgFiles, ImageSourcesStayInTheirRoots) {
    Files f;
    struct Case {
        std::string source;
        std::string file;  // relative to the test folder; empty: nothing
    };
    // One leading slash means the same as none, and the first root that holds the file wins. Two
    // slashes find nothing, although out/images/b.svg exists. The same goes for sources with a
    // scheme, for a directory such as images, and for paths or links that end outside the roots:
    // "images/../../secret.svg" would reach a file that is really there.
    for (const Case& c : {Case{"/images/a.svg", "fw/images/a.svg"}, Case{"images/a.svg", "fw/images/a.svg"},
                          Case{"//images/b.svg", ""}, Case{"images/b.svg", "out/images/b.svg"},
                          Case{"http://x/a.svg", ""}, Case{"data:image/svg+xml,<svg/>", ""}, Case{"x://y", ""},
                          Case{"", ""}, Case{"///", ""}, Case{"images", ""}, Case{"../secret.svg", ""},
                          Case{"images/../../secret.svg", ""}, Case{"escape.svg", ""}}) {
        std::string resolved = f.emitter.resolve_source(c.source);
        EXPECT_EQ(resolved, c.file.empty() ? "" : (f.dir / c.file).string()) << c.source;
    }
    // The ratio goes through the same lookup: the 4 by 1 file in fw gives 4, and a source that
    // does not resolve gives 0.
    EXPECT_DOUBLE_EQ(f.emitter.image_aspect_ratio("/images/a.svg"), 4);
    EXPECT_DOUBLE_EQ(f.emitter.image_aspect_ratio("../secret.svg"), 0);
}

TEST(SvgFiles, WhichImagesAreInlined) {
    Files f;
    struct Case {
        std::string node;
        bool inlined;
    };
    // Inlining needs an Image node, a text_color and a source that resolves to an SVG file, with
    // its extension in either case. Each row that expects false lacks just one of these.
    for (const Case& c :
         {Case{R"({"kind": "Image", "props": {"media_source": "logo.SVG", "text_color": "#ff000000"}})", true},
          Case{R"({"kind": "Image", "props": {"media_source": "/images/b.svg", "text_color": "#ff000000"}})", true},
          Case{R"({"kind": "Image", "props": {"media_source": "logo.SVG"}})", false},
          Case{R"({"kind": "Image", "props": {"media_source": "photo.png", "text_color": "#ff000000"}})", false},
          Case{R"({"kind": "Image", "props": {"media_source": "gone.svg", "text_color": "#ff000000"}})", false},
          Case{R"({"kind": "Image", "props": {"media_source": "escape.svg", "text_color": "#ff000000"}})", false},
          Case{R"({"kind": "Icon", "props": {"media_source": "logo.SVG", "text_color": "#ff000000"}})", false}})
        EXPECT_EQ(f.emitter.is_svg_image(lumoratest::tree(c.node)), c.inlined) << c.node;

    struct FitCase {
        std::string fit, preserve;
    };
    // Cover crops the drawing to fill its box and so becomes slice. The other values tried here,
    // the empty one included, become meet, which shows the whole drawing.
    for (const FitCase& c : {FitCase{"Cover", "xMidYMid slice"}, FitCase{"fill", "xMidYMid meet"},
                             FitCase{"", "xMidYMid meet"}}) {
        std::string svg = f.emitter.inline_image_svg("logo.SVG", "#ff000000", c.fit);
        EXPECT_NE(svg.find("preserveAspectRatio=\"" + c.preserve + "\""), std::string::npos) << c.fit;
        EXPECT_NE(svg.find(R"(<path fill="#000" style="fill:#000000ff"/>)"), std::string::npos);
        expect_well_formed(svg);
    }
    EXPECT_EQ(f.emitter.inline_image_svg("escape.svg", "#ff000000", ""), "");
}

}  // namespace
