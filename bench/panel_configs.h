// The list panels of the configurator and configurations that fill one of them with many items, shared
// by the model-level and the window benchmarks, and the memory of the process.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "common/json_io.h"
#include "studio/app/app_paths.h"

namespace bench {

namespace fs = std::filesystem;

inline void write_text(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path) << text;
}

struct Panel {
    const char* name;
    bool site;        // a site's panel, else a project's
    const char* tab;  // below the frame's sidebar
};

inline const Panel PANELS[] = {
    {"socials", true, "Socials Tab"},
    {"policies", true, "Policies Tab"},
    {"projects", true, "Projects Tab"},
    {"topics", false, "Topics Tab"},
    {"dependencies", false, "Dependencies Tab"},
    {"downloads", false, "Downloads Tab"},
};

// The configuration to open for the panel, with `items` entries in its list (and the files they name).
inline std::string write_panel_config(const fs::path& dir, const Panel& panel, int items) {
    using Quillmark::json;
    json list = json::array();
    const std::string name = panel.name;
    for (int i = 0; i < items; ++i) {
        const std::string n = std::to_string(i);
        if (name == "socials")
            list.push_back({{"label", "Link " + n}, {"url", "https://x.example/" + n}, {"username", "@u" + n}});
        if (name == "policies")
            list.push_back(
                {{"slug", "p" + n}, {"name", "Policy " + n}, {"title", "P " + n}, {"file", "policies/p" + n + ".md"}});
        if (name == "projects") {
            const std::string config = "projects/p" + n + "/.quillmark-project";
            write_text(dir / "site" / config,
                       json({{"format", 1}, {"slug", "p" + n}, {"name", "Project " + n}}).dump());
            list.push_back({{"config", config}});
        }
        if (name == "topics")
            list.push_back({{"slug", "t" + n}, {"label", "Topic " + n}, {"source", "docs/t" + n + ".md"}});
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

// A field of /proc/self/status in kilobytes ("VmRSS", "VmHWM"); 0 where there is none.
inline long status_kb(const std::string& field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(field + ":", 0) == 0) return std::atol(line.c_str() + field.size() + 1);
    return 0;
}

// The sidebar tab that shows the panel.
inline std::string panel_tab(const Panel& panel) {
    return (panel.site ? Quillmark::SITE_FRAME_PATH : Quillmark::PROJECT_FRAME_PATH) + "/Editor Panel/Sidebar/" +
           panel.tab;
}

}  // namespace bench
