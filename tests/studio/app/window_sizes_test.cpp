// Every screen and dialog of the configurator laid out offscreen at window sizes from the smallest up:
// nothing may stand outside what its parent shows unless a scroll area holds it, and no two controls of
// a layout may overlap. Screenshots of every screen go to the build folder for a look.
#include <gtest/gtest.h>
#include <QApplication>
#include <QDir>
#include <QLayout>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QtTest/QTest>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "common/site_scaffold.h"
#include "configurator_view.h"
#include "lumora/desktop/view/desktop_view.h"
#include "lumora/desktop/widgets/box_widget.h"
#include "lumora/desktop/widgets/media_paths.h"
#include "project_fixture.h"
#include "studio/app/app_paths.h"
#include "studio/app/open_configs.h"

using namespace Quillmark;

namespace {

// Lays out each listed configurator screen and dialog at a row of window sizes and fails where a
// control is cut off, leaves its parent or overlaps a neighbour. The fixture resizes the root
// window, lets the layout settle and hands the window or dialog to a checker, which walks the
// widget tree and collects fault texts. These become test failures that name the screen and size,
// and a screenshot follows. Screens are reached by clicks on the model, so the order of calls
// matters: screen() checks whatever the clicks before it have left showing.
struct Size {
    int width, height;
};
// screen() raises a side below the window minimum to that minimum, so two entries can be laid out
// at the same size. Screenshots are named after the sizes given here.
const Size SIZES[] = {{360, 240}, {600, 400}, {800, 600}, {1000, 700}, {1366, 800}};

// The last path part of dialogs directly under ROOT_PATH. The test shows only the dialogs named
// here, so a new one needs an entry to be covered.
const char* const DIALOGS[] = {"Theme Directories Dialog", "Update Dialog",       "New Website Dialog",
                               "Add Policy Dialog",        "Edit Section Dialog", "Add Section Dialog",
                               "Add Social Dialog",        "Message Dialog",      "Confirm Dialog",
                               "Add Project Dialog",       "Add Topic Dialog",    "Add Dependency Dialog",
                               "Promote Dialog",           "Add Fact Dialog",     "Add Download Dialog"};

// Screens that must fit the window's width from 800 px up.
const std::vector<std::string> ACROSS = {"project Versions Panel", "project Project Panel", "site Website Panel",
                                         "site Build Panel", "project Build Panel"};

// True when the parent is the viewport of a scroll area. What lies directly in a viewport may be
// larger than it or scrolled away, so the containment test does not apply there; widgets further
// down are again held to their own parent.
bool inside_scroll_content(QWidget* parent) {
    auto* area = parent->parentWidget() ? qobject_cast<QAbstractScrollArea*>(parent->parentWidget()) : nullptr;
    return area && area->viewport() == parent;
}

class SizeCheck {
public:
    SizeCheck(Lumora::DesktopView& view, QWidget* top) : view_(view), top_(top) {}

    // Distinct fault texts in the order found. Public because screen() adds the fault of an
    // oversized dialog itself.
    std::vector<std::string> faults;

