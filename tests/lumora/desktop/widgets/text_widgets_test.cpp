// Labels, the width cap, editors with their floating label, combo boxes and Markdown views.
#include <QAbstractItemView>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QScrollBar>
#include <QSignalSpy>
#include <QtTest/QTest>
#include <gtest/gtest.h>

#include "lumora/desktop/widgets/combo_widget.h"
#include "lumora/desktop/widgets/editor_widget.h"
#include "lumora/desktop/widgets/label_widgets.h"
#include "lumora/desktop/widgets/markdown_widget.h"
#include "qt_test_env.h"

namespace {

using namespace Lumora;

// A one-line label narrower than its text shows a readable start and "…", down to its minimum; never a
// lone "…" or a single letter before it. Squeezed, it gives its room up and shows nothing. The tooltip
// holds the whole text whenever it is cut.
TEST(WrapLabel, NarrowOneLineLabelsShowAReadableStartOrNothing) {
    RenderNode node;
    node.text = "Documentation site";
    std::unique_ptr<WrapLabel> label(make_wrap_label(node, 13));
    label->setWordWrap(false);
    const QFontMetrics metrics(label->font());
    const int minimum = label->minimumSizeHint().width();
    EXPECT_GE(minimum, metrics.horizontalAdvance(QStringLiteral("Doc…")));
    EXPECT_LT(minimum, metrics.horizontalAdvance(QStringLiteral("Docu…")));
    struct Case {
        int width;
        bool squeezed;
        const char* shown;  // nullptr: the whole text; otherwise what it starts with ("" for nothing)
    };
    const Case cases[] = {
        {metrics.horizontalAdvance(node.text.c_str()) + 2, false, nullptr},
        {minimum + 12, false, "Doc"},
        {minimum, false, "Doc"},  // at its minimum the start is still there, whatever eliding rounds
        {minimum - 4, false, ""},  // only a layout that overflows gives less: nothing, no lone "…"
        {minimum, true, ""},
    };
    for (const Case& c : cases) {
        label->set_squeezed(c.squeezed);
        label->resize(c.width, 20);
        label->update_tooltip();  // a hidden label gets no resize event
        const QString shown = label->shown_text();
        if (!c.shown) {
            EXPECT_EQ(shown.toStdString(), node.text) << c.width;
            EXPECT_TRUE(label->toolTip().isEmpty()) << c.width;
            continue;
        }
        if (*c.shown) {
            EXPECT_TRUE(shown.startsWith(QString::fromUtf8(c.shown)) && shown.endsWith(QChar(0x2026)))
                << c.width << " " << shown.toStdString();
        } else {
            EXPECT_TRUE(shown.isEmpty()) << c.width << " " << shown.toStdString();
        }
        EXPECT_EQ(label->toolTip().toStdString(), node.text) << c.width;
    }
    EXPECT_EQ(label->minimumSizeHint().width(), 0);  // squeezed
    EXPECT_EQ(label->sizeHint().width(), 0);
}

TEST(WrapLabel, FontAndPlainText) {
    RenderNode node;
    node.text = "<b>Not bold</b>";
    node.props.font_weight = 650;
    std::unique_ptr<WrapLabel> label(make_wrap_label(node, 18));
    EXPECT_EQ(label->font().pixelSize(), 18);
    EXPECT_EQ(label->font().weight(), 650);
    EXPECT_EQ(label->textFormat(), Qt::PlainText);  // a text from data is never read as markup

    node.props.font_size = 12.9;
    node.props.font_family = "monospace";
    label.reset(make_wrap_label(node, 18));
    EXPECT_EQ(label->font().pixelSize(), 12);
    EXPECT_EQ(label->font().styleHint(), QFont::Monospace);

    // Wrapping labels offer the width of their whole text; the layout wraps them by height-for-width.
    node.text = "A sentence that is long enough to wrap";
    label.reset(make_wrap_label(node, 18));
    label->setWordWrap(true);
    EXPECT_EQ(label->sizeHint().width(), QFontMetrics(label->font()).size(0, label->text()).width());
}

TEST(MaxWidthContainer, CentresItsChildUpToTheLimit) {
    struct Case {
        int parent_width;
        int child_x, child_width;
    };
    for (const Case& c : {Case{1000, 200, 600}, Case{500, 0, 500}, Case{600, 0, 600}}) {
        QWidget parent;
        auto* layout = new QHBoxLayout(&parent);
        layout->setContentsMargins(0, 0, 0, 0);
        auto* container = new MaxWidthContainer(new QWidget(), 600);
        layout->addWidget(container);
        parent.resize(c.parent_width, 100);
        parent.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent));
        qttest::pump();
        EXPECT_EQ(container->child->geometry(), QRect(c.child_x, 0, c.child_width, 100)) << c.parent_width;
    }

    MaxWidthContainer capped(new QWidget(), 300);
    capped.set_capped(true);
    EXPECT_EQ(capped.maximumWidth(), 300);
    EXPECT_EQ(capped.sizeHint().width(), 300);
    capped.set_capped(false);
    EXPECT_EQ(capped.maximumWidth(), QWIDGETSIZE_MAX);
    EXPECT_EQ(capped.sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);
}

