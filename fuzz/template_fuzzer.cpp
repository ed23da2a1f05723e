// Fuzzes the template engine: the input up to the first form feed is a template, the rest the JSON data it
// is rendered with (read with the programs' depth limit). Includes come from two named templates, one of
// them the input itself; files are never searched.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "common/json_depth/json_depth.h"
#include "site/template/environment.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace Quillmark::Templates;
    std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t cut = input.find('\f');
    const std::string_view source = input.substr(0, cut);
    nlohmann::json values = {{"site", {{"title", "T"}, {"items", {1, "two", nullptr, {{"k", true}}}}}}, {"xs", {3, 1, 2}}};
    if (cut != std::string_view::npos) {
        const std::string_view text = input.substr(cut + 1);
        if (!Quillmark::json_depth_within_limit(text)) return 0;
        values = nlohmann::json::parse(text, nullptr, false);
        if (values.is_discarded()) return 0;
    }
    Environment env;
    env.set_search_included_templates_in_files(false);
    env.set_include_callback([](const std::filesystem::path&, const std::string&) { return Template(); });
    try {
        env.include_template("part", env.parse("[{{ site.title }}{% for x in xs %}{{ x }}{% endfor %}]"));
        Template tmpl = env.parse(source);
        env.include_template("self", tmpl);
        volatile std::size_t seen = env.render(tmpl, values).size();
        (void)seen;
    } catch (const Error&) {
    }
    return 0;
}
