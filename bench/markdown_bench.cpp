// Converts a README written as one long paragraph (prose with links, code spans, emphasis, images, bare
// addresses and tags on every line) of 1 to 32 MB, and prints one row per size: the best time of a few runs
// on the long-paragraph road and the seconds per MB; up to PLAIN_MB also the plain road (the paragraph in
// one piece), whose HTML must be the same byte for byte. bench/markdown_bench.sh runs it.
#include "bench_timing.h"
#include "markdown/markdown.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

constexpr double PLAIN_MB = 4;

std::string long_paragraph(double mb) {
    const std::string lines[] = {
        "The widget keeps *samples* and `settings`, see [the guide](docs/guide.md) for more.\n",
        "Bare addresses such as https://example.org/widgets and www.example.org link themselves.\n",
        "Its **options** are few: ![logo](images/logo.png \"Logo\") and <kbd>Ctrl</kbd> &amp; more.\n",
        "Read [the API][api] or mail widgets@example.org about `Widget::size()` today.\n",
    };
    std::string text = "# Widget\n\n[api]: docs/api.html\n\n";
    const std::size_t bytes = static_cast<std::size_t>(mb * 1000 * 1000);
    for (std::size_t i = 0; text.size() < bytes; ++i) text += lines[i % 4];
    return text;
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::atoi(argv[1]) : 3;
    std::printf("MB pieces_s pieces_s_per_MB plain_s plain_s_per_MB\n");
    for (double mb : {1.0, 2.0, 4.0, 8.0, 16.0, 32.0}) {
        const std::string text = long_paragraph(mb);
        std::string html;
        const bench::Timing pieces = bench::time_ms(
            runs, [](int) {}, [&](int) { html = Quillmark::markdown_to_html(text); });
        std::printf("%g %.3f %.4f", mb, pieces.best / 1000, pieces.best / 1000 / mb);
        if (mb <= PLAIN_MB) {
            std::string whole;
            const bench::Timing plain = bench::time_ms(
                1, [](int) {},
                [&](int) {
                    whole = Quillmark::markdown_to_html(text, {0, 0});
                });
            if (whole != html) {
                std::fprintf(stderr, "markdown_bench: the two roads differ at %g MB\n", mb);
                return 1;
            }
            std::printf(" %.3f %.4f", plain.best / 1000, plain.best / 1000 / mb);
        }
        std::printf("\n");
    }
    return 0;
}