struct EditorCase : testing::Test {
    void SetUp() override {
        editor.on_input = [this](const std::string& text) { inputs.push_back(text); };
        editor.resize(240, 48);
    }
    EditorWidget editor;
    std::vector<std::string> inputs;
};

TEST_F(EditorCase, TextFromTheNodeIsWrittenOnlyWhenItChanged) {
    RenderProps props;
    style_text_editor(editor, props, "Name", "Ada", true);
    EXPECT_EQ(editor.line_edit->text(), "Ada");
    EXPECT_EQ(editor.label->text(), "Name");
    EXPECT_EQ(editor.label_progress, 1);  // a field with text has its label floated at once

    editor.line_edit->setText("Ada Lovelace");  // the user types; the node still says "Ada"
    style_text_editor(editor, props, "Name", "Ada", false);
    EXPECT_EQ(editor.line_edit->text(), "Ada Lovelace");
    style_text_editor(editor, props, "Name", "Grace", false);
    EXPECT_EQ(editor.line_edit->text(), "Grace");
    EXPECT_TRUE(inputs.empty());  // text set by the program is no input

    props.secret = true;
    props.font_size = 20;
    style_text_editor(editor, props, "", "Grace", false);
    EXPECT_EQ(editor.line_edit->echoMode(), QLineEdit::Password);
    EXPECT_DOUBLE_EQ(editor.label_size, 14.4);
    props.font_size = 10;
    style_text_editor(editor, props, "", "Grace", false);
    EXPECT_DOUBLE_EQ(editor.label_size, 9);
}

TEST_F(EditorCase, LeavingAnEmptyFieldBringsTheValueBack) {
    editor.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));
    style_text_editor(editor, RenderProps{}, "Name", "Ada", true);
    editor.line_edit->setFocus();
    editor.line_edit->clear();
    QFocusEvent out(QEvent::FocusOut);
    QCoreApplication::sendEvent(editor.line_edit, &out);
    EXPECT_EQ(editor.line_edit->text(), "Ada");
    EXPECT_EQ(inputs, (std::vector<std::string>{"Ada"}));

    QTest::keyClicks(editor.line_edit, "!");
    EXPECT_EQ(inputs.back(), "Ada!");
}

// A text the user cleared stays clear, until the node writes a new value.
TEST_F(EditorCase, AFieldTheUserClearedStaysClear) {
    editor.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));
    style_text_editor(editor, RenderProps{}, "Name", "Ada", true);
    editor.line_edit->setFocus();
    editor.line_edit->selectAll();
    QTest::keyClick(editor.line_edit, Qt::Key_Backspace);
    QFocusEvent out(QEvent::FocusOut);
    QCoreApplication::sendEvent(editor.line_edit, &out);
    EXPECT_EQ(editor.line_edit->text(), "");
    EXPECT_EQ(inputs, (std::vector<std::string>{""}));

    style_text_editor(editor, RenderProps{}, "Name", "Grace", false);  // loaded again
    editor.line_edit->clear();
    QCoreApplication::sendEvent(editor.line_edit, &out);
    EXPECT_EQ(editor.line_edit->text(), "Grace");
}

TEST_F(EditorCase, MultilineTextFromTheNodeRaisesNoInput) {
    RenderProps props;
    props.multiline = true;
    style_text_editor(editor, props, "Notes", "first", true);
    ASSERT_NE(editor.text_edit, nullptr);
    EXPECT_TRUE(editor.line_edit->isHidden());
    style_text_editor(editor, props, "Notes", "second", false);
    EXPECT_EQ(editor.text_edit->toPlainText(), "second");
    EXPECT_TRUE(inputs.empty());
    editor.text_edit->setPlainText("typed");
    EXPECT_EQ(inputs, (std::vector<std::string>{"typed"}));
    EXPECT_EQ(editor.sizeHint().width(), 0);
}

// A read-only log that grows at its end keeps exactly the new text, scrolled to its last line; any other
// change replaces the text whole.
TEST_F(EditorCase, AGrowingReadOnlyLogFollowsItsEnd) {
    RenderProps props;
    props.multiline = true;
    props.read_only = true;
    editor.resize(300, 120);
    editor.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));
    std::string log = "line 0";
    style_text_editor(editor, props, "", log, true);
    for (int i = 1; i < 200; ++i) {
        log += "\nline " + std::to_string(i);
        if (i % 20 == 0) style_text_editor(editor, props, "", log, false);
    }
    style_text_editor(editor, props, "", log, false);
    EXPECT_EQ(editor.text_edit->toPlainText().toStdString(), log);
    QScrollBar* bar = editor.text_edit->verticalScrollBar();
    EXPECT_GT(bar->maximum(), 0);
    EXPECT_EQ(bar->value(), bar->maximum());
    style_text_editor(editor, props, "", "fresh\nstart", false);
    EXPECT_EQ(editor.text_edit->toPlainText(), "fresh\nstart");
    EXPECT_TRUE(inputs.empty());
}

