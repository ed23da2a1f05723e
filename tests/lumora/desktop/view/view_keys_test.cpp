// The keyboard and the pointer: focus in reading order, the focus ring, the dialogs' Escape and Enter,
// the window's shortcuts and the hover state.
#include <gtest/gtest.h>
#include <QAbstractItemView>
#include <QApplication>
#include <QLineEdit>
#include <QTextEdit>
#include <QtTest/QTest>

#include "lumora/desktop/widgets/box_widget.h"
#include "lumora/desktop/widgets/combo_widget.h"
#include "lumora/desktop/widgets/editor_widget.h"
#include "lumora/desktop/widgets/paint.h"
#include "qt_test_env.h"
#include "view_fixture.h"

namespace {

using namespace Lumora;
using viewtest::ViewFixture;

class ViewKeys : public ViewFixture {
protected:
    // The name of the record whose widget holds the focus of the window (the main one by default).
    std::string focused(QWidget* window = nullptr) {
        std::string path = view->path_of_widget((window ? window : root)->focusWidget());
        return path.substr(path.rfind('/') + 1);
    }
    // A key pressed on what holds the window's focus.
    void key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, QWidget* window = nullptr) {
        QWidget* top = window ? window : root;
        QTest::keyClick(top->focusWidget() ? top->focusWidget() : top, Qt::Key(key), modifiers);
        qttest::pump(5);
    }
    std::vector<std::string> log;
};

// Reading order is the layout's, not the order the widgets were made in: the second column's entries
// come in after the first column's, and a hidden button is skipped.
const char* const FORM = R"(Form << Lumora/Row:
  Left << Lumora/Column:
    First << Lumora/Button:
      Text: "First"
    Name << Lumora/Text Field
    Hidden << Lumora/Button:
      Text: "Hidden"
      Visible: 0
  Right << Lumora/Column:
    Agree << Lumora/Check Box:
      Text: "Agree"
    Kind << Lumora/Combo Box
    Last << Lumora/Action Button:
      Text: "Last"
)";

TEST_F(ViewKeys, TabAndShiftTabFollowReadingOrderAndSpaceOrEnterPress) {
    load(FORM, "Form", [&](VApp& model) {
        model.set_options("Form/Right/Kind", {{"a", "A"}, {"b", "B"}});
        for (const char* name : {"Form/Left/First", "Form/Right/Last"})
            model.on_click(name, [this, name] { log.push_back(name); });
    });
    show(500, 300);
    root->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(root));
    if (QWidget* first = QApplication::focusWidget()) first->clearFocus();  // the window gave it its first control
    std::vector<std::string> order;
    for (int i = 0; i < 5; ++i) {
        key(Qt::Key_Tab);
        order.push_back(focused());
    }
    EXPECT_EQ(order, (std::vector<std::string>{"First", "Name", "Agree", "Kind", "Last"}));
    key(Qt::Key_Tab);
    EXPECT_EQ(focused(), "First");  // round again
    key(Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(focused(), "Last");
    key(Qt::Key_Space);
    key(Qt::Key_Backtab);
    key(Qt::Key_Backtab);
    EXPECT_EQ(focused(), "Agree");
    key(Qt::Key_Return);
    EXPECT_TRUE(app->is_checked("Form/Right/Agree"));
    key(Qt::Key_Space);
    EXPECT_FALSE(app->is_checked("Form/Right/Agree"));
    EXPECT_EQ(log, (std::vector<std::string>{"Form/Right/Last"}));
}