    // Goes depth first: cut scroll content, then the children with a recursive call for those that
    // show, then overlaps among the widgets of this widget's own layout.
    void check(QWidget* widget) {
        // In the widget's own coordinates, the same ones child->geometry() uses, so the two can be
        // compared directly.
        const QRect area = widget->rect();
        if (auto* scroll = qobject_cast<QScrollArea*>(widget); scroll && scroll->widget()) {
            const QSize content = scroll->widget()->size(), port = scroll->viewport()->size();
            // Overflow counts only where the bar is switched off, as the user then has no bar to
            // reach the rest. One pixel is tolerated: content 301 wide in a port of 300 passes,
            // 302 is a fault.
            if (scroll->horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOff && content.width() > port.width() + 1)
                fault(scroll->widget(), "is cut on the right: " + std::to_string(content.width()) + " in " +
                                            std::to_string(port.width()) + " without a scroll bar");
            if (scroll->verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOff && content.height() > port.height() + 1)
                fault(scroll->widget(), "is cut at the bottom: " + std::to_string(content.height()) + " in " +
                                            std::to_string(port.height()) + " without a scroll bar");
        }
        for (QObject* object : widget->children()) {
            auto* child = qobject_cast<QWidget*>(object);
            // children() also holds objects that are no widgets, such as layouts, for which the
            // cast gives null. A separate window has screen coordinates and would be compared
            // wrongly; hidden and empty widgets take no room.
            if (!child || child->isWindow() || !child->isVisibleTo(top_) || child->size().isEmpty()) continue;
            // The area grows by one pixel on each side against rounding: a child starting at x =
            // -1 still passes, one at x = -2 does not.
            if (!inside_scroll_content(widget) && !area.adjusted(-1, -1, 1, 1).contains(child->geometry()))
                fault(child, "lies outside its parent " + describe(widget) + " " + rect_text(child->geometry()) +
                                 " in " + rect_text(area));
            check(child);
        }
        if (!widget->layout()) return;
        std::vector<QWidget*> placed = Lumora::placed_widgets(widget->layout());
        // Hidden widgets keep the geometry they last had, which could count as an overlap nobody
        // sees.
        std::erase_if(placed, [&](QWidget* w) { return !w->isVisibleTo(top_) || w->size().isEmpty(); });
        for (std::size_t i = 0; i < placed.size(); ++i)
            for (std::size_t j = i + 1; j < placed.size(); ++j) {
                // The inner loop starts after i, so a pair is compared once. Both sides of the
                // shared area must exceed one pixel: a common strip 1 px wide passes, a shared 2x2
                // corner is reported.
                const QRect overlap = placed[i]->geometry().intersected(placed[j]->geometry());
                if (overlap.width() > 1 && overlap.height() > 1) fault(placed[i], "overlaps " + describe(placed[j]));
            }
    }

private:
    // Drops the first part of the view's path: "A/B/C" gives "B/C". Without a slash, find()
    // returns npos and adding 1 wraps to 0, which keeps the whole path. A widget the view has no
    // path for is named by class and object name.
    std::string describe(QWidget* widget) {
        std::string path = view_.path_of_widget(widget);
        std::string name = widget->objectName().toStdString();
        if (path.empty()) return "<" + std::string(widget->metaObject()->className()) + " " + name + ">";
        return path.substr(path.find('/') + 1) + (name.empty() ? "" : "");
    }
    static std::string rect_text(const QRect& r) {
        return std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) + "x" +
               std::to_string(r.height());
    }
    // Keeps a text once, so the same fault met again does not repeat in the report.
    void fault(QWidget* widget, const std::string& what) {
        const std::string text = describe(widget) + " " + what;
        if (std::find(faults.begin(), faults.end(), text) == faults.end()) faults.push_back(text);
    }

    Lumora::DesktopView& view_;
    // The root of the tree under check. Visibility is asked relative to it, so the state of
    // windows above it does not matter.
    QWidget* top_;
};

class WindowSizes : public apptest::ConfiguratorView {
protected:
    void SetUp() override {
        ConfiguratorView::SetUp();
        // resize() cannot go below a widget's minimum size; a larger minimum left on the root
        // would quietly enlarge the small sizes.
        root->setMinimumSize(1, 1);
        shots = QString::fromStdString(QUILLMARK_SIZE_SHOTS);
        QDir().mkpath(shots);
    }

    // Applies the pending render, then alternates event handling and layout activation. A new
    // width can change the height of wrapped text and post another layout request, so one round
    // may not be enough.
    void settle() {
        view->apply_render();
        for (int i = 0; i < 3; ++i) {
            QApplication::processEvents();
            if (root->layout()) root->layout()->activate();
        }
        QTest::qWait(5);
    }

    // Lays the screen out at every size, checks it and keeps a screenshot of each.
    void screen(const std::string& name, const std::string& dialog = "") {
        for (const Size& asked : SIZES) {
            // The window is never smaller than its minimum.
            const Size size{std::max(asked.width, Lumora::MIN_WINDOW_WIDTH),
                            std::max(asked.height, Lumora::MIN_WINDOW_HEIGHT)};
            root->resize(size.width, size.height);
            // Shown once, at the first size. A failed ASSERT leaves only screen(); the calling
            // test goes on with its next step.
            if (!root->isVisible()) {
                root->show();
                ASSERT_TRUE(QTest::qWaitForWindowExposed(root));
            }
            settle();
            QWidget* window = root;
            // Looked up after settle(), which applies the render, so a dialog that has just been
            // made visible can be found.
            if (!dialog.empty()) {
                auto found = view->dialogs().find(dialog);
                ASSERT_NE(found, view->dialogs().end()) << dialog;
                window = found->second.first;
            }
            SizeCheck check(*view, window);
            check.check(window);
            // A dialog gets no tolerance here. The root is left out because it was itself resized
            // to this size.
            if (window != root && (window->width() > size.width || window->height() > size.height))
                check.faults.push_back("the dialog is " + std::to_string(window->width()) + "x" +
                                       std::to_string(window->height()));
            const std::string at = name + " at " + std::to_string(size.width) + "x" + std::to_string(size.height);
            // From 800 px up these fit across: their texts wrap and their columns give way.
            if (size.width >= 800 && std::find(ACROSS.begin(), ACROSS.end(), name) != ACROSS.end())
                for (QScrollArea* area : window->findChildren<QScrollArea*>())
                    if (area->isVisible() && area->horizontalScrollBar()->maximum() > 0)
                        ADD_FAILURE() << at << ": scrolls sideways by " << area->horizontalScrollBar()->maximum()
                                      << " px";
            for (const std::string& fault : check.faults) ADD_FAILURE() << at << ": " << fault;
            // Passes the size asked for, not the raised one, so that two entries raised to the
            // same size do not overwrite each other's picture.
            save_shot(name, asked, window);
        }
    }

