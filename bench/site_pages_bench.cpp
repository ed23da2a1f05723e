// Times the site page renderer on its two kinds of repeated rows: a versions page of N version cards (each
// with two downloads) and an API switcher of N header rows (each with one type, every row with its
// selection variant, since every href is new in the run). Each count runs on a fresh renderer, so the
// classes and variants are all new as on a first site build. Prints, per count, the CPU time of the one
// thread for the cards and for the rows and the HTML sizes; bench/site_pages_bench.sh adds the peak memory.
//
// Usage: site_pages_bench <framework dir> <pages dir> <images dir> <count>...
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

#include "site/pages/site_page_renderer.h"
#include "strata/log.h"

namespace {

using Quillmark::json;

double thread_ms() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

json project_with_versions(int count) {
    json versions = json::array();
    for (int i = 0; i < count; ++i) {
        const std::string label = std::to_string(i / 100) + "." + std::to_string(i % 100);
        versions.push_back({{"label", label},
                            {"tag", label + ".0"},
                            {"release_date", "2024-05-01"},
                            {"status", i == 0 ? "latest" : (i < 3 ? "supported" : "archived")},
                            {"downloads",
                             {{{"url", "/downloads/tool-" + label + ".zip"}, {"platform_label", "Windows"},
                               {"platform_icon", "windows"}, {"version", label}, {"size", "1.2 MB"}},
                              {{"url", "/downloads/tool-" + label + ".tar.gz"}, {"platform_label", "Linux"},
                               {"version", label}, {"size", "1.1 MB"}}}}});
    }
    return {{"name", "Tool"}, {"slug", "tool"}, {"repo", {{"url", "https://git.example/me/tool"}}},
            {"versions", versions}};
}

json api_headers(int count) {
    json headers = json::array();
    for (int i = 0; i < count; ++i) {
        const std::string n = std::to_string(i);
        headers.push_back({{"name", "header_" + n + ".h"},
                           {"href", "headers/header_" + n + ".html"},
                           {"types", {{{"name", "Type" + n}, {"href", "classes/type_" + n + ".html"}, {"kind", "class"}}}}});
    }
    return headers;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 5) {
        std::fprintf(stderr, "usage: site_pages_bench <framework dir> <pages dir> <images dir> <count>...\n");
        return 2;
    }
    Strata::set_strata_log_hook([](const std::string& message) { std::fprintf(stderr, "%s\n", message.c_str()); });
    for (int arg = 4; arg < argc; ++arg) {
        const int count = std::atoi(argv[arg]);
        const json project = project_with_versions(count);
        const json headers = api_headers(count);

        Quillmark::SitePageRenderer renderer;
        double start = thread_ms();
        if (!renderer.init(argv[1], argv[2], argv[3], "/nonexistent-output", "")) {
            std::fprintf(stderr, "site_pages_bench: the renderer did not initialise from %s\n", argv[1]);
            return 1;
        }
        renderer.render_chrome(json::object());
        const double init_ms = thread_ms() - start;

        start = thread_ms();
        const std::string page = renderer.render_versions_page(project);
        const double cards_ms = thread_ms() - start;

        start = thread_ms();
        const std::string rows = renderer.render_api_headers(headers, json::array(), "");
        const double rows_ms = thread_ms() - start;

        std::printf("count %d init_ms %.2f cards_ms %.2f rows_ms %.2f page_kib %.0f rows_kib %.0f css_kib %.0f "
                    "selections %zu\n",
                    count, init_ms, cards_ms, rows_ms, page.size() / 1024.0, rows.size() / 1024.0,
                    renderer.stylesheet().size() / 1024.0, renderer.styled_selection_keys().size());
    }
    return 0;
}
