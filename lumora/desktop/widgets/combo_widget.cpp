/*
 * Shows a node's options in a QComboBox set inside a painted box that draws the frame, the chevron
 * and the focus ring around it. style_combo_box stores the node's metrics, style and options in
 * the widget, then picks the item and lays the list out from those metrics, as a later resize does
 * again. An event filter on the inner list tells the box about focus changes and undoes geometry
 * the list gives itself. A choice by the user leaves through on_select with the value held as the
 * item's data, not its label.
 */
#include "lumora/desktop/widgets/combo_widget.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QPainter>
#include <algorithm>

#include "lumora/desktop/widgets/guard.h"
#include "lumora/desktop/widgets/label_widgets.h"
#include "lumora/desktop/widgets/paint.h"

namespace Lumora {

ComboWidget::ComboWidget() {
    combo = new QComboBox(this);
    combo->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    combo->setCursor(Qt::PointingHandCursor);
    combo->installEventFilter(this);
    // QComboBox emits activated only for a choice by the user, so show_selected and a rebuild of
    // the items do not call on_select. The handler is copied first so that the running callable
    // stays alive even if it replaces on_select.
    QObject::connect(combo, &QComboBox::activated, this, [this](int index) {
        if (index < 0 || !on_select) return;
        auto select = on_select;
        std::string value = combo->itemData(index).toString().toStdString();
        run_guarded("combo selection", [&] { select(value); });
    });
}

ComboWidget::~ComboWidget() = default;

void ComboWidget::show_selected(const std::string& value) {
    // findData gives -1 when no item carries the value, and the first match when several do.
    const int index =
        combo->findData(QString::fromStdString(value), Qt::UserRole, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index >= 0 && index != combo->currentIndex()) combo->setCurrentIndex(index);
}

// Rounded to the nearest pixel: font size 14 gives 16.8, so 17.
int ComboWidget::arrow_width() const { return int(font_size * 1.2 + 0.5); }

QRect ComboWidget::combo_rect() const {
    // Leaves a strip of arrow_width free before the right padding for the chevron. A box 200 wide
    // with paddings of 10 and font size 14 leaves 200 - 10 - 10 - 17 = 163; a box too small gives
    // 0, not a negative size.
    int a = arrow_width();
    return QRect(padding[0], padding[1], std::max(width() - padding[2] - padding[0] - a, 0),
                 std::max(height() - padding[3] - padding[1], 0));
}

void ComboWidget::layout_combo() {
    combo->setGeometry(combo_rect());
    // The popup spans the whole box, although the list inside is narrower by the padding and the
    // chevron strip.
    combo->view()->setMinimumWidth(width());
}

// A combo box sized to its contents resizes itself a moment after its items change; the box decides.
bool ComboWidget::eventFilter(QObject* watched, QEvent* event) {
    // Shown disabled, the list opens and changes neither from the mouse nor from the keyboard.
    const QEvent::Type type = event->type();
    if (watched == combo && props.disabled &&
        (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick || type == QEvent::KeyPress ||
         type == QEvent::Wheel))
        return true;
    // The inner list holds the focus but the box paints the ring, so the box must repaint.
    if (watched == combo && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) update();
    // layout_combo itself causes more Resize and Move events; the comparison with combo_rect ends
    // that loop, as the geometry matches by then.
    if (watched == combo && (event->type() == QEvent::Resize || event->type() == QEvent::Move) && width() > 0 &&
        combo->geometry() != combo_rect())
        layout_combo();
    return VBoxWidget::eventFilter(watched, event);
}

QSize ComboWidget::sizeHint() const {
    QSize hint = combo->sizeHint();
    return QSize(hint.width() + padding[0] + padding[2], hint.height() + padding[1] + padding[3]);
}

QSize ComboWidget::minimumSizeHint() const { return QSize(0, sizeHint().height()); }

// Takes presses on the padding and the chevron, which lie outside the inner list.
void ComboWidget::mousePressEvent(QMouseEvent*) {
    if (!props.disabled) combo->showPopup();
}

bool ComboWidget::shows_focus() const { return combo->hasFocus(); }

void ComboWidget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paint_box(painter);
    QColor color = text_color.isEmpty() ? palette().color(QPalette::WindowText) : QColor::fromString(text_color);
    color.setAlphaF(0.5);
    QPen pen(color);
    pen.setWidthF(std::max(font_size / 9, 1.5));
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    painter.setPen(pen);
    // At font size 14, s is 3.08: the chevron is about 6 wide and 3 high, centred in the strip
    // that combo_rect leaves free.
    double s = font_size * 0.22;
    double cx = (width() - padding[2]) - arrow_width() * 0.5, cy = height() * 0.5;
    QPointF chevron[3] = {{cx - s, cy - s / 2}, {cx, cy + s / 2}, {cx + s, cy - s / 2}};
    painter.drawPolyline(chevron, 3);
    if (shows_focus()) paint_focus_ring(painter, text_color.toStdString());
}

void ComboWidget::resizeEvent(QResizeEvent* event) {
    VBoxWidget::resizeEvent(event);
    layout_combo();
}

void style_combo_box(ComboWidget& widget, const RenderProps& props, const ComboOptions& options,
                     const std::string& selected) {
    // Border and padding are truncated separately: 1.5 and 4.7 give 1 + 4 = 5, not 6.
    int b = int(props.border_thickness);
    widget.padding[0] = int(props.padding_left) + b;
    widget.padding[1] = int(props.padding_top) + b;
    widget.padding[2] = int(props.padding_right) + b;
    widget.padding[3] = int(props.padding_bottom) + b;
    widget.text_color = QString::fromStdString(props.text_color);
    hold_focus(*widget.combo, props.disabled);

    QString background;
    // Only a plain, valid colour that is not fully transparent is passed on to the popup; with a
    // gradient or no fill the sheet has no rule for it.
    if (!props.fill_is_gradient && !props.fill.empty()) {
        QColor fill = parse_color(props.fill);
        if (fill.isValid() && fill.alpha() != 0) background = QString::fromStdString(props.fill);
    }
    QString color_rule = widget.text_color.isEmpty() ? QString() : " color: " + widget.text_color + ";";
    // The zero-width drop-down removes Qt's own arrow, which would otherwise appear beside the
    // painted chevron.
    QString sheet = "QComboBox { background: transparent; border: none;" + color_rule +
                    " } QComboBox::drop-down { border: none; width: 0px; }";
    if (!background.isEmpty()) {
        QString border = !props.border_fill.empty() && !props.border_is_gradient
                             ? QString::fromStdString(props.border_fill)
                             : widget.text_color;
        sheet += " QComboBox QAbstractItemView { background: " + background + "; border: 1px solid " + border + ";" +
                 color_rule + " }";
    }
    widget.combo->setStyleSheet(sheet);

    widget.font_size = props.font_size > 0 ? props.font_size : 14;
    QFont font = widget.combo->font();
    font.setPixelSize(std::max(1, int(widget.font_size + 0.5)));
    apply_font_family(font, props.font_family);
    widget.combo->setFont(font);

    // The items must be in place before show_selected searches them. After a rebuild Qt makes the
    // first item current, and it stays so when no item carries the selected value.
    if (options != widget.options) {
        widget.options = options;
        widget.combo->clear();
        for (const auto& [value, label] : options)
            widget.combo->addItem(QString::fromStdString(label), QString::fromStdString(value));
    }
    widget.show_selected(selected);
    widget.layout_combo();
}

}  // namespace Lumora
