// A desktop view of a layout written by the test, over the repository's framework assets, in a window
// of a chosen size; and a view fed hand-made patches.
#pragma once

#include <gtest/gtest.h>
#include <QBoxLayout>
#include <QWidget>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "lumora/core/vapp.h"
#include "lumora/desktop/view/desktop_view.h"
#include "tests/support/test_support.h"

namespace viewtest {

using Lumora::DesktopView;

class ViewFixture : public testing::Test {
protected:
    void TearDown() override;

    // Loads the layout (the text of one .sta file) and builds the view of the layer `root_path`.
    // `prepare` runs on the model before the view is built.
    void load(const std::string& layout, const std::string& root_path,
              const std::function<void(Lumora::VApp&)>& prepare = {});
    // A view of a model without layouts, for patches made by the test.
    void load_empty();
    void show(int width, int height);

    const DesktopView::DNode& record(const std::string& path);
    bool has_record(const std::string& path);
    // The records placed in the box's layout, in layout order, by the path's last segment or label text.
    std::vector<std::string> layout_order(const std::string& path);

    testsupport::TempDir layouts;
    std::vector<std::string> extra_layout_folders;  // loaded beside the test's layout
    std::unique_ptr<Lumora::VApp> app;
    DesktopView* view = nullptr;
    QWidget* root = nullptr;
};

}  // namespace viewtest
