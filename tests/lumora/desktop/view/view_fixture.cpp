/*
 * Writes a test's layout to a temporary folder, loads it into a new model, builds a desktop view
 * on that model and reads the view's records back. A test calls load or load_empty first, since
 * the other helpers use the view or root set there. Neither one deletes an earlier view, so a test
 * that loads more than once calls TearDown in between.
 */
#include "view_fixture.h"

#include <QtTest/QTest>

#include "lumora/desktop/widgets/label_widgets.h"
#include "lumora/desktop/widgets/media_paths.h"
#include "qt_test_env.h"

namespace viewtest {

void ViewFixture::TearDown() {
    delete root;  // the view goes with its root, before the model
    root = nullptr;
    // Lets queued events run while the model still exists.
    qttest::pump();
    app.reset();
    // The icon folders are shared by the whole process, so they are cleared for the next test.
    Lumora::set_icon_dirs({});
}

void ViewFixture::load(const std::string& layout, const std::string& root_path,
                       const std::function<void(Lumora::VApp&)>& prepare) {
    testsupport::write_file(layouts / "test.sta", layout);
    std::string assets = qttest::asset_root();
    app = std::make_unique<Lumora::VApp>();
    std::vector<std::string> folders{layouts.path().string()};
    folders.insert(folders.end(), extra_layout_folders.begin(), extra_layout_folders.end());
    // gtest's ASSERT macros return from the function they stand in, so load has to return void.
    ASSERT_TRUE(app->load(assets + "/themes", assets + "/styles", "Dark (viravurododazede)", folders));
    ASSERT_NE(app->find_layer(root_path), nullptr) << root_path;
    app->set_app_state("Desktop", true);
    app->set_root(root_path);
    Lumora::set_icon_dirs({assets + "/icons"});
    if (prepare) prepare(*app);
    view = new DesktopView(*app);
    root = view->build();
}

void ViewFixture::load_empty() {
    app = std::make_unique<Lumora::VApp>();
    app->set_root("Nothing");
    view = new DesktopView(*app);
    root = view->build();
}

void ViewFixture::show(int width, int height) {
    root->resize(width, height);
    root->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(root));
    qttest::pump(10);
}

const DesktopView::DNode& ViewFixture::record(const std::string& path) {
    const DesktopView::DNode* found = view->record(path);
    // ASSERT cannot be used in a function that returns a reference; the exception ends the test,
    // and gtest reports it as a failure.
    if (!found) throw std::runtime_error("no record of " + path);
    return *found;
}

bool ViewFixture::has_record(const std::string& path) { return view->record(path) != nullptr; }

std::vector<std::string> ViewFixture::layout_order(const std::string& path) {
    std::vector<std::string> order;
    QBoxLayout* layout = record(path).box_layout;
    for (int i = 0; i < layout->count(); ++i) {
        QWidget* widget = layout->itemAt(i)->widget();
        // Stretches and spacers have no widget and are left out of the order.
        if (!widget) continue;
        for (const auto& [key, r] : view->records()) {
            // The layout knows only outer widgets, so the path is found by searching the records
            // for the one placed here.
            if (r.outer != widget) continue;
            // "Box/One" with the label text "one" becomes "One:one"; a path without a slash is
            // kept whole, because npos + 1 is 0.
            std::string name = key.substr(key.rfind('/') + 1);
            if (r.label && !r.label->text().isEmpty()) name += ":" + r.label->text().toStdString();
            order.push_back(name);
        }
    }
    return order;
}

}  // namespace viewtest
