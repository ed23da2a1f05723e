// Parses and renders a 1 MB template whose loop runs 10,000 times, and prints the best times of
// several runs. bench/template_bench.sh runs it under GNU time for the peak memory.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>

#include <nlohmann/json.hpp>

#include "site/template/environment.h"

namespace {

using nlohmann::json;
using Clock = std::chrono::steady_clock;

constexpr int ITEMS = 10000;
constexpr std::size_t TEMPLATE_BYTES = 1 << 20;

// Page text with a print every few lines, a loop over the items, then more page text up to 1 MB.
std::string make_template() {
    const std::string line = "      <p class=\"section_text\">Some documentation text about the library goes here.</p>\n";
    std::string text = "<!DOCTYPE html>\n<html lang=\"en\">\n  <head>\n    {% include \"includes/head.html\" %}\n"
                       "    <link href=\"/css/docs_{{ build.stamp }}.css\" rel=\"stylesheet\">\n  </head>\n";
    // Appends whole lines until the text reaches `until`, so it can overshoot by a line and a
    // link, and adds nothing if the text is already that long. The counter restarts on each call,
    // so the first line of either stretch is followed by a link with its prints and comment.
    auto page_text = [&](std::size_t until) {
        for (int i = 0; text.size() < until; ++i) {
            text += line;
            if (i % 8 == 0) text += "      <a href=\"/{{ site.slug }}/page.html?v={{ build.stamp }}\">{{ site.title }}</a>{# note #}\n";
        }
    };
    page_text(TEMPLATE_BYTES / 2);
    // The order of the branches decides the class: item 0 is both first and featured and gets
    // "first", while item 7 gets "featured". Only every third item has a tag, so existsIn must
    // guard the upper call, and no item has a note, so default falls back to the empty string.
    text += "    <ul>\n{% for item in items %}"
            "      <li class=\"{% if loop.is_first %}first{% else if item.featured %}featured{% else %}plain{% endif %}\">"
            "<a href=\"/p/{{ item.slug }}.html\">{{ item.name }}</a> {{ loop.index + 1 }}"
            "{% if existsIn(item, \"tag\") %} <span>{{ upper(item.tag) }}</span>{% endif %}"
            "{{ default(item.note, \"\") }}</li>\n{% endfor %}    </ul>\n";
    page_text(TEMPLATE_BYTES - 16);
    text += "</html>\n";
    // The text is at least TEMPLATE_BYTES - 8 long here, so at most 8 spaces are added; the max
    // keeps a longer text from being cut.
    text.resize(std::max(text.size(), TEMPLATE_BYTES), ' ');
    return text;
}

json make_data() {
    json items = json::array();
    for (int i = 0; i < ITEMS; ++i) {
        json item = {{"slug", "item-" + std::to_string(i)}, {"name", "Item " + std::to_string(i)}, {"featured", i % 7 == 0}};
        // Item 12 gets "tag2", item 13 no tag key at all.
        if (i % 3 == 0) item["tag"] = "tag" + std::to_string(i % 10);
        items.push_back(std::move(item));
    }
    return {{"build", {{"stamp", "20240101"}}}, {"site", {{"slug", "geomkit"}, {"title", "geomkit"}}}, {"items", items}};
}

double ms_since(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

}  // namespace

int main() {
    const std::string source = make_template();
    const json data = make_data();
    double best_parse = 1e9, best_render = 1e9, best_total = 1e9;
    std::size_t output = 0;
    for (int run = 0; run < 7; ++run) {
        Quillmark::Templates::Environment env;
        env.set_search_included_templates_in_files(false);
        // Answers the include in the page head with a parsed one-line template. The lambda holds
        // env by reference, so it must not outlive this pass of the loop.
        env.set_include_callback([&env](const std::filesystem::path&, const std::string&) {
            return env.parse("<meta charset=\"utf-8\">");
        });
        Clock::time_point start = Clock::now();
        Quillmark::Templates::Template parsed = env.parse(source);
        double parse = ms_since(start);
        Clock::time_point render_start = Clock::now();
        std::string out = env.render(parsed, data);
        double render = ms_since(render_start);
        output = out.size();
        best_parse = std::min(best_parse, parse);
        best_render = std::min(best_render, render);
        // Taken from a single run, so it can exceed the sum of the other two: runs of 5 + 9 and 6
        // + 7 ms give bests of 5 and 7 but a total of 13.
        best_total = std::min(best_total, parse + render);
    }
    std::printf("template %.2f MB, %d loop iterations, output %.2f MB: parse %.1f ms, render %.1f ms, "
                "parse+render %.1f ms (best of 7 runs)\n",
                static_cast<double>(source.size()) / (1 << 20), ITEMS, static_cast<double>(output) / (1 << 20),
                best_parse, best_render, best_total);
    return 0;
}
