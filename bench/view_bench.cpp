// Times the desktop view on a generated list of 500 entries of four nodes each (2,002 nodes with the
// list and its scroll box), offscreen: building the widgets of the whole tree, the first frame
// (layout and paint of a 1000 x 700 window), and refreshes that change 1, 50 and 500 texts (render, diff,
// patches, layout and repaint, also apart). Prints "name median best ..." lines in milliseconds;
// bench/view_bench.sh formats them and adds the peak memory. Times are this thread's CPU time, which
// other work on a shared machine does not count into.
#include <QApplication>
#include <QWidget>
#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench_timing.h"
#include "lumora/core/vapp.h"
#include "lumora/desktop/view/desktop_view.h"
#include "lumora/desktop/widgets/media_paths.h"

namespace {

namespace fs = std::filesystem;

const char* const component = R"(Bench << Lumora/Box:
  Fill: Theme/Primary
  Layout.Scroll: "Vertical"
  Rows << Lumora/Column:
    Padding.(Top, Bottom, Left, Right): 12
    Bind: "List:rows"
    Row << Lumora/Button:
      Bind: "State:Selected:selected"
      Glyph << Lumora/Small Icon:
        Source: "documentation"
      Title << Lumora/Label:
        Bind: "Field:title"
      Detail << Lumora/Caption:
        Bind: "Field:detail"
)";

constexpr int entry_count = 500;

// The first `changed` titles carry the round's mark, so that each round changes exactly that many texts.
Lumora::ListEntries rows(int changed, int round) {
    Lumora::ListEntries entries;
    for (int i = 0; i < entry_count; ++i) {
        std::string title = "Entry " + std::to_string(i);
        if (i < changed) title += round % 2 ? " (edited)" : " (saved)";
        entries.push_back({"row" + std::to_string(i),
                           {{"title", title},
                            {"detail", "Detail text of entry " + std::to_string(i)},
                            {"selected", i == 0 ? "1" : "0"}}});
    }
    return entries;
}

void settle() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void print(const char* name, const bench::Timing& timing) {
    std::printf("%s %.3f %.3f\n", name, timing.median, timing.best);
}

}  // namespace

using bench::count_nodes;
using bench::thread_ms;
using bench::time_ms;
using bench::Timing;

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: lumora_view_bench RUNS ASSET_ROOT\n");
        return 2;
    }
    int runs = std::max(1, std::atoi(argv[1]));
    std::string assets = argv[2];
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    int qt_argc = 1;
    QApplication application(qt_argc, argv);

    std::string pattern = (fs::temp_directory_path() / "lumora-view-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        std::perror("view_bench: cannot make a temporary folder");
        return 1;
    }
    fs::path dir = pattern;
    std::ofstream(dir / "bench.sta") << component;
    Lumora::VApp app;
    app.set_app_state("Desktop", true);
    bool loaded = app.load(assets + "/themes", assets + "/styles", "Dark (viravurododazede)", {dir.string()});
    std::error_code ignored;
    fs::remove_all(dir, ignored);
    if (!loaded || !app.find_layer("Bench")) {
        std::fprintf(stderr, "view_bench: the framework at %s or the generated layout did not load\n", assets.c_str());
        return 1;
    }
    Lumora::set_icon_dirs({assets + "/icons"});
    app.set_root("Bench");
    app.set_list("rows", rows(0, 0));
    std::printf("nodes %zu %zu\n", count_nodes(app.build_render_tree()), std::size_t(entry_count));

    // The whole tree: a first render and every widget and record of it.
    QWidget* root = nullptr;
    Lumora::DesktopView* view = nullptr;
    Timing build = time_ms(
        runs,
        [&](int) {
            delete root;  // takes its view with it
            root = nullptr;
            settle();
        },
        [&](int) {
            view = new Lumora::DesktopView(app);
            // A widget for every node: long lists, which make widgets only near the view, have a bench of
            // their own (panel_window_bench).
            view->set_long_list_children(INT_MAX);
            root = view->build();
        },
        thread_ms);
    print("build", build);

    // The first frame of the last build: size, layout and paint of the window.
    Timing frame = time_ms(
        1, [](int) {},
        [&](int) {
            root->resize(1000, 700);
            root->show();
            QCoreApplication::processEvents();  // exposes the window, so that repaints paint
            settle();
            root->repaint();
        },
        thread_ms);
    print("first_frame", frame);
    settle();

    // Refreshes: the model changes n texts; render, diff, patches, layout and repaint are timed, whole and
    // in their parts.
    for (int changed : {1, 50, 500}) {
        std::size_t patches = 0;
        std::vector<double> parts[4];  // render and diff, patches, layout, repaint
        Timing refresh = time_ms(
            runs, [&](int i) { app.set_list("rows", rows(changed, i + 1)); },
            [&](int) {
                auto lap = [&, last = thread_ms()](int part) mutable {
                    double now = thread_ms();
                    parts[part].push_back(now - last);
                    last = now;
                };
                Lumora::PatchList list = app.render();
                lap(0);
                patches = list.size();
                view->apply_patches(list);
                lap(1);
                settle();
                lap(2);
                root->repaint();
                lap(3);
            },
            thread_ms);
        for (auto& part : parts) std::sort(part.begin(), part.end());
        std::printf("refresh_%d %.3f %.3f %zu %.3f %.3f %.3f %.3f\n", changed, refresh.median, refresh.best, patches,
                    parts[0][runs / 2], parts[1][runs / 2], parts[2][runs / 2], parts[3][runs / 2]);
    }
    delete root;
    return 0;
}
