// Fuzzes the static-web emitter: the input is a render tree in the JSON form of the tests' reader (read
// with the programs' depth limit); its HTML is emitted twice into one emitter, then the stylesheet.
// No icon or asset folder is given, so nothing is read from disk.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "common/json_depth/json_depth.h"
#include "lumora/static_web/static_web_emitter.h"
#include "render_json.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    if (!Quillmark::json_depth_within_limit(text)) return 0;
    const lumoratest::ordered_json json = lumoratest::ordered_json::parse(text, nullptr, false);
    if (json.is_discarded()) return 0;
    Lumora::RenderNode root;
    std::string error;
    if (!lumoratest::node_from_json(json, root, &error)) return 0;
    Lumora::StaticWebConfig config;
    config.colour_map = {{"#010203", "var(--primary)"}};
    config.hidden_paths = {"Hidden"};
    Lumora::StaticWebEmitter emitter(config);
    volatile std::size_t seen = emitter.emit_html(root).size();
    seen = seen + emitter.emit_html(root).size() + emitter.base_stylesheet().size();
    (void)seen;
    return 0;
}
