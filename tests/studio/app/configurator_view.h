// The configurator's model on its shipped layouts, shown by a desktop view (offscreen) with the shipped
// icons: the fixture of the tests that look at its widgets.
#pragma once

#include <gtest/gtest.h>
#include <QApplication>

#include <string>

#include "app_fixture.h"
#include "lumora/desktop/view/desktop_view.h"
#include "lumora/desktop/widgets/media_paths.h"

namespace apptest {

class ConfiguratorView : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m.loaded);
        const std::string assets = std::string(QUILLMARK_SOURCE_DIR) + "/assets";
        Lumora::set_icon_dirs({assets + "/app/icons", assets + "/lumora/icons"});
        view = new Lumora::DesktopView(m.app);
        root = view->build();
    }
    void TearDown() override {
        delete root;
        QApplication::processEvents();
        Lumora::set_icon_dirs({});
    }

    AppModel m;
    Lumora::DesktopView* view = nullptr;
    QWidget* root = nullptr;
};

}  // namespace apptest
