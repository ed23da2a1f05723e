// lumora-svgtool: prints one frame or one recolouring of an SVG file exactly as the desktop program makes it,
// so an icon can be checked by hand. It runs with the environment's locale, as the desktop program does.
#include <QCoreApplication>
#include <QString>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "lumora/desktop/svg/svg_animation.h"
#include "lumora/desktop/svg/svg_frame.h"
#include "lumora/desktop/svg/svg_recolor.h"
#include "lumora/desktop/svg/svg_values.h"

namespace {

int usage() {
    std::fputs("usage: lumora-svgtool frame FILE MS | lumora-svgtool recolor FILE COLOUR\n", stderr);
    return 2;
}

bool read_file(const char* path, std::string& text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream buffer;
    buffer << in.rdbuf();
    if (in.bad()) return false;
    text = buffer.str();
    return true;
}

bool write_out(const char* data, std::size_t size) {
    return std::fwrite(data, 1, size, stdout) == size && std::fflush(stdout) == 0;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);  // takes the locale from the environment, as the desktop program does
    if (argc != 4) return usage();
    const std::string verb = argv[1];
    if (verb != "frame" && verb != "recolor") return usage();
    double ms = 0;
    if (verb == "frame") {
        std::size_t used = 0;
        const std::string_view text = argv[3];
        ms = Lumora::read_c_number(text, &used);
        if (text.empty() || used != text.size() || !std::isfinite(ms)) return usage();
    }
    std::string svg;
    if (!read_file(argv[2], svg)) {
        std::fprintf(stderr, "lumora-svgtool: cannot read %s: %s\n", argv[2], std::strerror(errno));
        return 1;
    }
    bool written;
    if (verb == "frame") {
        const std::string frame = Lumora::render_svg_frame(Lumora::parse_svg_animation(std::move(svg)), ms);
        written = write_out(frame.data(), frame.size());
    } else {
        const QByteArray recoloured =
            Lumora::recolor_svg(QString::fromUtf8(svg.data(), static_cast<qsizetype>(svg.size())), argv[3]);
        written = write_out(recoloured.constData(), static_cast<std::size_t>(recoloured.size()));
    }
    if (!written) {
        std::fprintf(stderr, "lumora-svgtool: cannot write to standard output: %s\n", std::strerror(errno));
        return 1;
    }
    return 0;
}