TEST_F(ViewKeys, TheFocusRingShowsInEveryTheme) {
    const char* layout = R"(Page << Lumora/Box:
  Fill: Theme/Primary
  Padding.(Top, Bottom, Left, Right): 20
  Go << Lumora/Quiet Button:
    Fill: Theme/Secondary
    Size.Width: 120
    Size.Height: 40
)";
    for (const char* theme : {"Dark (viravurododazede)", "Light (viravurododazede)", "Sepia (viravurododazede)"}) {
        load(layout, "Page", [&](VApp& model) { ASSERT_TRUE(model.select_theme(theme)); });
        show(300, 200);
        auto& go = record("Page/Go");
        go.box->clearFocus();
        qttest::pump(5);
        const QColor fill = parse_color(go.box->props.fill), ink = parse_color(go.box->props.text_color);
        EXPECT_TRUE(qttest::near(qttest::pixel(*go.box, 1, 20), fill, 24)) << theme << " before";
        focus_from_keyboard(*go.box, Qt::TabFocusReason);
        qttest::pump(5);
        ASSERT_TRUE(go.box->hasFocus()) << theme;
        const QColor ring = qttest::pixel(*go.box, 1, 20);
        EXPECT_TRUE(qttest::near(ring, ink, 40)) << theme << " ring " << ring.name().toStdString();
        // Plainly apart from the button and from the page around it.
        const QColor page = parse_color(record("Page").box->props.fill);
        for (const QColor& around : {fill, page}) {
            const int distance = std::abs(ring.red() - around.red()) + std::abs(ring.green() - around.green()) +
                                 std::abs(ring.blue() - around.blue());
            EXPECT_GT(distance, 200) << theme;
        }
        // The centre keeps the fill.
        EXPECT_TRUE(qttest::near(qttest::pixel(*go.box, 60, 20), fill, 24)) << theme;
        // The focus that Qt moves by itself shows no ring.
        go.box->clearFocus();
        go.box->setFocus(Qt::TabFocusReason);
        qttest::pump(5);
        EXPECT_TRUE(qttest::near(qttest::pixel(*go.box, 1, 20), fill, 24)) << theme << " Qt's own move";
        TearDown();
    }
}

const char* const DIALOG = R"(Host << Lumora/Box:
  Behind << Lumora/Button:
    Text: "Behind"
  Ask << Lumora/Dialog:
    Titlebar:
      Title:
        Text: "Ask"
    Body:
      Name << Lumora/Text Field
      Notes << Lumora/Code Area
      Actions << Lumora/Row:
        Cancel Button << Lumora/Quiet Button:
          Text: "Cancel"
        OK Button << Lumora/Action Button:
          Text: "OK"
)";

TEST_F(ViewKeys, EscapeClosesADialogAsItsCloseButtonAndEnterPressesItsMainButton) {
    load(DIALOG, "Host", [&](VApp& model) {
        const std::string dialog = "Host/Ask";
        model.on_click(dialog + "/Titlebar/Exit Button", [this, &model, dialog] {
            log.push_back("exit");
            model.set_visible(dialog, false);
        });
        model.on_click(dialog + "/Body/Actions/Cancel Button", [this] { log.push_back("cancel"); });
        model.on_click(dialog + "/Body/Actions/OK Button", [this] { log.push_back("ok"); });
    });
    show(600, 400);
    ASSERT_EQ(view->dialogs().count("Host/Ask"), 1u);
    QWidget* dialog = view->dialogs().at("Host/Ask").first;
    EXPECT_EQ(focused(dialog), "Name");  // a dialog opens on its first field

    key(Qt::Key_Return, Qt::NoModifier, dialog);
    QTest::keyClicks(dialog->focusWidget(), "x");
    key(Qt::Key_Tab, Qt::NoModifier, dialog);
    EXPECT_EQ(focused(dialog), "Notes");
    key(Qt::Key_Return, Qt::NoModifier, dialog);  // a new line in the text area, nothing pressed
    EXPECT_EQ(record("Host/Ask/Body/Notes").editor->text_edit->toPlainText(), "\n");
    key(Qt::Key_Tab, Qt::ControlModifier, dialog);  // Ctrl+Tab leaves the text area
    EXPECT_EQ(focused(dialog), "Cancel Button");
    key(Qt::Key_Return, Qt::NoModifier, dialog);  // the focused button presses itself
    // Shown disabled, the main button is not pressed by Enter, nor another in its place, and a disabled
    // close button keeps the dialog from Escape.
    for (const char* button : {"/Body/Actions/OK Button", "/Titlebar/Exit Button"})
        app->set_node_state(std::string("Host/Ask") + button, "Disabled", true);
    view->apply_render();
    focus_from_keyboard(*record("Host/Ask/Body/Name").editor->line_edit, Qt::TabFocusReason);
    qttest::pump(5);
    const int renders = view->render_count();
    key(Qt::Key_Return, Qt::NoModifier, dialog);
    key(Qt::Key_Escape, Qt::NoModifier, dialog);
    EXPECT_EQ(view->render_count(), renders);  // the view pressed nothing: the model heard nothing
    EXPECT_EQ(log, (std::vector<std::string>{"ok", "cancel"}));
    for (const char* button : {"/Body/Actions/OK Button", "/Titlebar/Exit Button"})
        app->set_node_state(std::string("Host/Ask") + button, "Disabled", false);
    view->apply_render();
    key(Qt::Key_Escape, Qt::NoModifier, dialog);
    EXPECT_EQ(log, (std::vector<std::string>{"ok", "cancel", "exit"}));
    qttest::pump(10);
    EXPECT_EQ(view->dialogs().count("Host/Ask"), 0u);
}

