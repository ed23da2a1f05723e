// Feeds porcelain lines of a site build through the site Build panel, model-level on the real layouts:
// each line goes to the line handler the panel gave the process hook, as the desktop's process service
// hands them over. Prints the total, the time per line in each tenth of the run (flat when appending
// costs the line and not the log so far), and the refreshes: one render and diff after every batch of
// lines, as the view coalesces them.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <unistd.h>

#include "common/site_scaffold.h"
#include "lumora/core/vapp.h"
#include "studio/app/app_state.h"
#include "studio/app/build_app.h"
#include "studio/app/builds.h"
#include "studio/app/open_configs.h"

namespace {

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

double ms_since(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

std::string porcelain_line(int i) {
    const std::string file = "/tmp/quillmark-wt-1.2.0/include/geomkit/part_" + std::to_string(i) + ".h";
    switch (i % 4) {
    case 0: return "I\t[Parser] Parsing: " + file;
    case 1: return "A\t[Parser]   Added method: normalized() in " + file;
    case 2: return "I\t[Parser] Found 1 classes, 0 structs, 4 functions in " + file;
    default: return "E\t[Parser] " + file + ":12:3: error: unknown type name 'vec3'";
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: build_panel_bench ASSETS LINES BATCH\n");
        return 2;
    }
    const std::string assets = argv[1];
    const int lines = std::max(10, std::atoi(argv[2]));
    const int batch = std::max(1, std::atoi(argv[3]));
    const fs::path dir = fs::temp_directory_path() / ("build-panel-bench-" + std::to_string(::getpid()));
    if (!Quillmark::scaffold_site(dir / "site", "Bench")) return 1;

    std::vector<std::string> porcelain;
    for (int i = 0; i < lines; ++i) porcelain.push_back(porcelain_line(i));

    for (const bool with_refreshes : {false, true}) {
        Lumora::VApp app;
        app.set_app_state("Desktop", true);
        if (!app.load(assets + "/lumora/themes", assets + "/lumora/styles", "Dark (viravurododazede)",
                      {assets + "/app/styles"}))
            return 1;
        std::function<void(const std::string&)> on_line;
        std::function<void(int)> on_exit;
        app.process_handler = [&](const std::vector<std::string>&, std::function<void(const std::string&)> line,
                                  std::function<void(int)> exit) {
            on_line = std::move(line);
            on_exit = std::move(exit);
        };
        auto c = Quillmark::build_configurator(app);
        Quillmark::open_config(c, (dir / "site/.quillmark-site").string());
        Lumora::dispatch_event(app, Quillmark::SITE_FRAME_PATH + "/Editor Panel/Sidebar/Build Tab", "click");
        app.set_checked(Quillmark::SITE_ADVANCED_CHECKBOX, true);
        Lumora::dispatch_event(app, Quillmark::SITE_BUILD_BUTTON, "click");
        app.render();
        if (!on_line) return 1;

        std::vector<double> tenths(10, 0.0);
        double render_ms = 0;
        int renders = 0;
        const auto start = Clock::now();
        for (int i = 0; i < lines; ++i) {
            const auto line_start = Clock::now();
            on_line(porcelain[i]);
            tenths[static_cast<std::size_t>(i) * 10 / static_cast<std::size_t>(lines)] += ms_since(line_start);
            if (with_refreshes && (i + 1) % batch == 0) {
                const auto render_start = Clock::now();
                const Lumora::PatchList patches = app.render();
                render_ms += ms_since(render_start);
                ++renders;
                (void)patches;
            }
        }
        on_exit(0);
        const double total = ms_since(start);
        if (c->build.log.size() < static_cast<std::size_t>(lines) * 40) return 1;  // every line arrived

        std::printf("%s: %d lines (%zu KiB of log) in %.1f ms\n",
                    with_refreshes ? "lines and refreshes" : "lines alone", lines, c->build.log.size() / 1024, total);
        std::printf("  per line, by tenth of the run (us):");
        for (double t : tenths) std::printf(" %.2f", t * 1000.0 * 10 / lines);
        std::printf("\n");
        if (with_refreshes)
            std::printf("  %d refreshes (one per %d lines): %.1f ms, %.2f ms each\n", renders, batch, render_ms,
                        render_ms / std::max(1, renders));
    }
    fs::remove_all(dir);
    return 0;
}
