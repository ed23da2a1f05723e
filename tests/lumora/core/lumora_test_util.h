// Helpers of the UI framework core's tests: layouts compiled from texts, node lookup, the probe.
#pragma once

#include <string>
#include <vector>

#include "lumora/core/vapp.h"
#include "render_json.h"

namespace lumoratest {

// Built-in widget layers for layouts that inherit from them ("Title << Text").
extern const char* const widget_layouts;

// Compiles each text as one layout file into the model's root (widget_layouts first) and resolves
// links; fails the current test when the layout language reports anything.
void compile_layouts(Lumora::VApp& app, const std::vector<std::string>& sources);

// The node at the path below the tree (the tree itself for its own path), or null.
const Lumora::RenderNode* find_node(const Lumora::RenderNode& tree, const std::string& path);
std::vector<std::string> child_names(const Lumora::RenderNode& node);

// A theme file's text: {"<name>": {"_meta": {"publisher": ...}, <values>}}.
std::string theme_text(const std::string& name, const std::string& publisher, const std::string& values_json = "");

struct ProbeRun {
    int code = -1;
    ordered_json out;
    std::string err;
};
ProbeRun run_probe(const std::vector<std::string>& args);

// A folder of the checked-in fixtures.
std::string fixture_path(const std::string& relative);

}  // namespace lumoratest
