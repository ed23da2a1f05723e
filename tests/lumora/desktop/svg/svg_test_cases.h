// Frames that must come out byte for byte, shared by the frame tests and the locale tests.
#pragma once

#include <string>
#include <vector>

struct FrameCase {
    std::string svg;
    double t_ms;
    std::string expected;
};

inline const std::vector<FrameCase>& frame_cases() {
    static const std::vector<FrameCase> cases = {
        {R"~(<svg><rect opacity="1" width="10"><animate attributeName="opacity" values="0;1" dur="1s"/></rect></svg>)~",
         500, R"~(<svg><rect opacity="0.5" width="10"></rect></svg>)~"},
        // A missing attribute goes right after the tag name, before the others.
        {R"~(<svg><rect width="10"><animate attributeName="opacity" values="0;1" dur="1s"/></rect></svg>)~", 250,
         R"~(<svg><rect opacity="0.25" width="10"></rect></svg>)~"},
        // Transform first, then opacity, then numeric attributes by name.
        {R"~(<svg><rect><animateTransform type="translate" from="0" to="10" dur="1s"/><animate attributeName="y" from="0" to="1" dur="1s"/><animate attributeName="opacity" from="0" to="1" dur="1s"/><animate attributeName="x" from="0" to="1" dur="1s"/></rect></svg>)~",
         500, R"~(<svg><rect transform="matrix(1,0,0,1,5,0)" opacity="0.5" x="0.5" y="0.5"></rect></svg>)~"},
        // Repeating: 1250 ms shows what 250 ms shows; not repeating: the final value holds.
        {R"~(<svg><circle r="9"><animate attributeName="r" values="0;4" dur="1s" repeatCount="indefinite"/></circle></svg>)~",
         1250, R"~(<svg><circle r="1"></circle></svg>)~"},
        {R"~(<svg><circle r="0"><animate attributeName="r" values="0;4" dur="1s" repeatCount="2"/></circle></svg>)~", 3000,
         R"~(<svg><circle r="4"></circle></svg>)~"},
        {R"~(<svg><circle r="0"><animate attributeName="r" values="0;4"/></circle></svg>)~", 0,
         R"~(<svg><circle r="4"></circle></svg>)~"},
        // Key times: the first list holds up to the first key time.
        {R"~(<svg><rect x="9"><animate attributeName="x" values="1;2" keyTimes="0.25;1" dur="1s"/></rect></svg>)~", 200,
         R"~(<svg><rect x="1"></rect></svg>)~"},
        // Of two tracks on one transform the later one shows.
        {R"~(<svg><g><animateTransform type="scale" from="1" to="3" dur="1s"/><animateTransform type="rotate" from="0" to="90" dur="1s"/></g></svg>)~",
         1000, R"~(<svg><g transform="matrix(6.12323e-17,1,-1,6.12323e-17,0,0)"></g></svg>)~"},
        // Additive: the parent's own transform, then the animation, on each of two nested elements.
        {R"~(<svg><g transform="translate(10,0)"><animateTransform type="rotate" from="0" to="90" dur="1s" additive="sum"/><g transform="scale(2)"><animateTransform type="translate" from="0 0" to="4 4" dur="1s" additive="sum"/></g></g></svg>)~",
         1000,
         R"~(<svg><g transform="matrix(6.12323e-17,1,-1,6.12323e-17,10,0)"><g transform="matrix(2,0,0,2,8,8)"></g></g></svg>)~"},
        // CSS: the style element goes, the keyframe transform is written; a multi-byte character before it is
        // copied as it is.
        {"<svg><style>@keyframes spin { from { transform: rotate(0) } to { transform: rotate(90deg) } } .s { "
         "animation: spin 2s infinite }</style><text>é→</text><path class=\"s\" d=\"M0 0\"/></svg>",
         250, "<svg><text>é→</text><path transform=\"matrix(0.875,0.125,-0.125,0.875,0,0)\" class=\"s\" d=\"M0 0\"/></svg>"},
        // A fixed CSS transform shows without any animation.
        {R"~(<svg><style>#a { transform: translate(3px, 4px) }</style><rect id="a"/></svg>)~", 0,
         R"~(<svg><rect transform="matrix(1,0,0,1,3,4)" id="a"/></svg>)~"},
        // Motion: halfway along a curve is the curve's middle sample.
        {"<svg><style>@keyframes m { from { offset-distance: 0% } to { offset-distance: 100% } } #d { offset-path: "
         "path('M0 0 L 10 0'); animation: m 1s }</style><circle id=\"d\"/></svg>",
         300, "<svg><circle transform=\"matrix(1,0,0,1,3,0)\" id=\"d\"/></svg>"},
        // Frames never change what they do not animate; an unquoted attribute gets a quoted one in front.
        {R"~(<svg><rect opacity=1><animate attributeName="opacity" values="0;1" dur="1s"/></rect></svg>)~", 500,
         R"~(<svg><rect opacity="0.5" opacity=1></rect></svg>)~"},
        // An animation inside a cut element cannot edit it.
        {R"~(<svg><style>x{}<animate attributeName="x" values="0;1"/></style><rect/></svg>)~", 500,
         R"~(<svg><rect/></svg>)~"},
        {R"~(<svg><rect/></svg>)~", 500, R"~(<svg><rect/></svg>)~"},
    };
    return cases;
}
