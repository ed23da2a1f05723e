// Every layer path the configurator and the runtime's window shell address, against the compiled
// layouts: a path that does not exist (or is of the wrong kind) would make its handler do nothing.
#include <gtest/gtest.h>

#include "app_fixture.h"
#include "lumora/core/render_node.h"
#include "strata/attribute.h"
#include "strata/layer.h"

namespace {

using Lumora::NodeKind;

struct PathCase {
    std::string path;
    NodeKind kind;
    std::string list;  // the list the layer binds, when it binds one
};

const std::string W = "App/Quillmark Window";
const std::string M = W + "/Settings Menu";
const std::string D = "App/Theme Directories Dialog";
const std::string U = "App/Update Dialog";

const std::vector<PathCase>& addressed_paths() {
    static const std::vector<PathCase> cases = {
        {"App", NodeKind::Box, ""},
        {W, NodeKind::Box, ""},
        {W + "/App Pane", NodeKind::Box, ""},
        {W + "/Config Pane", NodeKind::Box, ""},
        {W + "/Titlebar/Left Tabs", NodeKind::Box, ""},
        {W + "/Titlebar/Right Tabs/App Tab", NodeKind::Button, ""},
        {W + "/Titlebar/Right Tabs/Settings Tab", NodeKind::Button, ""},
        {W + "/App Pane/Home/Home Actions/Open Button", NodeKind::Button, ""},
        {W + "/App Pane/Home/Home Actions/New Website Button", NodeKind::Button, ""},
        {M, NodeKind::Box, ""},
        {M + "/Sidebar/App Tab", NodeKind::Button, ""},
        {M + "/Sidebar/Appearance Tab", NodeKind::Button, ""},
        {M + "/App Settings", NodeKind::Box, ""},
        {M + "/Appearance Settings", NodeKind::Box, ""},
        {M + "/Appearance Settings/Appearance Tabs/Theme Tab", NodeKind::Button, ""},
        {M + "/Appearance Settings/Theme Bar/Manage Theme Directories Button", NodeKind::Button, ""},
        {M + "/App Settings/Version Section/Current Version", NodeKind::Text, ""},
        {M + "/App Settings/Version Section/Actions/Check Updates Button", NodeKind::Button, ""},
        {D, NodeKind::Box, ""},
        {D + "/Titlebar/Exit Button", NodeKind::Button, ""},
        {D + "/Body/Source List", NodeKind::Box, "themeSources"},
        {D + "/Body/Empty State", NodeKind::Box, ""},
        {D + "/Body/Empty State/Learn More Button", NodeKind::Button, ""},
        {U, NodeKind::Box, ""},
        {U + "/Titlebar/Exit Button", NodeKind::Button, ""},
        {U + "/Body/Status", NodeKind::Text, ""},
        {U + "/Body/Actions/Download Button", NodeKind::Button, ""},
        {U + "/Body/Actions/Notes Button", NodeKind::Button, ""},
        {U + "/Body/Actions/Skip Button", NodeKind::Button, ""},
        {U + "/Body/Actions/Later Button", NodeKind::Button, ""},
    };
    return cases;
}

std::string text_attribute(const Strata::SLayer* layer, const char* name) {
    auto value = Strata::string_value(layer->find_attribute(name), {});
    return value ? *value : "";
}

}  // namespace

TEST(LayoutConformance, EveryAddressedPathExistsWithItsKind) {
    apptest::AppModel m;
    ASSERT_TRUE(m.loaded);
    for (const PathCase& c : addressed_paths()) {
        SCOPED_TRACE(c.path);
        const Strata::SLayer* layer = m.app.find_layer(c.path);
        ASSERT_NE(layer, nullptr);
        EXPECT_EQ(Lumora::node_kind_of(layer), c.kind);
        if (!c.list.empty()) {
            EXPECT_EQ(text_attribute(layer, "Bind"), "List:" + c.list);
        }
    }
}

// Dialogs float over the window; the window's controls carry the window intents the view acts on.
TEST(LayoutConformance, DialogsAreModalAndTheTitlebarMovesTheWindow) {
    apptest::AppModel m;
    for (const std::string& dialog : {D, U})
        EXPECT_EQ(text_attribute(m.app.find_layer(dialog), "Overlay"), "Modal") << dialog;
    struct Intent {
        std::string path, intent;
    } intents[] = {
        {W, "window:resize"},
        {W + "/Titlebar", "window:drag"},
        {W + "/Titlebar/Minimize Button", "window:minimize"},
        {W + "/Titlebar/Maximize Button", "window:maximize"},
        {W + "/Titlebar/Close Button", "window:close"},
        {D + "/Body/Actions/Add Button", "list:add:themeSources"},
        {D + "/Body/Source List/Source Row/Remove Button", "list:remove"},
    };
    for (const Intent& i : intents) {
        const Strata::SLayer* layer = m.app.find_layer(i.path);
        ASSERT_NE(layer, nullptr) << i.path;
        EXPECT_EQ(text_attribute(layer, "Intent"), i.intent) << i.path;
    }
}