TEST_F(ViewKeys, ShortcutsGoToTheModelAndCtrlQToTheTitleBarsCloseButton) {
    // The close button comes after widgets of other kinds, which the search for it must pass over.
    const char* layout = R"(Shell << Lumora/Box:
  Readme << Lumora/Column:
    Notes << Lumora/Code Area
    Save Button << Lumora/Button:
      Text: "Save"
  Bar << Lumora/Row:
    Quit << Lumora/Window Control:
      Intent: "window:close"
)";
    load(layout, "Shell", [&](VApp& model) {
        model.on_click("Shell/Readme/Save Button", [this] { log.push_back("save"); });
        model.on_key("Ctrl+W", [this](const std::string& focus) {
            log.push_back("close " + focus);
            return true;
        });
    });
    show(400, 300);
    root->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(root));
    record("Shell/Readme/Notes").editor->text_edit->setFocus();
    qttest::pump(5);
    key(Qt::Key_S, Qt::ControlModifier);
    key(Qt::Key_W, Qt::ControlModifier);
    EXPECT_EQ(log, (std::vector<std::string>{"save", "close Shell/Readme/Notes"}));
    EXPECT_TRUE(root->isVisible());
    key(Qt::Key_Q, Qt::ControlModifier);
    EXPECT_FALSE(root->isVisible());
}

// A field's owner learns when it takes the focus, so it knows the value the user starts from.
TEST_F(ViewKeys, AnEditorTellsTheModelWhenItTakesTheFocus) {
    int focused_name = 0;
    load(FORM, "Form", [&](VApp& model) { model.on_focus("Form/Left/Name", [&] { ++focused_name; }); });
    show(500, 300);
    root->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(root));
    if (QWidget* first = QApplication::focusWidget()) first->clearFocus();
    key(Qt::Key_Tab);  // First
    EXPECT_EQ(focused_name, 0);
    key(Qt::Key_Tab);  // Name
    EXPECT_EQ(focused_name, 1);
    key(Qt::Key_Tab);
    key(Qt::Key_Backtab);
    EXPECT_EQ(focused_name, 2);
}

// A button whose handler asks for the focus elsewhere moves it there when the keyboard pressed it, and a
// control the model shows disabled is passed over by Tab.
TEST_F(ViewKeys, APressFromTheKeyboardMovesTheFocusWhereTheModelAsksAndDisabledControlsAreSkipped) {
    const char* layout = R"(Shell << Lumora/Row:
  Side << Lumora/Column:
    Entry << Lumora/Button:
      Text: "Entry"
    Off << Lumora/Button:
      Text: "Off"
  Panel << Lumora/Column:
    Heading << Lumora/Text:
      Text: "Panel"
    Field << Lumora/Text Field
)";
    load(layout, "Shell", [&](VApp& model) {
        model.on_click("Shell/Side/Entry", [&model] { model.request_focus("Shell/Panel"); });
        model.on_click("Shell/Side/Off", [this] { log.push_back("off"); });
        model.set_node_state("Shell/Side/Off", "Disabled", true);
    });
    show(500, 300);
    root->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(root));
    auto& entry = record("Shell/Side/Entry");
    QTest::mouseClick(entry.box, Qt::LeftButton);
    qttest::pump(5);
    EXPECT_NE(focused(), "Field");  // a click leaves the focus where the mouse put it
    focus_from_keyboard(*entry.box, Qt::TabFocusReason);
    key(Qt::Key_Tab);
    EXPECT_EQ(focused(), "Field");  // past the disabled button
    focus_from_keyboard(*entry.box, Qt::TabFocusReason);
    key(Qt::Key_Return);
    EXPECT_EQ(focused(), "Field");
    EXPECT_TRUE(log.empty());
}

