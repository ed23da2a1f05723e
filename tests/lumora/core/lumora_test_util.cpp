// Helpers of the UI framework core's tests.
#include "lumora_test_util.h"

#include <gtest/gtest.h>

#include "strata/layer.h"
#include "strata/log.h"
#include "tests/support/test_support.h"

namespace lumoratest {

// The adjacent literals join into one text of bare names at the root, so tests write "<< Button"
// and not "<< Lumora/Button".
const char* const widget_layouts =
    "Box\nText\nButton\nIcon\nEditor\nImage\nVideo\nMarkdown\nQR\nCheck Box\nLink\nHost\nScanner\nCombo Box\n"
    "Detail\n";

void compile_layouts(Lumora::VApp& app, const std::vector<std::string>& sources) {
    std::vector<std::string> messages;
    // The hook refers to the local messages, so the previous hook must be back before this
    // function returns.
    Strata::LogHook previous =
        Strata::set_strata_log_hook([&](const std::string& message) { messages.push_back(message); });
    testsupport::TempDir dir;
    // The prefix 00_ sorts before layout_, so the widgets exist by the time the layouts inherit
    // from them.
    testsupport::write_file(dir / "00_widgets.sta", widget_layouts);
    // Starting at 10 keeps the numbers at two digits for up to 90 sources, so name order equals
    // list order.
    for (std::size_t i = 0; i < sources.size(); ++i)
        testsupport::write_file(dir / ("layout_" + std::to_string(10 + i) + ".sta"), sources[i]);
    app.compile_directory(dir.path().string(), "");
    app.root_layer()->resolve_tree();
    Strata::set_strata_log_hook(std::move(previous));
    for (const std::string& message : messages) ADD_FAILURE() << "layout diagnostic: " << message;
}

const Lumora::RenderNode* find_node(const Lumora::RenderNode& tree, const std::string& path) {
    if (tree.path == path) return &tree;
    // Only a child whose path begins the wanted one is entered. This is a plain text match: for
    // "p1:sep" the sibling "p1" is searched too, finds nothing, and the loop goes on.
    for (const Lumora::RenderNode& child : tree.children)
        if (path.compare(0, child.path.size(), child.path) == 0)
            if (const Lumora::RenderNode* found = find_node(child, path)) return found;
    return nullptr;
}

std::vector<std::string> child_names(const Lumora::RenderNode& node) {
    std::vector<std::string> names;
    for (const Lumora::RenderNode& child : node.children) names.push_back(child.name);
    return names;
}

std::string theme_text(const std::string& name, const std::string& publisher, const std::string& values_json) {
    std::string body = "\"_meta\": {\"publisher\": \"" + publisher + "\"}";
    // The values are raw JSON members without outer braces; when there are none, the comma must go
    // too.
    if (!values_json.empty()) body += ", " + values_json;
    return "{\"" + name + "\": {" + body + "}}";
}

ProbeRun run_probe(const std::vector<std::string>& args) {
    std::vector<std::string> argv{LUMORA_PROBE};
    argv.insert(argv.end(), args.begin(), args.end());
    testsupport::RunResult result = testsupport::run_program(argv);
    ProbeRun run;
    run.code = result.code;
    run.err = result.err;
    // Exceptions are off, so output that is not JSON gives a discarded value instead of a throw.
    // Callers check the code first.
    run.out = ordered_json::parse(result.out, nullptr, false);
    return run;
}

std::string fixture_path(const std::string& relative) {
    return std::string(QUILLMARK_SOURCE_DIR) + "/tests/fixtures/lumora/" + relative;
}

}  // namespace lumoratest
