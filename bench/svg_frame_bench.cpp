// Times the SVG animation model: one parse and one frame (and one recolouring of that frame) of each icon
// named on the command line, and of generated SVGs of 128 KiB to 1 MiB with 1,000 animations per MiB, half
// SMIL and half CSS. Prints one line per input: name, bytes, tracks, then parse, frame and recolour
// medians in microseconds over the given number of runs; bench/svg_frame_bench.sh formats them.
#include <QString>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "lumora/desktop/svg/svg_animation.h"
#include "lumora/desktop/svg/svg_frame.h"
#include "lumora/desktop/svg/svg_recolor.h"

namespace {

using Clock = std::chrono::steady_clock;

template <typename F>
double median_us(int runs, F&& work) {
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        const auto start = Clock::now();
        work();
        times.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// An icon set of `bytes` bytes: static paths as padding, and every so often an animated shape.
std::string generated_svg(std::size_t bytes) {
    const int count = static_cast<int>(bytes * 1000 / (1 << 20));
    std::string css = "@keyframes spin { from { transform: rotate(0deg) } to { transform: rotate(360deg) } }\n"
                      "@keyframes fade { 0% { opacity: 1 } 50% { opacity: 0.2 } 100% { opacity: 1 } }\n";
    std::string body;
    for (int i = 0; i < count; ++i) {
        const std::string n = std::to_string(i);
        if (i % 2 == 0) {
            body += "<g transform=\"translate(" + n + ",0)\"><rect width=\"4\" height=\"4\" opacity=\"1\">"
                    "<animate attributeName=\"opacity\" values=\"1;0.3;1\" dur=\"1.2s\" repeatCount=\"indefinite\"/>"
                    "</rect><animateTransform attributeName=\"transform\" type=\"rotate\" from=\"0 2 2\" to=\"360 2 2\" "
                    "dur=\"2s\" additive=\"sum\" repeatCount=\"indefinite\"/></g>\n";
        } else {
            css += "#c" + n + " { animation: " + (i % 4 == 1 ? "spin" : "fade") + " 1.5s infinite }\n";
            body += "<circle id=\"c" + n + "\" cx=\"" + n + "\" cy=\"8\" r=\"2\" fill=\"#000\"/>\n";
        }
    }
    std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 1000 100\"><style>" + css + "</style>\n" + body;
    const std::string padding = "<path fill=\"#000\" d=\"M0 0h24v24H0zm2 2v20h20V2z M4 4 L 8 8 C 9 9 10 10 11 11\"/>\n";
    while (svg.size() + padding.size() + 6 < bytes) svg += padding;
    svg += "</svg>";
    return svg;
}

void bench(const std::string& name, const std::string& svg, int runs) {
    double parse = median_us(runs, [&] { volatile bool a = Lumora::parse_svg_animation(svg).is_animated(); (void)a; });
    const Lumora::SvgAnimation model = Lumora::parse_svg_animation(svg);
    double t = 0;
    std::string frame;
    double render = median_us(runs, [&] { frame = Lumora::render_svg_frame(model, t += 16.0); });
    const QString text = QString::fromStdString(frame);
    double recolor = median_us(runs, [&] { volatile qsizetype n = Lumora::recolor_svg(text, "#2b5fb3").size(); (void)n; });
    std::printf("%s %zu %zu %.2f %.2f %.2f\n", name.c_str(), svg.size(), model.tracks().size(), parse, render, recolor);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: svg_frame_bench RUNS [ICON.svg ...]\n");
        return 2;
    }
    const int runs = std::max(1, std::atoi(argv[1]));
    for (int i = 2; i < argc; ++i) {
        std::ifstream in(argv[i], std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        std::string name = argv[i];
        name = name.substr(name.find_last_of('/') + 1);
        bench(name, text.str(), runs);
    }
    for (std::size_t kib : {128, 256, 512, 1024}) {
        const std::string svg = generated_svg(kib << 10);
        bench("generated-" + std::to_string(kib) + "KiB", svg, std::max(3, runs / 20));
    }
    return 0;
}
