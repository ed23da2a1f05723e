// Every dialog of the configurator closed from outside, as the window manager closes a window (Alt+F4, a
// taskbar's close): it acts as its own close button, and the main window is usable again at once.
#include <gtest/gtest.h>
#include <QApplication>
#include <QWindow>
#include <QtTest/QTest>

#include <chrono>
#include <fstream>
#include <string>

#include "configurator_view.h"
#include "project_fixture.h"
#include "studio/app/app_paths.h"
#include "studio/app/open_configs.h"

using namespace Quillmark;

namespace {

const char* const DIALOGS[] = {"Theme Directories Dialog", "Update Dialog",       "New Website Dialog",
                               "Add Policy Dialog",        "Edit Section Dialog", "Add Section Dialog",
                               "Add Social Dialog",        "Message Dialog",      "Confirm Dialog",
                               "Add Project Dialog",       "Add Topic Dialog",    "Add Dependency Dialog",
                               "Promote Dialog",           "Add Fact Dialog",     "Add Download Dialog"};

class DialogClose : public apptest::ConfiguratorView {
protected:
    void SetUp() override {
        ConfiguratorView::SetUp();
        root->resize(1000, 700);
        root->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(root));
    }
    // Events are handled until the condition holds or two seconds have passed.
    bool settle_until(const std::function<bool()>& done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        view->apply_render();
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            QApplication::processEvents();
            QTest::qWait(5);
        }
        return true;
    }
    QWidget* dialog_window(const std::string& path) {
        auto found = view->dialogs().find(path);
        return found == view->dialogs().end() ? nullptr : found->second.first;
    }
    // The close a window manager sends: through the platform window, as a close event it may refuse.
    static void close_from_outside(QWidget* window) {
        ASSERT_TRUE(window->windowHandle());
        window->windowHandle()->close();
    }
};

TEST_F(DialogClose, EveryDialogClosedFromOutsideIsClosedInTheModelToo) {
    apptest::ProjectFiles files;
    open_config(m.c, files.site);
    for (const char* name : DIALOGS) {
        const std::string path = ROOT_PATH + "/" + name;
        m.app.set_visible(path, true);
        ASSERT_TRUE(settle_until([&] { return dialog_window(path) && dialog_window(path)->isVisible(); })) << name;
        close_from_outside(dialog_window(path));
        EXPECT_TRUE(settle_until([&] { return m.hidden(path) && !dialog_window(path); }))
            << name << " is still open in the model or in the view";
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << name << " left the main window blocked";
        m.app.set_visible(path, false);
        view->apply_render();
    }
}

// The quit question closed from outside is its Cancel: nothing is discarded, the window stays, and the
// question can be asked and answered again.
TEST_F(DialogClose, TheQuitQuestionClosedFromOutsideIsItsCancel) {
    apptest::ProjectFiles files;
    open_config(m.c, files.site);
    m.click(m.c->site_frame->root_path + "/View Bar/Text View Tab");
    const std::string edited = m.app.value(m.c->site_frame->text_editor_path) + " ";
    m.type(m.c->site_frame->text_editor_path, edited);
    bool quit = false;
    m.app.quit_handler = [&quit] { quit = true; };
    ASSERT_FALSE(m.app.quit_request());
    ASSERT_TRUE(settle_until([&] { return dialog_window(CONFIRM_DIALOG) != nullptr; }));
    close_from_outside(dialog_window(CONFIRM_DIALOG));
    ASSERT_TRUE(settle_until([&] { return m.hidden(CONFIRM_DIALOG) && !dialog_window(CONFIRM_DIALOG); }));
    EXPECT_FALSE(quit);
    EXPECT_EQ(m.app.value(m.c->site_frame->text_editor_path), edited);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

    // Asked again, the Save answer writes the text and quits.
    ASSERT_FALSE(m.app.quit_request());
    m.click(CONFIRM_DIALOG + "/Body/Actions/Save Button");
    EXPECT_TRUE(quit);
    std::ifstream in(files.site, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), edited);
}

}  // namespace
