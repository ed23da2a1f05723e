// The element table: offsets into the text, nesting, text content, and what broken markup leaves.
#include <gtest/gtest.h>

#include "lumora/desktop/svg/svg_animation.h"

using namespace Lumora;

namespace {

std::string names(const SvgAnimation& a) {
    std::string out;
    for (const SvgElement& e : a.elements()) {
        if (!out.empty()) out += ' ';
        out += e.name + "^" + std::to_string(e.parent);
    }
    return out;
}

}  // namespace

TEST(SvgScan, OffsetsPointIntoTheTextByByte) {
    // "é" before the rect is two bytes: offsets count bytes, not characters.
    const std::string svg = "<svg><text>é</text><rect a=\"1\" b='x>y'/></svg>";
    const SvgAnimation a = parse_svg_animation(svg);
    ASSERT_EQ(a.elements().size(), 3u);
    const SvgElement& rect = a.elements()[2];
    EXPECT_EQ(rect.tag_start, svg.find("<rect"));
    EXPECT_EQ(rect.name_end, svg.find("<rect") + 5);
    ASSERT_EQ(rect.attributes.size(), 2u);
    EXPECT_EQ(rect.attributes[0].value, "1");
    EXPECT_EQ(svg.substr(rect.attributes[0].value_start, rect.attributes[0].value_end - rect.attributes[0].value_start), "1");
    // A ">" inside a quoted value ends the tag there: the value runs up to it.
    EXPECT_EQ(rect.attributes[1].value, "x");
    EXPECT_EQ(a.elements()[1].text, "é");
    // So the rect is not self-closing: the end tag of the svg closes it, and the svg stays open.
    EXPECT_EQ(rect.end, svg.size());
    EXPECT_EQ(a.elements()[0].end, 0u);
}

TEST(SvgScan, BrokenMarkupGivesWhatWasReadBeforeIt) {
    struct Case {
        const char* svg;
        const char* expected;  // name^parent of each element
    } cases[] = {
        {"<svg><g><rect/></g></svg>", "svg^-1 g^0 rect^1"},
        {"<svg><g></x><rect/></svg>", "svg^-1 g^0 rect^0"},  // an end tag closes the innermost element
        {"<svg><!-- <rect/> --><circle/></svg>", "svg^-1 circle^0"},
        {"<svg><!-- <rect/>", "svg^-1"},  // an unclosed comment stops the scan
        {"<?xml version=\"1.0\"?><!DOCTYPE svg><svg/>", "svg^-1"},
        {"<svg><rect width=\"10", "svg^-1"},  // a tag without ">" stops it
        {"<svg><g><g><g>", "svg^-1 g^0 g^1 g^2"},
        {"< rect/><>", "^-1 ^-1"},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(names(parse_svg_animation(c.svg)), c.expected) << c.svg;
}

TEST(SvgScan, AttributesWithoutQuotedValues) {
    const SvgAnimation a = parse_svg_animation("<rect opacity=1 hidden x = 'a' =y/>");
    const SvgElement& rect = a.elements()[0];
    std::vector<std::string> read;
    for (const SvgAttribute& attribute : rect.attributes)
        read.push_back(attribute.name + "=" + attribute.value + (attribute.quoted() ? "" : "#"));
    // An unquoted value is read on as further names; an attribute without a quoted value has no range.
    EXPECT_EQ(read, (std::vector<std::string>{"opacity=#", "1=#", "hidden=#", "x=a", "y/=#"}));
    EXPECT_EQ(rect.attributes[0].value_start, 0u);
    EXPECT_EQ(rect.end, std::string("<rect opacity=1 hidden x = 'a' =y/>").size());
}

TEST(SvgScan, TextAndCdataBelongToTheInnermostOpenElement) {
    const SvgAnimation a = parse_svg_animation("<svg>a<style>b<![CDATA[c{d}]]>e<!--f-->g</style>h<g/>i</svg>");
    EXPECT_EQ(a.elements()[0].text, "ahi");
    EXPECT_EQ(a.elements()[1].text, "bc{d}eg");
    const SvgAnimation unclosed = parse_svg_animation("<style><![CDATA[x{y}");
    EXPECT_EQ(unclosed.elements()[0].text, "x{y}");
    EXPECT_EQ(unclosed.elements()[0].end, 0u);
}

TEST(SvgScan, DeepNestingNeedsNoRecursion) {
    std::string svg;
    for (int i = 0; i < 200000; ++i) svg += "<g>";
    const SvgAnimation a = parse_svg_animation(svg);
    ASSERT_EQ(a.elements().size(), 200000u);
    EXPECT_EQ(a.elements().back().parent, 199998);
}
