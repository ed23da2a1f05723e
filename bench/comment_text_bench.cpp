// Times the comment text steps of the reference pages on one comment of growing size, so that the time per MB
// shows whether each stays linear: the Markdown a comment's description becomes (comment_markdown), the
// converter's HTML made whole (balance_comment_html) and a summary's inline text (inline_text_to_html). Kinds:
// prose with tags, code, links and words in angle brackets, and texts made of one construct that a scan could
// read again and again (brackets without their end, links, angle brackets without their end).
// Usage: comment_text_bench [sizes in KiB ...] (default 128 256 512 1024); thread CPU time, best of three.
#include "bench_timing.h"
#include "docengine/pages/comment_html.h"
#include "docengine/pages/comment_text.h"
#include "markdown/markdown.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

using namespace Quillmark;

namespace {

struct Kind {
    const char* name;
    const char* unit;  // repeated up to the size
};

const Kind KINDS[] = {
    {"prose", "Writes *<message>*: see [the docs](a.html#x), `vector<int>` and <b>bold</b> <tt>t</tt><br>.\n"},
    {"open brackets", "[x "},
    {"links", "[a]("},
    {"open angles", "<b x "},
};

std::string repeat(const char* unit, std::size_t bytes) {
    std::string text;
    const std::string piece(unit);
    while (text.size() < bytes) text += piece;
    return text;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::size_t> sizes;
    for (int i = 1; i < argc; ++i) sizes.push_back(std::strtoul(argv[i], nullptr, 10));
    if (sizes.empty()) sizes = {128, 256, 512, 1024};
    std::printf("%-14s %8s | %19s | %19s | %19s\n", "kind", "KiB", "comment_markdown", "balance_comment_html",
                "inline_text_to_html");
    for (const Kind& kind : KINDS) {
        for (std::size_t kib : sizes) {
            const std::string text = repeat(kind.unit, kib * 1024);
            const std::string html = markdown_to_html(comment_markdown(text));
            std::size_t sink = 0;
            auto per_mb = [&](auto&& step) {
                const bench::Timing t = bench::time_ms(
                    3, [](int) {}, [&](int) { sink += step().size(); }, bench::thread_ms);
                return t.best * 1024.0 / static_cast<double>(kib);
            };
            const double markdown = per_mb([&] { return comment_markdown(text); });
            const double balance = per_mb([&] { return balance_comment_html(html); });
            const double brief = per_mb([&] { return inline_text_to_html(text); });
            std::printf("%-14s %8zu | %13.1f ms/MB | %13.1f ms/MB | %13.1f ms/MB%s\n", kind.name, kib, markdown,
                        balance, brief, sink == 0 ? " (empty)" : "");
        }
    }
    return 0;
}
