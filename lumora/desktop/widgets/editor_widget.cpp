/*
 * Edits a node's text in a one-line field with a floating label, or in a QTextEdit that is created
 * on first need. style_text_editor stores the node's metrics and writes style and value into the
 * control in use, after which layout_children places it. Typing goes the other way, from the
 * control's signal through report_input to on_input, and the writes of style_text_editor are kept
 * out of that path. In the one-line field, focus and text decide whether the label rests or
 * floats, and label_progress, 0 at rest and 1 afloat, drives both its position and its font size.
 */
#include "lumora/desktop/widgets/editor_widget.h"

#include <QEvent>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QScrollBar>
#include <QTextCursor>
#include <algorithm>

#include "lumora/desktop/widgets/guard.h"
#include "lumora/desktop/widgets/label_widgets.h"
#include "lumora/desktop/widgets/paint.h"

namespace Lumora {

EditorWidget::EditorWidget() {
    line_edit = new QLineEdit(this);
    line_edit->setFrame(false);
    line_edit->installEventFilter(this);
    label = new QLabel(this);
    // The label lies over the field, so clicks on it must reach the field below.
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Plain text keeps a placeholder that contains markup from being rendered as rich text.
    label->setTextFormat(Qt::PlainText);
    QFont italic = label->font();
    italic.setItalic(true);
    label->setFont(italic);
    label_animation = new QVariantAnimation(this);
    label_animation->setDuration(150);
    label_animation->setEasingCurve(QEasingCurve::InOutCubic);
    QObject::connect(label_animation, &QVariantAnimation::valueChanged, this,
                     [this](const QVariant& progress) { set_label_progress(progress.toDouble()); });
    // textEdited is emitted for the user's edits but not for setText, so a value written by
    // style_text_editor is neither reported back nor counted as typed.
    QObject::connect(line_edit, &QLineEdit::textEdited, this, [this](const QString& text) {
        typed = true;
        report_input(text);
        update_label_state(false);
    });
}

EditorWidget::~EditorWidget() = default;

// Runs a copy of the handler, which keeps the callable alive if it replaces on_input while
// running; what it throws ends in run_guarded.
void EditorWidget::report_input(const QString& text) {
    if (!on_input) return;
    auto input = on_input;
    std::string utf8 = text.toStdString();
    run_guarded("editor input", [&] { input(utf8); });
}

// Can be called on each update: once the edit exists, nothing is done.
void EditorWidget::ensure_text_edit() {
    if (text_edit) return;
    text_edit = new QTextEdit(this);
    text_edit->setFrameShape(QFrame::NoFrame);
    text_edit->setAcceptRichText(false);
    text_edit->setLineWrapMode(QTextEdit::WidgetWidth);
    text_edit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    text_edit->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    text_edit->viewport()->setAutoFillBackground(false);
    text_edit->installEventFilter(this);
    // Unlike textEdited, textChanged also fires when the program changes the text, hence the
    // suppress_input flag that style_text_editor sets around its writes.
    QObject::connect(text_edit, &QTextEdit::textChanged, this, [this] {
        if (!suppress_input) report_input(text_edit->toPlainText());
    });
}

// Truncates the size, so a caller that wants rounding adds 0.5 itself, as set_label_progress does.
// The floor of 1 is there because Qt rejects a pixel size of zero or less.
QFont EditorWidget::label_font(double pixel_size) const {
    QFont font = label->font();
    font.setPixelSize(std::max(1, int(pixel_size)));
    apply_font_family(font, font_family);
    font.setItalic(true);
    return font;
}

// Starts from the label's font, which is italic and changes size with the animation, so both size
// and slant are set anew here.
QFont EditorWidget::text_font() const {
    QFont font = label->font();
    font.setPixelSize(std::max(1, int(font_size + 0.5)));
    font.setItalic(false);
    apply_font_family(font, font_family);
    return font;
}

void EditorWidget::layout_children() {
    int left = padding[0], top = padding[1], right = padding[2], bottom = padding[3];
    QRect content(left, top, std::max(width() - right - left, 0), std::max(height() - bottom - top, 0));
    // The line edit, label and icon are not used in this mode and keep their old geometry.
    if (multiline) {
        if (text_edit) text_edit->setGeometry(content);
        return;
    }
    line_edit->setGeometry(content);
    // Text and label start at the same x, past the icon. The top text margin of one small-label
    // height keeps the typed text below the floating label.
    int e = icon_inset + 4;
    int hs = QFontMetrics(label_font(label_size)).height();
    int hb = QFontMetrics(text_font()).height();
    line_edit->setTextMargins(e, hs, 0, 0);
    // With a height of 48, a text height of 17 and a top padding of 8, the label rests at y = (48
    // - 17) / 2 = 15 and floats at y = 8 - 3 = 5.
    label_rest_pos = QPoint(content.left() + e, (height() - hb) / 2);
    label_float_pos = QPoint(content.left() + e, std::max(top - 3, 0));
    label->resize(std::max(content.width() - e, 0), hb);
    if (icon && icon_inset > 0) icon->setGeometry(content.left() + 4, (height() - icon_size) / 2, icon_size, icon_size);
    // Applies the current progress to the new end positions, so a resize during the animation
    // moves the label without restarting it.
    set_label_progress(label_progress);
}

// The label floats while the field has the focus or holds text. With `immediate` it jumps to its
// place; otherwise it glides there.
void EditorWidget::update_label_state(bool immediate) {
    if (multiline) return;
    bool floated = line_edit->hasFocus() || !line_edit->text().isEmpty();
    if (immediate) {
        label_floated = floated;
        label_animation->stop();
        set_label_progress(floated ? 1 : 0);
        return;
    }
    // label_floated is the target, not the current place, so repeated calls while the label is
    // moving do not restart the animation.
    if (floated == label_floated) return;
    label_floated = floated;
    label_animation->stop();
    // Starting from the current progress avoids a jump on reversal: a label turned back at 0.4
    // runs from 0.4 to 0.
    label_animation->setStartValue(label_progress);
    label_animation->setEndValue(floated ? 1.0 : 0.0);
    label_animation->start();
}

// Interpolates between the two places and font sizes. At font size 14 the label size is 10.08, so
// progress 0.5 gives 14 - 1.96 + 0.5 = 12.54, cut to 12 pixels by label_font.
void EditorWidget::set_label_progress(double progress) {
    label_progress = progress;
    QPoint delta = label_float_pos - label_rest_pos;
    label->move(label_rest_pos.x() + int(delta.x() * progress), label_rest_pos.y() + int(delta.y() * progress));
    label->setFont(label_font((label_size - font_size) * progress + font_size + 0.5));
}

// Returns false throughout, so the inner controls still handle each event themselves after this.
bool EditorWidget::eventFilter(QObject* watched, QEvent* event) {
    const bool focus = event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut;
    if (watched == line_edit && focus) {
        // Only an editor the user has not typed in gets its value back: a text the user cleared stays clear.
        if (event->type() == QEvent::FocusOut && !typed && line_edit->text().isEmpty() && !value.isEmpty()) {
            // setText does not emit textEdited, so the restored value has to be reported by hand.
            line_edit->setText(value);
            report_input(value);
        }
        // A field left alone shows where its text begins; taken up again, typing goes on at its end.
        if (event->type() == QEvent::FocusOut && !line_edit->hasFocus()) line_edit->setCursorPosition(0);
        // Focus from a mouse click on the field is left out, as that click places the cursor
        // itself.
        if (event->type() == QEvent::FocusIn && static_cast<QFocusEvent*>(event)->reason() != Qt::MouseFocusReason)
            line_edit->end(false);
        // Qt has already moved the focus when it sends these events, so hasFocus gives the new
        // state here.
        update_label_state(false);
    }
    if (focus && (watched == line_edit || watched == text_edit)) {
        // The ring is painted by the box, not by the control that holds the focus.
        update();
        if (event->type() == QEvent::FocusIn && on_focus) run_guarded("editor focus", [&] { on_focus(); });
    }
    return false;
}

bool EditorWidget::shows_focus() const {
    return multiline ? text_edit && text_edit->hasFocus() : line_edit->hasFocus();
}

// Multi-line asks for three text lines plus padding and 8 pixels: with paddings of 6 and a text
// height of 17, 6 + 51 + 6 + 8 = 71. The one-line height adds up the small label, the text, the
// padding and 4 pixels.
QSize EditorWidget::sizeHint() const {
    int hb = QFontMetrics(text_font()).height();
    if (multiline) return QSize(0, padding[3] + 3 * hb + padding[1] + 8);
    int hs = QFontMetrics(label_font(label_size)).height();
    return QSize(line_edit->sizeHint().width(), hs + padding[1] + padding[3] + hb + 4);
}

// A minimum width of 0 lets a layout make the editor narrower than its hint, while the height is
// kept.
QSize EditorWidget::minimumSizeHint() const { return QSize(0, sizeHint().height()); }

// Takes clicks on the padding around the control. The reason is not MouseFocusReason, so the event
// filter puts the one-line cursor at the end of the text.
void EditorWidget::mousePressEvent(QMouseEvent*) {
    if (props.disabled) return;
    if (multiline && text_edit)
        text_edit->setFocus(Qt::OtherFocusReason);
    else
        line_edit->setFocus(Qt::OtherFocusReason);
}

void EditorWidget::resizeEvent(QResizeEvent* event) {
    VBoxWidget::resizeEvent(event);
    layout_children();
}

void style_text_editor(EditorWidget& editor, const RenderProps& props, const std::string& placeholder,
                       const std::string& value, bool creating) {
    editor.font_size = props.font_size > 0 ? props.font_size : 14;
    // Font size 14 gives a floating label of 10.08; size 12 would give 8.64 and is raised to 9.
    editor.label_size = std::max(editor.font_size * 0.72, 9.0);
    int b = int(props.border_thickness);
    editor.padding[0] = int(props.padding_left) + b;
    editor.padding[1] = int(props.padding_top) + b;
    editor.padding[2] = int(props.padding_right) + b;
    editor.padding[3] = int(props.padding_bottom) + b;
    editor.value = QString::fromStdString(value);
    editor.font_family = props.font_family;
    QString color = QString::fromStdString(props.text_color);
    QString color_rule = color.isEmpty() ? QString() : " color: " + color + ";";
    // The comparison is with the value written last, not with the text on screen: if "a" was
    // written, the user typed on to "abc" and the node still says "a", the text stays "abc".
    bool write = creating ? !editor.value.isEmpty() : editor.value != editor.applied_value;

    if (props.multiline) {
        editor.multiline = true;
        editor.ensure_text_edit();
        QTextEdit* edit = editor.text_edit;
        editor.line_edit->hide();
        editor.label->hide();
        edit->show();
        edit->setReadOnly(props.read_only || props.disabled);
        hold_focus(*edit, props.disabled);
        if (props.wrap) {
            edit->setLineWrapMode(QTextEdit::WidgetWidth);
            edit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        } else {
            edit->setLineWrapMode(QTextEdit::NoWrap);
            edit->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        }
        edit->setStyleSheet("QTextEdit { background: transparent; border: none;" + color_rule + " }");
        edit->setFont(editor.text_font());
        edit->setPlaceholderText(QString::fromStdString(placeholder));
        QColor placeholder_color =
            color.isEmpty() ? edit->palette().color(QPalette::WindowText) : parse_color(props.text_color);
        // Replaces the colour's own alpha, so the placeholder is half opaque whatever the node's
        // colour says.
        placeholder_color.setAlphaF(0.5);
        QPalette palette = edit->palette();
        palette.setColor(QPalette::All, QPalette::PlaceholderText, placeholder_color);
        edit->setPalette(palette);
        if (write) {
            // Without the flag, both ways of writing below would send the node's own value to
            // on_input.
            editor.suppress_input = true;
            // A read-only editor that only grew at its end (a log) takes the new part alone.
            const bool grown = props.read_only && !editor.applied_value.isEmpty() &&
                               editor.value.size() > editor.applied_value.size() &&
                               editor.value.startsWith(editor.applied_value);
            // From "one" to "one two" only " two" is inserted. The separate cursor leaves the
            // earlier text in place, and with it the user's selection there, which setPlainText
            // would drop.
            if (grown) {
                QTextCursor end(edit->document());
                end.movePosition(QTextCursor::End);
                end.insertText(editor.value.mid(editor.applied_value.size()));
            } else {
                edit->setPlainText(editor.value);
            }
            editor.suppress_input = false;
            // Keeps the newest lines of a log in view after each write.
            if (props.read_only) edit->verticalScrollBar()->setValue(edit->verticalScrollBar()->maximum());
        }
        editor.applied_value = editor.value;
        editor.layout_children();
        return;
    }

    QLineEdit* line = editor.line_edit;
    line->setStyleSheet("QLineEdit { background: transparent; border: none;" + color_rule + " }");
    QColor label_color =
        color.isEmpty() ? editor.label->palette().color(QPalette::WindowText) : parse_color(props.text_color);
    editor.label->setStyleSheet(QString("background: transparent; color: rgba(%1, %2, %3, 0.5);")
                                    .arg(label_color.red())
                                    .arg(label_color.green())
                                    .arg(label_color.blue()));
    line->setEchoMode(props.secret ? QLineEdit::Password : QLineEdit::Normal);
    line->setReadOnly(props.read_only || props.disabled);
    hold_focus(*line, props.disabled);
    line->setFont(editor.text_font());
    editor.label->setText(QString::fromStdString(placeholder));
    // setText leaves the cursor at the end, so a field without focus is moved back to show the
    // start of its text. Clearing `typed` lets the event filter restore this value again.
    if (write) {
        line->setText(editor.value);
        if (!line->hasFocus()) line->setCursorPosition(0);
        editor.typed = false;
    }
    editor.applied_value = editor.value;

    if (!props.source.empty()) {
        if (editor.icon) {
            editor.icon->set_icon(props.source);
        } else {
            editor.icon = new IconWidget(props.source, &editor);
            editor.icon->opacity = 0.5;
        }
        // The colour can change while the name stays the same, and set_icon does nothing for an
        // unchanged name, so the frame is always reloaded here.
        editor.icon->color = props.text_color;
        reload_icon_frame(*editor.icon);
        editor.icon->raise();
        // A child created after its parent was shown stays hidden until shown explicitly; this
        // also brings back an icon hidden by an earlier update.
        editor.icon->show();
        // Font size 14 gives an icon of 16 (16.6 truncated) and an inset of 16 + 6 = 22.
        editor.icon_size = int(editor.font_size * 1.15 + 0.5);
        editor.icon_inset = editor.icon_size + int(editor.font_size * 0.4 + 0.5);
    } else {
        // The icon is kept for later use; the zero inset gives its space back to the text.
        if (editor.icon) editor.icon->hide();
        editor.icon_inset = 0;
    }
    // The order matters: layout_children works out the label's two places, then update_label_state
    // puts it at one of them without animation.
    editor.layout_children();
    editor.update_label_state(true);
}

}  // namespace Lumora
