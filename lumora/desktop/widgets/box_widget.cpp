/*
 * Draws the view's boxes and turns their mouse, keyboard, hover and resize events into callbacks,
 * which run through run_guarded. A mouse press is offered to the click handler first, then to
 * window resizing at the edges, then to window moving, and otherwise passes to the parent widget.
 * Painting works from the props last stored by apply_props, while layout margins are set
 * separately by apply_box_margins. Two static flags, shared by all boxes, tell code running during
 * a focus change or a click that the keyboard caused it.
 */
#include "lumora/desktop/widgets/box_widget.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QVariant>
#include <QWindow>

#include "lumora/desktop/widgets/guard.h"
#include "lumora/desktop/widgets/paint.h"

namespace Lumora {

// The hook is moved out and the member cleared before the call, so it cannot run a second time
// from within. Child widgets still exist here, as QWidget's own destructor deletes them later.
RootContainer::~RootContainer() {
    if (on_destroy) {
        auto hook = std::move(on_destroy);
        on_destroy = nullptr;
        run_guarded("view tear-down", hook);
    }
}

void RootContainer::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (on_resize) run_guarded("window resize", [&] { on_resize(width()); });
}

// Minimising and full screen also raise this event, so the callback may hear the same value twice
// in a row.
void RootContainer::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange && on_maximized)
        run_guarded("window state", [&] { on_maximized(isMaximized()); });
}

VBoxWidget::VBoxWidget(QWidget* parent) : QWidget(parent) {}

VBoxWidget::~VBoxWidget() = default;

void VBoxWidget::apply_props(const RenderProps& new_props) {
    props = new_props;
    update();
}

// A border of 2 and a left padding of 10 give a left margin of 12, which keeps the children clear
// of the painted border.
void apply_box_margins(QLayout* layout, const RenderProps& props) {
    if (!layout) return;
    int b = int(props.border_thickness);
    layout->setContentsMargins(b + int(props.padding_left), b + int(props.padding_top), b + int(props.padding_right),
                               b + int(props.padding_bottom));
}

// The band is 8 pixels wide. In a box of 200 by 100, the point (195, 3) gives right and top, since
// 195 is at least 192. Under 16 pixels the bands overlap, and left and top win. Away from the
// edges the result is empty.
Qt::Edges window_edges_at(QPoint point, QSize size) {
    Qt::Edges edges;
    if (point.x() <= 8)
        edges |= Qt::LeftEdge;
    else if (point.x() >= size.width() - 8)
        edges |= Qt::RightEdge;
    if (point.y() <= 8)
        edges |= Qt::TopEdge;
    else if (point.y() >= size.height() - 8)
        edges |= Qt::BottomEdge;
    return edges;
}

void VBoxWidget::mousePressEvent(QMouseEvent* event) {
    if (on_click) {
        event->accept();
        if (props.disabled) return;  // pressed, and nothing happens: not even the box around it hears it
        auto click = on_click;       // the handler may replace the callback while it runs
        run_guarded("click", click);
        return;
    }
    // The handle is null until the native window exists, and then neither resizing nor moving
    // starts.
    QWindow* window = this->window() ? this->window()->windowHandle() : nullptr;
    if (resizable && window) {
        Qt::Edges edges = window_edges_at(event->position().toPoint(), size());
        if (edges) {
            window->startSystemResize(edges);
            event->accept();
            return;
        }
    }
    if (movable && window) {
        window->startSystemMove();
        event->accept();
        return;
    }
    event->ignore();
}

// The shape changes only while no button is down. Corners are tested before single edges, because
// a corner would also satisfy the left or right test.
void VBoxWidget::mouseMoveEvent(QMouseEvent* event) {
    if (resizable && event->buttons() == Qt::NoButton) {
        Qt::Edges edges = window_edges_at(event->position().toPoint(), size());
        bool left = edges & Qt::LeftEdge, right = edges & Qt::RightEdge;
        bool top = edges & Qt::TopEdge, bottom = edges & Qt::BottomEdge;
        Qt::CursorShape shape = Qt::ArrowCursor;
        if ((top && left) || (bottom && right))
            shape = Qt::SizeFDiagCursor;
        else if ((top && right) || (bottom && left))
            shape = Qt::SizeBDiagCursor;
        else if (left || right)
            shape = Qt::SizeHorCursor;
        else if (top || bottom)
            shape = Qt::SizeVerCursor;
        setCursor(shape);
    }
    QWidget::mouseMoveEvent(event);
}

void VBoxWidget::leaveEvent(QEvent* event) {
    if (resizable) unsetCursor();
    if (on_hover) run_guarded("hover", [this] { on_hover(false); });
    QWidget::leaveEvent(event);
}

void VBoxWidget::enterEvent(QEnterEvent* event) {
    if (on_hover) run_guarded("hover", [this] { on_hover(true); });
    QWidget::enterEvent(event);
}

