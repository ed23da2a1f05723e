// Fuzzes SVG recolouring: the first line is the colour, the rest the SVG text, read as UTF-8 the way the
// desktop program reads its icon files.
#include <QString>
#include <cstddef>
#include <cstdint>
#include <string>

#include "lumora/desktop/svg/svg_recolor.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    const std::size_t line = input.find('\n');
    const std::string color = line == std::string::npos ? "#123456" : input.substr(0, line);
    const std::string svg = line == std::string::npos ? input : input.substr(line + 1);
    const QByteArray out = Lumora::recolor_svg(QString::fromUtf8(svg.data(), static_cast<qsizetype>(svg.size())), color);
    volatile qsizetype seen = out.size();
    (void)seen;
    return 0;
}
