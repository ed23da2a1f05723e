// Times the configurator on its real layouts, model-level: build_app (themes, layouts and the frame
// loaded beforehand) and one refresh after a keystroke with a site open: the keystroke's input event,
// its recorded edit, the render and its diff. Prints medians and bests in milliseconds over the runs.
// With a panel name and an item count: a configuration with that many items in the panel's list, opened,
// its panel shown and rendered; prints the median and best time and the memory the process gained.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "common/site_scaffold.h"
#include "lumora/core/vapp.h"
#include "panel_configs.h"
#include "studio/app/app_paths.h"
#include "studio/app/build_app.h"
#include "studio/app/field_edits.h"
#include "studio/app/open_configs.h"

namespace {

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

double ms_since(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

void report(const char* name, std::vector<double> times) {
    std::sort(times.begin(), times.end());
    std::printf("%s %.3f %.3f\n", name, times[times.size() / 2], times.front());
}

bool load(Lumora::VApp& app, const std::string& assets) {
    app.set_app_state("Desktop", true);
    return app.load(assets + "/lumora/themes", assets + "/lumora/styles", "Dark (viravurododazede)",
                    {assets + "/app/styles"});
}

int panel_bench(const std::string& assets, int runs, const bench::Panel& panel, int items, const fs::path& dir) {
    const std::string config = bench::write_panel_config(dir, panel, items);
    const std::string sidebar = bench::panel_tab(panel);
    std::vector<double> times;
    long before_kb = 0;
    for (int run = 0; run < runs; ++run) {
        Lumora::VApp app;
        if (!load(app, assets)) return 1;
        app.timer_handler = [](int, std::function<void()>) {};
        auto c = Quillmark::build_configurator(app);
        app.render();
        if (run == 0) before_kb = bench::status_kb("VmRSS");
        const auto start = Clock::now();
        Quillmark::open_config(c, config);
        Lumora::dispatch_event(app, sidebar, "click");
        const Lumora::PatchList patches = app.render();
        times.push_back(ms_since(start));
        (void)patches;
    }
    report((std::string("panel_") + panel.name).c_str(), times);
    std::printf("memory_%s %.1f MB\n", panel.name, double(bench::status_kb("VmHWM") - before_kb) / 1024.0);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: configurator_bench ASSETS RUNS [PANEL ITEMS]\n");
        return 2;
    }
    const std::string assets = argv[1];
    const int runs = std::max(1, std::atoi(argv[2]));
    const fs::path dir = fs::temp_directory_path() / ("configurator-bench-" + std::to_string(::getpid()));
    if (argc >= 5) {
        for (const bench::Panel& panel : bench::PANELS) {
            if (panel.name != std::string(argv[3])) continue;
            const int code = panel_bench(assets, runs, panel, std::max(0, std::atoi(argv[4])), dir);
            fs::remove_all(dir);
            return code;
        }
        std::fprintf(stderr, "unknown panel %s\n", argv[3]);
        return 2;
    }
    if (!Quillmark::scaffold_site(dir / "site", "Bench")) return 1;

    std::vector<double> builds, keystrokes;
    for (int run = 0; run < runs; ++run) {
        Lumora::VApp app;
        if (!load(app, assets)) return 1;
        app.timer_handler = [](int, std::function<void()>) {};  // the delayed save is not part of a keystroke
        const auto start = Clock::now();
        auto c = Quillmark::build_configurator(app);
        builds.push_back(ms_since(start));

        Quillmark::open_config(c, (dir / "site/.quillmark-site").string());
        app.render();  // the window's first tree
        const std::string editor = Quillmark::SITE_FRAME_PATH + "/Text Panel/Text Editor";
        std::string text = app.value(editor);
        for (int key = 0; key < 20; ++key) {
            text += ' ';
            const auto typed = Clock::now();
            Lumora::dispatch_event(app, editor, "input:" + text);
            Quillmark::record_config_edit(c, "/title", "Bench" + std::to_string(key));
            const Lumora::PatchList patches = app.render();
            keystrokes.push_back(ms_since(typed));
            (void)patches;
        }
    }
    fs::remove_all(dir);
    report("build_app", builds);
    report("keystroke", keystrokes);
    return 0;
}