    void save_shot(const std::string& name, const Size& size, QWidget* dialog) {
        QImage image = root->grab().toImage();
        // A dialog is painted over the picture of the root window. Going through global
        // coordinates gives its place relative to the root, whatever lies between the two in the
        // widget tree.
        if (dialog != root) {
            QPainter painter(&image);
            dialog->render(&painter, root->mapFromGlobal(dialog->mapToGlobal(QPoint(0, 0))), QRegion(),
                           QWidget::DrawChildren);
        }
        // "site text view" at 600x400 becomes "site_text_view_600x400.png"; a slash in a name
        // would otherwise be taken for a folder.
        QString file = QString::fromStdString(name).replace(' ', '_').replace('/', '_') +
                       QString("_%1x%2.png").arg(size.width).arg(size.height);
        image.save(shots + "/" + file);
    }

    QString shots;
};

TEST_F(WindowSizes, EveryScreenAndDialogFitsOrScrolls) {
    const auto start = std::chrono::steady_clock::now();
    apptest::ProjectFiles files;
    screen("home");
    m.click(WINDOW_PATH + "/Titlebar/Right Tabs/Settings Tab");
    screen("settings application");
    m.click(WINDOW_PATH + "/Settings Menu/Sidebar/Appearance Tab");
    screen("settings appearance");

    // Three open configurations fill the title bar; the site frame shows each of its panels.
    open_config(m.c, files.lone);
    open_config(m.c, files.api);
    open_config(m.c, files.site);
    // The tabs come from the frame itself, so a panel added there is checked without a change
    // here. The names built below are the ones ACROSS is matched against.
    for (const auto& [tab, panel] : m.c->site_frame->panel_tabs) {
        m.click(m.c->site_frame->sidebar_path + "/" + tab);
        screen("site " + panel);
    }
    m.click(m.c->site_frame->root_path + "/View Bar/Text View Tab");
    screen("site text view");
    m.click(m.c->site_frame->root_path + "/View Bar/Editor View Tab");

    // Already opened above, but the site was opened after it; the project tabs clicked next belong
    // to this configuration.
    open_config(m.c, files.api);
    for (const auto& [tab, panel] : m.c->project_frame->panel_tabs) {
        m.click(m.c->project_frame->sidebar_path + "/" + tab);
        screen("project " + panel);
    }

    for (const char* dialog : DIALOGS) {
        const std::string path = ROOT_PATH + "/" + dialog;
        // One dialog at a time. It is hidden again after its checks, or it would stand in the
        // pictures of the next one.
        m.app.set_visible(path, true);
        screen(dialog, path);
        m.app.set_visible(path, false);
    }
    const auto seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_LT(seconds, 60.0);
}

// The focus ring on the home screen's main button in each theme, for a look (and the README's picture).
TEST_F(WindowSizes, FocusRingShots) {
    for (const char* theme : {"Dark", "Light", "Sepia"}) {
        ASSERT_TRUE(m.app.select_theme(std::string(theme) + " (viravurododazede)"));
        root->resize(1000, 700);
        root->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(root));
        settle();
        const Lumora::DesktopView::DNode* open = view->record(WINDOW_PATH + "/App Pane/Home/Open Button");
        ASSERT_TRUE(open && open->box);
        // Focus is given with the Tab reason, as a key press would, because the ring is about
        // keyboard focus. settle() then lets it be painted before the picture is taken.
        Lumora::focus_from_keyboard(*open->box, Qt::TabFocusReason);
        settle();
        ASSERT_TRUE(open->box->hasFocus());
        root->grab().save(shots + "/focus_ring_" + theme + ".png");
    }
}

}  // namespace