TEST_F(EditorCase, LeadingIconMakesRoomBeforeTheText) {
    RenderProps props;
    props.source = "search";
    props.font_size = 20;
    style_text_editor(editor, props, "Search", "", true);
    ASSERT_NE(editor.icon, nullptr);
    EXPECT_EQ(editor.icon_size, 23);
    EXPECT_EQ(editor.icon_inset, 23 + 8);
    EXPECT_EQ(editor.line_edit->textMargins().left(), 23 + 8 + 4);
    props.source.clear();
    style_text_editor(editor, props, "Search", "", false);
    EXPECT_TRUE(editor.icon->isHidden());
    EXPECT_EQ(editor.icon_inset, 0);
}

TEST(ComboWidget, SameOptionsKeepTheCurrentItem) {
    ComboWidget combo;
    ComboOptions options{{"a", "Alpha"}, {"b", "Beta"}, {"c", "Gamma"}};
    style_combo_box(combo, RenderProps{}, options, "b");
    EXPECT_EQ(combo.combo->currentIndex(), 1);

    combo.combo->setCurrentIndex(2);
    style_combo_box(combo, RenderProps{}, options, "missing");  // same options, unknown value
    EXPECT_EQ(combo.combo->currentIndex(), 2);

    options.push_back({"d", "Delta"});
    style_combo_box(combo, RenderProps{}, options, "d");
    EXPECT_EQ(combo.combo->count(), 4);
    EXPECT_EQ(combo.combo->currentIndex(), 3);

    std::vector<std::string> chosen;
    combo.on_select = [&](const std::string& value) { chosen.push_back(value); };
    emit combo.combo->activated(0);
    EXPECT_EQ(chosen, (std::vector<std::string>{"a"}));

    RenderProps styled;
    styled.fill = "#ff202020";
    styled.text_color = "#ffeeeeee";
    style_combo_box(combo, styled, options, "d");
    EXPECT_TRUE(combo.combo->styleSheet().contains("QComboBox QAbstractItemView { background: #ff202020;"));
    styled.fill = "#00202020";  // a transparent fill gives the popup no background
    style_combo_box(combo, styled, options, "d");
    EXPECT_FALSE(combo.combo->styleSheet().contains("QAbstractItemView"));
}

// Items that arrive after the combo box is shown do not shrink it to their width: it keeps the space
// inside its padding, so the current item is not clipped.
TEST(ComboWidget, KeepsItsWidthWhenItemsArriveLater) {
    QWidget parent;
    auto* layout = new QHBoxLayout(&parent);
    auto* combo = new ComboWidget();
    RenderProps props;
    props.padding_left = props.padding_right = 10;
    props.padding_top = props.padding_bottom = 8;
    style_combo_box(*combo, props, {}, "");
    layout->addWidget(combo, 1);
    parent.resize(500, 60);
    parent.show();
    QTest::qWait(30);
    style_combo_box(*combo, props, {{"0", "Tutorial"}, {"1", "Shapes"}}, "0");
    QTest::qWait(80);
    EXPECT_EQ(combo->combo->geometry(), QRect(10, 8, combo->width() - 20 - combo->arrow_width(), combo->height() - 16));
    EXPECT_GT(combo->combo->width(), 300);
}

TEST(MarkdownWidget, OnlyWebAndMailLinksLeave) {
    struct Case {
        const char* url;
        bool opens;
    };
    for (const Case& c : {Case{"https://example.org/docs", true}, Case{"http://example.org", true},
                          Case{"mailto:team@example.org", true}, Case{"HTTPS://example.org", true},
                          Case{"file:///etc/passwd", false}, Case{"javascript:alert(1)", false},
                          Case{"quillmark://open", false}, Case{"docs/page.html", false}, Case{"http://", false}}) {
        EXPECT_EQ(is_openable_link(QUrl(c.url)), c.opens) << c.url;
    }

    MarkdownWidget view;
    std::vector<std::string> opened;
    view.on_link = [&](const std::string& url) { opened.push_back(url); };
    EXPECT_FALSE(view.openExternalLinks());
    EXPECT_FALSE(view.openLinks());
    emit view.anchorClicked(QUrl("file:///etc/passwd"));
    emit view.anchorClicked(QUrl("https://example.org/a b"));
    EXPECT_EQ(opened, (std::vector<std::string>{"https://example.org/a%20b"}));
}

TEST(MarkdownWidget, StyledAndAsTallAsItsDocument) {
    MarkdownWidget view;
    view.resize(400, 10);
    RenderProps props;
    props.text_color = "#ffabcdef";
    props.code_background = "#ff101010";
    view.apply_style(props);
    view.set_markdown("# Title\n\nSome `code` and a [link](https://example.org).\n");
    EXPECT_EQ(view.palette().color(QPalette::Text), QColor::fromString("#ffabcdef"));
    EXPECT_TRUE(view.toHtml().contains("#101010"));
    EXPECT_GT(view.height(), 30);
    EXPECT_EQ(view.height(), view.maximumHeight());  // fixed to the document
}

}  // namespace
