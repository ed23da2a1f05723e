// Times the static-web emitter on a generated render tree of 10,001 nodes: 1,000 cards (or the count
// given after the runs), each a box of its own width (1,000 distinct looks) holding a title, a detail
// line, an inline SVG icon, an image, a link, a button with its label and a row box with two texts.
// Prints the node and class counts and the median and best times of the first emission (every class
// new), a later emission (every class known), the inline icons alone, the stylesheet, and one media
// variant, in CPU time of the one thread; bench/static_web_bench.sh adds the peak memory.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "lumora/static_web/static_web_emitter.h"
#include "lumora/static_web/variant_css.h"

namespace {

namespace fs = std::filesystem;
using Lumora::NodeKind;
using Lumora::RenderNode;

RenderNode leaf(NodeKind kind, const std::string& name, const std::string& parent, const std::string& text = "") {
    RenderNode node;
    node.kind = kind;
    node.name = name;
    node.path = parent + "/" + name;
    node.text = text;
    return node;
}

// `narrow` gives the tree a media variant: every card a tenth of its width.
RenderNode bench_tree(int cards, bool narrow) {
    RenderNode root;
    root.name = root.path = "Bench";
    root.props.layout_direction = "Column";
    root.props.spacing = 8;
    for (int i = 0; i < cards; ++i) {
        RenderNode card = leaf(NodeKind::Box, "Card", root.path);
        card.path = root.path + "/card" + std::to_string(i);
        card.props.width = narrow ? 20 + i / 10.0 : 200 + i;
        card.props.fill = "#ff202020";
        card.props.padding_left = card.props.padding_right = 12;
        card.props.radius_top_left = card.props.radius_bottom_right = 6;
        card.props.border_thickness = 1;
        card.props.border_fill = "#040506";
        const std::string& at = card.path;
        RenderNode title = leaf(NodeKind::Text, "Title", at, "Card number " + std::to_string(i) + " <b>");
        title.props.font_size = 18;
        title.props.font_weight = 600;
        title.props.text_color = "#010203";
        RenderNode detail = leaf(NodeKind::Text, "Detail", at, "A line of detail text & more");
        detail.props.tag = "p";
        RenderNode icon = leaf(NodeKind::Icon, "Glyph", at);
        icon.props.source = "star";
        icon.props.text_color = "#010203";
        icon.props.width = icon.props.height = 16;
        RenderNode image = leaf(NodeKind::Image, "Shot", at);
        image.props.media_source = "/images/shot" + std::to_string(i) + ".png";
        image.props.aspect_ratio = 1.5;
        RenderNode link = leaf(NodeKind::Link, "More", at, "Read more");
        link.props.href = "docs/card" + std::to_string(i) + ".html";
        RenderNode button = leaf(NodeKind::Button, "Open", at, "Open");
        button.props.intent = "dialog:card";
        button.props.fill = "#040506";
        RenderNode row = leaf(NodeKind::Box, "Meta", at);
        row.props.layout_direction = "Row";
        row.props.spacing = 4;
        row.children.push_back(leaf(NodeKind::Text, "Left", row.path, "left"));
        row.children.push_back(leaf(NodeKind::Text, "Right", row.path, "right"));
        for (RenderNode* child : {&title, &detail, &icon, &image, &link, &button, &row})
            card.children.push_back(std::move(*child));
        root.children.push_back(std::move(card));
    }
    return root;
}

std::size_t count_nodes(const RenderNode& node) {
    std::size_t count = 1;
    for (const RenderNode& child : node.children) count += count_nodes(child);
    return count;
}

struct Timing {
    double median = 0;
    double best = 0;
};

// The CPU time of this thread, so that other work on a shared machine does not count as ours.
double thread_ms() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

// Only run is timed; prepare runs before it.
template <class Prepare, class Run>
Timing time_ms(int runs, Prepare&& prepare, Run&& run) {
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        prepare();
        double start = thread_ms();
        run();
        times.push_back(thread_ms() - start);
    }
    std::sort(times.begin(), times.end());
    return {times[times.size() / 2], times.front()};
}

}  // namespace

int main(int argc, char** argv) {
    int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 30;
    int cards = argc > 2 ? std::max(1, std::atoi(argv[2])) : 1000;  // ten nodes each
    std::string pattern = (fs::temp_directory_path() / "static-web-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        std::perror("static_web_bench: cannot make a temporary folder");
        return 1;
    }
    const fs::path dir = pattern;
    std::ofstream(dir / "star.svg") << R"(<svg width="24" height="24"><path d="M12 2l3 7h7l-6 4 2 7-6-4-6 4 2-7-6-4h7z" fill="#000"/></svg>)";

    Lumora::StaticWebConfig config;
    config.icon_dirs = {dir.string()};
    config.colour_map = {{"#010203", "var(--strata-theme-foreground)"}, {"#040506", "var(--strata-theme-primary)"}};
    const RenderNode tree = bench_tree(cards, false);
    const RenderNode narrow = bench_tree(cards, true);

    std::unique_ptr<Lumora::StaticWebEmitter> emitter;
    std::size_t html_bytes = 0;
    auto fresh = [&] { emitter = std::make_unique<Lumora::StaticWebEmitter>(config); };
    Timing first = time_ms(runs, fresh, [&] { html_bytes = emitter->emit_html(tree).size(); });
    auto nothing = [] {};
    Timing later = time_ms(runs, nothing, [&] { emitter->emit_html(tree); });
    std::size_t css_bytes = 0;
    Timing stylesheet = time_ms(runs, nothing, [&] { css_bytes = emitter->base_stylesheet().size(); });
    std::size_t variant_bytes = 0;
    Timing variant = time_ms(runs, nothing, [&] {
        variant_bytes = Lumora::emit_variant_css(*emitter, tree, narrow, "(max-width: 960px)", true).size();
    });
    // The share of the inline icons: each is found, confined, read, recoloured and sanitised every time.
    Timing icons = time_ms(runs, nothing, [&] {
        for (int i = 0; i < cards; ++i) emitter->inline_icon_svg("star", "#010203");
    });
    std::error_code ignored;
    fs::remove_all(dir, ignored);

    std::printf("nodes %zu\nclasses %zu\nhtml_kib %.0f\ncss_kib %.0f\nvariant_kib %.0f\n", count_nodes(tree),
                emitter->rules().size(), html_bytes / 1024.0, css_bytes / 1024.0, variant_bytes / 1024.0);
    std::printf("first_ms %.2f %.2f\nlater_ms %.2f %.2f\nicons_ms %.2f %.2f\nstylesheet_ms %.2f %.2f\n"
                "variant_ms %.2f %.2f\nruns %d\n",
                first.median, first.best, later.median, later.best, icons.median, icons.best, stylesheet.median,
                stylesheet.best, variant.median, variant.best, runs);
    return 0;
}
