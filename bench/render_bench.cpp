// Times render-tree builds and diffs of a generated component: a list of 2,000 entries of five nodes
// each (10,001 nodes with the list's own node and the root), with one entry changed between renders.
// Prints the node count and the median and best times; bench/render_bench.sh adds the peak memory.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench_timing.h"
#include "lumora/core/diff.h"
#include "lumora/core/vapp.h"

namespace {

namespace fs = std::filesystem;

const char* const widgets = R"(Box:
  Layout.Direction: "column"
Text:
  Font.Size: 14 @Narrow: 12
  Text Color: Theme/Foreground
Button:
  Padding.(Left, Right, Top, Bottom): 8
  Corner Radii.(Top, Bottom) (Left, Right): 4
  Fill: Theme/Primary @Hover: Theme/Secondary
Icon:
  Size.(Width, Height): 24
)";

const char* const mounts = R"(Theme:
  Foreground: #e3e3e3
  Primary: #36393f
  Secondary: #2f3136
  Tertiary: #25272b
)";

const char* const component = R"(Bench << Lumora/Box:
  Rows << Lumora/Box:
    Bind: "List:rows"
    Row << Lumora/Button:
      Intent: "list:open"
      Fill: #111 @Selected: #222
      Bind: "State:Selected:selected"
      Title << Lumora/Text:
        Bind: "Field:title"
      Detail << Lumora/Text:
        Font.Size: 12
        Bind: "Field:detail"
      Glyph << Lumora/Icon:
        Bind: "Field:icon"
      Badge << Lumora/Box:
        Fill: Theme/Tertiary
        Size.Width: 8
)";

const char* const theme = R"({"Bench": {"Foreground": "#eeeeee", "Primary": "#202020"}})";

void write(const fs::path& path, const char* text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path) << text;
}

// Entry 7's title carries the iteration, so that every render also changes one text.
Lumora::ListEntries rows(int count, int selected, int iteration = 0) {
    Lumora::ListEntries entries;
    for (int i = 0; i < count; ++i)
        entries.push_back({"row" + std::to_string(i),
                           {{"title", i == 7 ? "Changed " + std::to_string(iteration) : "Entry " + std::to_string(i)},
                            {"detail", "Detail text of entry " + std::to_string(i)},
                            {"icon", "icons/entry.svg"},
                            {"selected", i == selected ? "1" : "0"}}});
    return entries;
}

}  // namespace

using bench::count_nodes;
using bench::time_ms;
using bench::Timing;

int main(int argc, char** argv) {
    int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 30;
    std::string pattern = (fs::temp_directory_path() / "lumora-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        std::perror("render_bench: cannot make a temporary folder");
        return 1;
    }
    fs::path dir = pattern;
    write(dir / "styles/widgets/widgets.sta", widgets);
    write(dir / "styles/mounts/theme.sta", mounts);
    write(dir / "pages/bench.sta", component);
    write(dir / "themes/bench.json", theme);

    Lumora::VApp app;
    app.set_app_state("Desktop", true);
    bool loaded = app.load((dir / "themes").string(), (dir / "styles").string(), "Bench", {(dir / "pages").string()});
    std::error_code ignored;
    fs::remove_all(dir, ignored);
    if (!loaded) {
        std::fprintf(stderr, "render_bench: the generated layouts did not load\n");
        return 1;
    }
    app.set_root("Bench");
    app.set_list("rows", rows(2000, 0));

    std::size_t nodes = count_nodes(app.build_render_tree());
    auto nothing = [](int) {};
    Timing build = time_ms(runs, nothing, [&](int) { app.build_render_tree(); });

    // Each render moves the selection to another entry and changes one title, then diffs against the last.
    app.render();
    std::size_t patches = 0;
    Timing render = time_ms(
        runs, [&](int i) { app.set_list("rows", rows(2000, i + 1, i + 1)); },
        [&](int) { patches = app.render().size(); });

    Lumora::RenderNode before = app.build_render_tree();
    app.set_list("rows", rows(2000, 1000));
    Lumora::RenderNode after = app.build_render_tree();
    Timing diff = time_ms(runs, nothing, [&](int) {
        Lumora::PatchList list;
        Lumora::diff_node(before, after, list);
    });

    std::printf(
        "nodes %zu\nbuild_ms %.2f %.2f\nrender_ms %.2f %.2f\ndiff_ms %.2f %.2f\npatches_per_render %zu\nruns %d\n",
        nodes, build.median, build.best, render.median, render.best, diff.median, diff.best, patches, runs);
    return 0;
}