// A control shown disabled is disabled in the view: neither the mouse nor Space or Enter presses it (the
// model is not even asked to render), its list does not open and its field takes no focus and no text.
TEST_F(ViewKeys, ADisabledControlTakesNoPressNoFocusAndNoText) {
    const std::vector<std::string> controls{"Form/Left/First", "Form/Left/Name", "Form/Right/Notes", "Form/Right/Kind"};
    load(std::string(FORM) + "    Notes << Lumora/Code Area\n", "Form", [&](VApp& model) {
        model.set_options("Form/Right/Kind", {{"a", "A"}, {"b", "B"}});
        model.on_click("Form/Left/First", [this] { log.push_back("first"); });
        for (const std::string& path : controls) model.set_node_state(path, "Disabled", true);
    });
    show(500, 300);
    root->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(root));
    const int renders = view->render_count();
    VBoxWidget* first = record("Form/Left/First").box;
    QTest::mouseClick(first, Qt::LeftButton);
    first->setFocus(Qt::OtherFocusReason);  // Tab passes it by; focused anyway, its keys press nothing
    key(Qt::Key_Space);
    key(Qt::Key_Return);
    EXPECT_EQ(view->render_count(), renders);
    EXPECT_TRUE(log.empty());

    ComboWidget* kind = record("Form/Right/Kind").combo;
    QTest::mouseClick(kind, Qt::LeftButton, {}, QPoint(kind->width() - 3, kind->height() / 2));  // its arrow
    QTest::mouseClick(kind->combo, Qt::LeftButton);
    qttest::pump(5);
    EXPECT_FALSE(kind->combo->view()->isVisible());
    EXPECT_FALSE(kind->combo->hasFocus());
    EditorWidget* name = record("Form/Left/Name").editor;
    QTest::mouseClick(name, Qt::LeftButton);
    QTest::mouseClick(name->line_edit, Qt::LeftButton);
    EXPECT_FALSE(name->line_edit->hasFocus());
    QTest::keyClicks(name->line_edit, "typed");
    EXPECT_EQ(name->line_edit->text().toStdString(), "");
    EXPECT_EQ(app->value("Form/Left/Name"), "");
    QTextEdit* notes = record("Form/Right/Notes").editor->text_edit;
    QTest::mouseClick(notes->viewport(), Qt::LeftButton);
    EXPECT_FALSE(notes->hasFocus());
    QTest::keyClicks(notes, "typed");
    EXPECT_EQ(notes->toPlainText().toStdString(), "");

    // Enabled again, each works as before.
    for (const std::string& path : controls) app->set_node_state(path, "Disabled", false);
    view->apply_render();
    QTest::mouseClick(first, Qt::LeftButton);
    EXPECT_EQ(log, (std::vector<std::string>{"first"}));
    QTest::mouseClick(name->line_edit, Qt::LeftButton);
    EXPECT_TRUE(name->line_edit->hasFocus());
    QTest::mouseClick(kind->combo, Qt::LeftButton);
    qttest::pump(5);
    EXPECT_TRUE(kind->combo->view()->isVisible());
    kind->combo->hidePopup();
}

TEST_F(ViewKeys, HoverStateFollowsThePointerAndGoesWithItsControl) {
    load(FORM, "Form");
    show(500, 300);
    auto& first = record("Form/Left/First");
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QApplication::sendEvent(first.box, &enter);
    EXPECT_TRUE(app->has_state("Form/Left/First", "Hover"));
    QEnterEvent other(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QApplication::sendEvent(record("Form/Right/Last").box, &other);
    EXPECT_FALSE(app->has_state("Form/Left/First", "Hover"));
    EXPECT_TRUE(app->has_state("Form/Right/Last", "Hover"));
    // Action Button declares a hover fill: the render shows it.
    const QColor hover = parse_color(app->theme(app->active_theme())->colour("Secondary"));
    ASSERT_TRUE(qttest::wait_until([&] { return parse_color(record("Form/Right/Last").box->props.fill) == hover; }));
    app->set_visible("Form/Right", false);
    view->apply_render();
    EXPECT_FALSE(app->has_state("Form/Right/Last", "Hover"));
}

TEST_F(ViewKeys, AFieldLeftAloneShowsTheStartOfItsText) {
    load(FORM, "Form");
    show(200, 300);
    root->activateWindow();
    QLineEdit* line = record("Form/Left/Name").editor->line_edit;
    line->setFocus();
    QTest::keyClicks(line, "a long description that does not fit the field");
    EXPECT_GT(line->cursorPosition(), 0);
    key(Qt::Key_Tab);
    EXPECT_EQ(line->cursorPosition(), 0);
}

}  // namespace