// Enter on the number pad carries the keypad modifier, so that one is masked out; with Ctrl, Alt
// or Shift held the key is no click. A disabled box still accepts the key, so it does not travel
// on to the parent.
void VBoxWidget::keyPressEvent(QKeyEvent* event) {
    const bool press = event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (on_click && press && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        event->accept();
        if (props.disabled) return;
        auto click = on_click;
        // Raised only while the handler runs, so the handler can tell a key press from a mouse
        // click.
        pressed_from_keyboard = true;
        run_guarded("click", click);
        pressed_from_keyboard = false;
        return;
    }
    QWidget::keyPressEvent(event);
}

void VBoxWidget::focusInEvent(QFocusEvent* event) {
    // The ring marks where the keyboard took the focus; Qt's own moves (a first control of a window, the
    // next one when the focused one is hidden) show none.
    keyboard_focus = keyboard_moving || event->reason() == Qt::ShortcutFocusReason;
    QWidget::focusInEvent(event);
    update();
}

void VBoxWidget::focusOutEvent(QFocusEvent* event) {
    QWidget::focusOutEvent(event);
    update();
}

// keyboard_focus keeps its last value after the focus has left, so hasFocus must be tested too.
bool VBoxWidget::shows_focus() const { return hasFocus() && keyboard_focus; }

// The colour is the given text, else the node's text colour, else the palette's if that does not
// parse. Opacity is reset because paint_box may have lowered it on the same painter. The 2 pixel
// pen is centred on its path, so an inset of 1 keeps the ring inside the widget.
void VBoxWidget::paint_focus_ring(QPainter& painter, const std::string& color_text) const {
    QColor color = parse_color(color_text.empty() ? props.text_color.str() : color_text);
    if (!color.isValid()) color = palette().color(QPalette::WindowText);
    color.setAlphaF(1);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(1);
    QPen pen(color);
    pen.setWidthF(2);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(rounded_rect_path(QRectF(rect()).adjusted(1, 1, -1, -1), props));
    painter.restore();
}

// With TabFocus the box is reached by Tab, while a mouse click does not take the focus.
void make_keyboard_button(VBoxWidget& box) { box.setFocusPolicy(Qt::TabFocus); }

// The policy is stored once, on the first disabling; a second call would otherwise save NoFocus
// over the real one. Setting an invalid QVariant removes the property, so the next disabling
// stores afresh.
void hold_focus(QWidget& control, bool disabled) {
    static const char* const KEPT = "lumoraFocusPolicy";
    const QVariant kept = control.property(KEPT);
    if (disabled && !kept.isValid()) {
        control.setProperty(KEPT, int(control.focusPolicy()));
        control.setFocusPolicy(Qt::NoFocus);
    } else if (!disabled && kept.isValid()) {
        control.setFocusPolicy(Qt::FocusPolicy(kept.toInt()));
        control.setProperty(KEPT, QVariant());
    }
}

bool VBoxWidget::keyboard_moving = false;
bool VBoxWidget::pressed_from_keyboard = false;

// The flag must be up before setFocus, because focusInEvent reads it to decide about the ring.
void focus_from_keyboard(QWidget& widget, Qt::FocusReason reason) {
    VBoxWidget::keyboard_moving = true;
    widget.setFocus(reason);
    VBoxWidget::keyboard_moving = false;
}

void VBoxWidget::paint_box(QPainter& painter) const {
    painter.setRenderHint(QPainter::Antialiasing);
    if (opacity < 1) painter.setOpacity(clamp_opacity(opacity));
    double b = props.border_thickness;
    // The pen is centred on the outline, so the shape moves in by half the border: with a border
    // of 4 it is inset by 2 and the stroke covers pixels 0 to 4.
    QRectF shape = QRectF(rect()).adjusted(b / 2, b / 2, -b / 2, -b / 2);
    QPainterPath path = rounded_rect_path(shape, props);
    fill_node_shape(painter, path, shape, props);
    if (b > 0 && !props.border_fill.empty()) {
        QPen pen;
        pen.setWidthF(b);
        if (props.border_is_gradient)
            pen.setBrush(fill_brush(props.border_fill, true, shape));
        else
            pen.setColor(parse_color(props.border_fill));
        painter.strokePath(path, pen);
    }
}

// No painter is opened when there is no ring, fill or visible border. The ring is drawn after the
// box so that it lies on top.
void VBoxWidget::paintEvent(QPaintEvent*) {
    const bool ring = shows_focus();
    if (!ring && props.fill.empty() && !props.fill_is_gradient &&
        (props.border_thickness <= 0 || props.border_fill.empty()))
        return;
    QPainter painter(this);
    paint_box(painter);
    if (ring) paint_focus_ring(painter);
}

void VBoxWidget::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (on_resize) run_guarded("box resize", on_resize);
}

}  // namespace Lumora
