// Times 1,000 successive edits of a site configuration that lists 200 projects, the way the
// configurator runs them (each one a whole read-modify-write of the file, flushed to disk), and
// prints the time per edit. bench/config_edit_bench.sh builds and runs it.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "studio/config/home_sections.h"
#include "studio/config/list_additions.h"
#include "studio/config/removals.h"

namespace {

namespace fs = std::filesystem;
using namespace Quillmark;
using Clock = std::chrono::steady_clock;

constexpr int PROJECTS = 200;
// The cycle in main has eight kinds of edit, so 1000 edits make 125 whole cycles and give each
// kind 125 samples. A count that is not a multiple of eight would end the run in the middle of a
// cycle.
constexpr int EDITS = 1000;

// A site configuration of the usual shape: branding, menus, home sections, socials, policies and the
// project list.
std::string site_text() {
    // The edits in main address entries by index, so these counts matter: with one social and one
    // policy here, index 1 is the entry a cycle has just added, and with three home sections,
    // index 3 exists only once append_home_section has run.
    std::string text = "{\n  \"format\": 1,\n  \"title\": \"Bench Site\",\n  \"description\": \"A site of many projects\",\n"
                       "  \"branding\": {\"logo_path\": \"/images/logo.svg\", \"logo_height\": \"28px\"},\n"
                       "  \"nav_menus\": [{\"label\": \"Docs\", \"items\": [{\"label\": \"All\", \"href\": \"/docs.html\"}]}],\n"
                       "  \"home\": {\"sections\": [{\"type\": \"description\"}, {\"type\": \"projects\"}, {\"type\": \"socials\"}]},\n"
                       "  \"socials\": [{\"label\": \"GitHub\", \"url\": \"https://github.com/example\"}],\n"
                       "  \"policies\": [{\"slug\": \"privacy\", \"name\": \"Privacy\", \"title\": \"Privacy\", \"file\": \"privacy.md\"}],\n"
                       "  \"footer_links\": [{\"label\": \"Privacy\", \"href\": \"/privacy.html\"}],\n  \"projects\": [\n";
    // The separator goes before every entry but the first, which keeps the JSON free of a trailing
    // comma. i % 7 is zero for 0, 7, ... 196, so 29 of the 200 projects are featured.
    for (int i = 0; i < PROJECTS; ++i)
        text += std::string(i ? ",\n" : "") + "    {\"config\": \"./projects/project-" + std::to_string(i) +
                "/.quillmark-project\", \"featured\": " + (i % 7 ? "false" : "true") + "}";
    return text + "\n  ]\n}\n";
}

}  // namespace

int main() {
    const fs::path dir = fs::temp_directory_path() / ("quillmark-edit-bench-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const std::string site = (dir / ".quillmark-site").string();
    // The temporary stream closes at the end of this statement, so the whole text is written out
    // before the first edit reads the file.
    std::ofstream(site) << site_text();
    const std::string extra = (dir / "projects" / "extra" / ".quillmark-project").string();

    // One cycle of the configurator's site edits; the file returns to its size after each cycle.
    const std::vector<std::pair<const char*, std::function<bool(int)>>> edits = {
        {"add_social", [&](int n) { return add_social(site, {"Link " + std::to_string(n), "", "https://example.org", "", true}); }},
        {"remove_array_item", [&](int) { return remove_array_item(site, "socials", 1); }},
        {"add_policy", [&](int n) { return add_policy(site, {"p" + std::to_string(n), "P", "P", "p.md", true}); }},
        {"remove_policy", [&](int) { return remove_policy(site, 1); }},
        {"append_home_section", [&](int) { return append_home_section(site, {{"type", "custom"}, {"id", "x"}}); }},
        {"move_home_section", [&](int) { return move_home_section(site, 3, -1); }},
        {"register_project_config", [&](int) { return register_project_config(site, extra); }},
        {"unregister_project", [&](int) { return unregister_project(site, {extra}); }},
    };

    std::vector<double> times;
    std::map<std::string, std::vector<double>> by_kind;
    for (int i = 0; i < EDITS; ++i) {
        // The order of the list is kept because later edits build on earlier ones: edit 0 adds a
        // social and edit 1 removes index 1. Edit 8 starts the next cycle, and since i is passed
        // on, its label is "Link 8" and not "Link 0" again.
        const auto& [name, edit] = edits[static_cast<std::size_t>(i) % edits.size()];
        auto start = Clock::now();
        bool ok = edit(i);
        // The time is taken before the result is checked, so neither the check nor the bookkeeping
        // below counts towards the edit.
        double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        if (!ok) {
            std::fprintf(stderr, "edit %d (%s) failed\n", i, name);
            return 1;
        }
        times.push_back(ms);
        by_kind[name].push_back(ms);
    }
    // The size has to be read while the directory still exists; it is the size after the last
    // edit, not that of the starting text.
    const auto size = fs::file_size(site);
    fs::remove_all(dir);

    // Takes a copy, so sorting leaves the caller's samples in order. The list must not be empty.
    // For 125 samples it returns index 62, the exact middle; for 1000 it returns index 500, the
    // upper of the two middle ones.
    auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    double total = 0;
    for (double t : times) total += t;
    std::vector<double> sorted = times;
    std::sort(sorted.begin(), sorted.end());
    std::printf("%d edits of a site configuration with %d projects (%llu bytes)\n", EDITS, PROJECTS,
                static_cast<unsigned long long>(size));
    // With 1000 samples the percentile index is 1000 * 99 / 100 = 990, which leaves nine slower
    // edits above it.
    std::printf("per edit: mean %.2f ms, median %.2f ms, 99th percentile %.2f ms, max %.2f ms\n", total / EDITS,
                median(times), sorted[sorted.size() * 99 / 100], sorted.back());
    // The map is sorted by name, so the kinds print alphabetically and not in the order of the
    // cycle.
    for (const auto& [name, list] : by_kind) std::printf("  %-24s median %.2f ms\n", name.c_str(), median(list));
    return 0;
}
