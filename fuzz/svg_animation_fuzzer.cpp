// Fuzzes the SVG animation model and its frames: the text is parsed once and frames are written at a few
// times, as the desktop program's frame timer does; a frame must never be edited outside the text.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "lumora/desktop/svg/svg_animation.h"
#include "lumora/desktop/svg/svg_frame.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const Lumora::SvgAnimation animation =
        Lumora::parse_svg_animation(std::string(reinterpret_cast<const char*>(data), size));
    std::size_t total = 0;
    for (double t : {0.0, 16.0, 499.5, 1e7, -1.0, static_cast<double>(NAN)})
        total += Lumora::render_svg_frame(animation, t).size();
    volatile std::size_t seen = total + animation.tracks().size();
    (void)seen;
    return 0;
}
