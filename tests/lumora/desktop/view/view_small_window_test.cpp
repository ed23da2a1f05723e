// The window at small sizes: which title-bar tabs give way first, how far their labels go, and dialogs
// taller than the window.
#include <gtest/gtest.h>
#include <QScrollArea>
#include <QScrollBar>
#include <QtTest/QTest>

#include "lumora/desktop/widgets/label_widgets.h"
#include "qt_test_env.h"
#include "view_fixture.h"

namespace {

using namespace Lumora;
using viewtest::ViewFixture;

class ViewSmallWindow : public ViewFixture {
protected:
    void open_app_with_configs(const std::vector<std::string>& titles) {
        extra_layout_folders = {std::string(QUILLMARK_SOURCE_DIR) + "/assets/app/styles"};
        load("", "App", [&](VApp& model) {
            ListEntries entries;
            for (std::size_t i = 0; i < titles.size(); ++i)
                entries.push_back({"config" + std::to_string(i), {{"title", titles[i]}, {"icon", "site"}}});
            model.set_list("leftTabs", std::move(entries));
        });
    }
    std::vector<WrapLabel*> labels_named(const std::string& name) {
        std::vector<WrapLabel*> found;
        const std::string suffix = "/" + name;
        for (auto& [path, r] : view->records())
            if (r.label && path.size() > suffix.size() &&
                path.compare(path.size() - suffix.size(), suffix.size(), suffix) == 0)
                found.push_back(r.label);
        return found;
    }
};

TEST_F(ViewSmallWindow, ConfigurationTabsGiveWayBeforeHomeAndSettings) {
    open_app_with_configs({"Geomkit", "Starter site", "Vector maths library"});
    const std::string bar = "App/Quillmark Window/Titlebar";
    struct Case {
        int width;
        bool configs_cut;  // some configuration tab shows less than its whole title
        bool fixed_whole;  // Home and Settings show their whole labels
    };
    // 520 is below the window's minimum (LUMORA_WIDTH can ask for it): then Home and Settings give way too.
    for (const Case& c :
         {Case{1100, false, true}, Case{800, true, true}, Case{680, true, true}, Case{520, true, false}}) {
        root->setMinimumSize(1, 1);
        show(c.width, 600);
        qttest::pump(20);  // the tabs that hold their width settle after one more layout pass
        if (c.fixed_whole) {
            for (const char* fixed : {"/Right Tabs/App Tab/Home Label", "/Right Tabs/Settings Tab/Settings Label"}) {
                WrapLabel* label = record(bar + fixed).label;
                EXPECT_EQ(label->shown_text().toStdString(), label->text().toStdString()) << c.width << fixed;
            }
        }
        // Every label of the bar is whole, a readable start and "…", or nothing: never a lone "…".
        for (auto& [path, r] : view->records()) {
            if (!r.label || path.compare(0, bar.size(), bar) != 0) continue;
            const QString shown = r.label->shown_text();
            if (shown != r.label->text() && !shown.isEmpty()) {
                EXPECT_TRUE(shown.endsWith(QChar(0x2026)) && shown.size() > WrapLabel::readable_start)
                    << c.width << " " << path << ": " << shown.toStdString();
            }
        }
        std::vector<WrapLabel*> titles = labels_named("Tab Title");
        ASSERT_EQ(titles.size(), 3u);
        bool any_cut = false;
        for (WrapLabel* title : titles) {
            any_cut = any_cut || title->shown_text() != title->text();
            // Squeezed out, the label leaves its whole text as the tab's tooltip.
            if (title->squeezed()) {
                EXPECT_EQ(title->parentWidget()->toolTip().toStdString(), title->text().toStdString()) << c.width;
            }
        }
        EXPECT_EQ(any_cut, c.configs_cut) << c.width;
        // Nothing is pushed out of the title bar: its last control ends inside it.
        QWidget* close = record(bar + "/Close Button").outer;
        EXPECT_LE(close->geometry().right(), record(bar).widget->width()) << c.width;
    }
}

// A dialog with more fields than the window is tall.
std::string dialog_layout(int fields) {
    std::string layout = R"(Host << Lumora/Box:
  Words << Lumora/Text:
    Text: "main"
  Ask << Lumora/Dialog:
    Titlebar:
      Title:
        Text: "Ask"
    Body:
)";
    for (int i = 0; i < fields; ++i)
        layout += "      Field " + std::string(1, char('A' + i)) + " << Lumora/Text Field\n";
    layout += R"(      Actions << Lumora/Row:
        OK Button << Lumora/Action Button:
          Text: "OK"
)";
    return layout;
}

TEST_F(ViewSmallWindow, ADialogTallerThanTheWindowScrollsAndTabReachesItsLastButton) {
    struct Case {
        int fields;
        bool scrolls;
    };
    for (const Case& c : {Case{2, false}, Case{16, true}}) {
        load(dialog_layout(c.fields), "Host");
        show(680, 560);
        ASSERT_EQ(view->dialogs().count("Host/Ask"), 1u);
        QWidget* dialog = view->dialogs().at("Host/Ask").first;
        QWidget* content = record("Host/Ask").outer;
        auto* scroll = dialog->findChild<QScrollArea*>();
        ASSERT_NE(scroll, nullptr);
        EXPECT_LE(dialog->height(), 560) << c.fields;
        EXPECT_EQ(scroll->verticalScrollBar()->isVisible(), c.scrolls) << c.fields;
        if (!c.scrolls) {
            EXPECT_EQ(dialog->size(), content->size()) << c.fields;  // as before: its content's size
        }

        QWidget* ok = record("Host/Ask/Body/Actions/OK Button").widget;
        for (int presses = 0; presses < c.fields + 4 && dialog->focusWidget() != ok; ++presses) {
            QTest::keyClick(dialog->focusWidget() ? dialog->focusWidget() : dialog, Qt::Key_Tab);
            qttest::pump(5);
        }
        ASSERT_EQ(dialog->focusWidget(), ok) << c.fields;
        const QRect seen = scroll->viewport()->rect();
        const QRect button(ok->mapTo(scroll->viewport(), QPoint(0, 0)), ok->size());
        EXPECT_TRUE(seen.contains(button)) << c.fields;
        TearDown();
    }
}

}  // namespace
