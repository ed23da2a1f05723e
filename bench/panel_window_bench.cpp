// Times the configurator's real window offscreen opening a list panel with many items: a configuration
// with that many entries opened, its panel's tab clicked, the patches applied to the window's widgets,
// laid out and painted (1000 x 700). Prints the wall time in milliseconds, the memory the process gained,
// the widgets the window holds and the part of the time after the model's render (patches, layout, paint). With "plain" every list makes a widget for each of its items, as
// before lists made widgets only for the items in view. With a PNG path and a theme after the road, the
// panel is also scrolled to the middle of its list in that theme and the window saved there, to look at
// and to compare the roads.
#include <QApplication>
#include <QScrollArea>
#include <QScrollBar>
#include <QWidget>
#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>

#include <unistd.h>

#include "lumora/core/vapp.h"
#include "lumora/desktop/view/desktop_view.h"
#include "lumora/desktop/widgets/media_paths.h"
#include "panel_configs.h"
#include "studio/app/build_app.h"
#include "studio/app/open_configs.h"

namespace {

using Clock = std::chrono::steady_clock;

// Layout requests, the list's passes that follow them and deferred deletes, until nothing is left.
void settle() {
    for (int round = 0; round < 8; ++round) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: panel_window_bench ASSETS PANEL ITEMS [plain|lists [SHOT THEME]]\n");
        return 2;
    }
    const std::string assets = argv[1];
    const std::string name = argv[2];
    const int items = std::max(0, std::atoi(argv[3]));
    const std::string mode = argc >= 5 ? argv[4] : "";
    const bool plain = mode == "plain";
    const std::string shot = argc >= 7 ? argv[5] : "";
    const std::string theme = shot.empty() ? "Dark (viravurododazede)" : argv[6];
    const bench::Panel* panel = nullptr;
    for (const bench::Panel& known : bench::PANELS)
        if (name == known.name) panel = &known;
    if (!panel) {
        std::fprintf(stderr, "panel_window_bench: unknown panel %s\n", name.c_str());
        return 2;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    int qt_argc = 1;
    QApplication application(qt_argc, argv);

    const bench::fs::path dir = bench::fs::temp_directory_path() / ("panel-window-bench-" + std::to_string(::getpid()));
    const std::string config = bench::write_panel_config(dir, *panel, items);
    Lumora::VApp app;
    app.set_app_state("Desktop", true);
    if (!app.load(assets + "/lumora/themes", assets + "/lumora/styles", theme, {assets + "/app/styles"})) {
        std::fprintf(stderr, "panel_window_bench: the layouts under %s did not load\n", assets.c_str());
        return 1;
    }
    app.timer_handler = [](int, std::function<void()>) {};  // no delayed saves
    Lumora::set_icon_dirs({assets + "/app/icons", assets + "/lumora/icons"});
    auto configurator = Quillmark::build_configurator(app);

    auto* view = new Lumora::DesktopView(app);
    if (plain) view->set_long_list_children(INT_MAX);
    QWidget* window = view->build();
    window->resize(1000, 700);
    window->show();
    settle();

    const long before_kb = bench::status_kb("VmRSS");
    const auto start = Clock::now();
    Quillmark::open_config(configurator, config);
    Lumora::dispatch_event(app, bench::panel_tab(*panel), "click");
    const Lumora::PatchList patches = app.render();
    const auto rendered = Clock::now();
    view->apply_patches(patches);
    settle();
    window->repaint();
    const auto end = Clock::now();
    const long gained_kb = bench::status_kb("VmHWM") - before_kb;
    auto ms = [](Clock::time_point from, Clock::time_point to) {
        return std::chrono::duration<double, std::milli>(to - from).count();
    };
    std::printf("%s %d %.1f %.1f %lld %.1f\n", panel->name, items, ms(start, end), double(gained_kb) / 1024.0,
                static_cast<long long>(window->findChildren<QWidget*>().size()), ms(rendered, end));
    if (!shot.empty()) {
        QScrollBar* longest = nullptr;
        for (QScrollArea* area : window->findChildren<QScrollArea*>())
            if (area->isVisible() && (!longest || area->verticalScrollBar()->maximum() > longest->maximum()))
                longest = area->verticalScrollBar();
        if (longest) longest->setValue(longest->maximum() / 2);
        settle();
        if (!window->grab().save(QString::fromStdString(shot)))
            std::fprintf(stderr, "panel_window_bench: cannot write %s\n", shot.c_str());
    }
    delete window;
    std::error_code ignored;
    bench::fs::remove_all(dir, ignored);
    return 0;
}
