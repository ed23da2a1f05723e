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

#include "common/json_io.h"
#include "common/site_scaffold.h"
#include "lumora/core/vapp.h"
#include "studio/app/app_paths.h"
#include "studio/app/build_app.h"
#include "studio/app/field_edits.h"
#include "studio/app/open_configs.h"

namespace {

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

double ms_since(Clock::time_point start) { return std::chrono::duration<double, std::milli>(Clock::now() - start).count(); }

void report(const char* name, std::vector<double> times) {
    std::sort(times.begin(), times.end());
    std::printf("%s %.3f %.3f\n", name, times[times.size() / 2], times.front());
}

bool load(Lumora::VApp& app, const std::string& assets) {
    app.app_states.insert("Desktop");
    return app.load(assets + "/lumora/themes", assets + "/lumora/styles", "Dark (viravurododazede)", {assets + "/app/styles"});
}

// A field of /proc/self/status in kilobytes ("VmRSS", "VmHWM"); 0 where there is none.
long status_kb(const std::string& field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(field + ":", 0) == 0) return std::atol(line.c_str() + field.size() + 1);
    return 0;
}

void write_text(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path) << text;
}

struct Panel {
    const char* name;
    bool site;        // a site's panel, else a project's
    const char* tab;  // below the frame's sidebar
};

const Panel PANELS[] = {
    {"socials", true, "Socials Tab"},   {"policies", true, "Policies Tab"},         {"projects", true, "Projects Tab"},
    {"topics", false, "Topics Tab"},    {"dependencies", false, "Dependencies Tab"}, {"downloads", false, "Downloads Tab"},
};

// The configuration to open for the panel, with `items` entries in its list (and the files they name).
std::string write_panel_config(const fs::path& dir, const Panel& panel, int items) {
    using Quillmark::json;
    json list = json::array();
    const std::string name = panel.name;
    for (int i = 0; i < items; ++i) {
        const std::string n = std::to_string(i);
        if (name == "socials") list.push_back({{"label", "Link " + n}, {"url", "https://x.example/" + n}, {"username", "@u" + n}});
        if (name == "policies") list.push_back({{"slug", "p" + n}, {"name", "Policy " + n}, {"title", "P " + n}, {"file", "policies/p" + n + ".md"}});
        if (name == "projects") {
            const std::string config = "projects/p" + n + "/.quillmark-project";
            write_text(dir / "site" / config, json({{"format", 1}, {"slug", "p" + n}, {"name", "Project " + n}}).dump());
            list.push_back({{"config", config}});
        }
        if (name == "topics") list.push_back({{"slug", "t" + n}, {"label", "Topic " + n}, {"source", "docs/t" + n + ".md"}});
        if (name == "dependencies") list.push_back({{"name", "Dep " + n}, {"url", "https://d.example/" + n}});
        if (name == "downloads")
            list.push_back({{"platform_label", "Build " + n}, {"url", "https://dl.example/" + n}, {"size", "1 MB"}});
    }
    if (panel.site) {
        const std::string key = name == "socials" ? "socials" : name == "policies" ? "policies" : "projects";
        write_text(dir / "site/.quillmark-site", json({{"format", 1}, {"title", "Bench"}, {key, list}}).dump());
        return (dir / "site/.quillmark-site").string();
    }
    json project = {{"format", 1}, {"slug", "lib"}, {"name", "Lib"}, {"build", {{"source_path", "src"}}}};
    if (name == "topics")
        write_text(dir / "lib/src/.quillmark", json({{"format", 1}, {"build", {{"topics", list}}}}).dump());
    else
        project[name == "dependencies" ? "requires" : "downloads"] = list;
    fs::create_directories(dir / "lib/src");
    write_text(dir / "lib/.quillmark-project", project.dump());
    return (dir / "lib/.quillmark-project").string();
}

int panel_bench(const std::string& assets, int runs, const Panel& panel, int items, const fs::path& dir) {
    const std::string config = write_panel_config(dir, panel, items);
    const std::string sidebar =
        (panel.site ? Quillmark::SITE_FRAME_PATH : Quillmark::PROJECT_FRAME_PATH) + "/Editor Panel/Sidebar/" + panel.tab;
    std::vector<double> times;
    long before_kb = 0;
    for (int run = 0; run < runs; ++run) {
        Lumora::VApp app;
        if (!load(app, assets)) return 1;
        app.timer_handler = [](int, std::function<void()>) {};
        auto c = Quillmark::build_configurator(app);
        app.render();
        if (run == 0) before_kb = status_kb("VmRSS");
        const auto start = Clock::now();
        Quillmark::open_config(c, config);
        Lumora::dispatch_event(app, sidebar, "click");
        const Lumora::PatchList patches = app.render();
        times.push_back(ms_since(start));
        (void)patches;
    }
    report((std::string("panel_") + panel.name).c_str(), times);
    std::printf("memory_%s %.1f MB\n", panel.name, double(status_kb("VmHWM") - before_kb) / 1024.0);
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
        for (const Panel& panel : PANELS) {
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
