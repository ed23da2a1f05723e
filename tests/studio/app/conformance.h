// Layout conformance: each layer path the configurator addresses, with the node kind it needs and the
// list it binds, checked against the compiled layouts. Each panel's test file adds its own table.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app_fixture.h"
#include "lumora/core/render_node.h"
#include "strata/attribute.h"
#include "strata/layer.h"

namespace apptest {

struct PathCase {
    std::string path;
    Lumora::NodeKind kind;
    std::string list;  // the list the layer binds ("List:<name>"), when it binds one
};

inline std::string text_attribute(const Strata::SLayer* layer, const char* name) {
    auto value = Strata::string_value(layer->find_attribute(name), {});
    return value ? *value : "";
}

inline void expect_paths(const AppModel& m, const std::vector<PathCase>& cases) {
    for (const PathCase& c : cases) {
        SCOPED_TRACE(c.path);
        const Strata::SLayer* layer = m.app.find_layer(c.path);
        ASSERT_NE(layer, nullptr);
        EXPECT_EQ(Lumora::node_kind_of(layer), c.kind);
        if (!c.list.empty()) {
            EXPECT_EQ(text_attribute(layer, "Bind"), "List:" + c.list);
        }
    }
}

// The node at the path in a built render tree; null when it is not drawn.
inline const Lumora::RenderNode* find_node(const Lumora::RenderNode& node, const std::string& path) {
    if (node.path == path) return &node;
    for (const Lumora::RenderNode& child : node.children)
        if (path.compare(0, child.path.size(), child.path) == 0)
            if (const Lumora::RenderNode* hit = find_node(child, path)) return hit;
    return nullptr;
}

// The intent a layer raises ("list:remove", "window:close", ...).
inline void expect_intent(const AppModel& m, const std::string& path, const std::string& intent) {
    const Strata::SLayer* layer = m.app.find_layer(path);
    ASSERT_NE(layer, nullptr) << path;
    EXPECT_EQ(text_attribute(layer, "Intent"), intent) << path;
}

}  // namespace apptest
