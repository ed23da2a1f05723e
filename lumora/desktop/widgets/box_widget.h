// The window's root container and the painted box of every container-like node (Box, Button, Check Box,
// Link, Host, Scanner), which can also click, drag the window and resize it from its edges.
#pragma once

#include <QWidget>
#include <functional>

#include "lumora/core/render_node.h"

class QLayout;

namespace Lumora {

class RootContainer : public QWidget {
public:
    using QWidget::QWidget;
    ~RootContainer() override;

    std::function<void(int width)> on_resize;
    std::function<void(bool maximized)> on_maximized;
    // Runs first in the destructor, while every child still exists.
    std::function<void()> on_destroy;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
};

class VBoxWidget : public QWidget {
public:
    explicit VBoxWidget(QWidget* parent = nullptr);
    ~VBoxWidget() override;

    void apply_props(const RenderProps& new_props);

    std::function<void()> on_click;
    std::function<void()> on_resize;
    // The pointer entered (true) or left (false) a clickable box.
    std::function<void(bool inside)> on_hover;
    RenderProps props;
    bool movable = false;
    bool resizable = false;
    double opacity = 1.0;
    bool keyboard_focus = false;        // the focus came from the keyboard, not a click or Qt's own move
    static bool keyboard_moving;        // set while focus_from_keyboard moves the focus
    static bool pressed_from_keyboard;  // set while Space or Enter presses a box

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

    void paint_box(QPainter& painter) const;
    // Whether the box or the control inside it holds the keyboard focus.
    virtual bool shows_focus() const;
    // The ring of the focused control: two pixels of the text colour (the node's when empty) just inside
    // its outline.
    void paint_focus_ring(QPainter& painter, const std::string& color_text = {}) const;
};

// Makes a clickable box reachable with Tab; Space and Enter press it (unless its node is shown disabled:
// then neither they nor the mouse press it).
void make_keyboard_button(VBoxWidget& box);
// The focus policy of a field or list shown disabled: none, the earlier one kept until it is enabled again.
void hold_focus(QWidget& control, bool disabled);
// Gives the widget the focus as a Tab key does, with the focus ring.
void focus_from_keyboard(QWidget& widget, Qt::FocusReason reason);

// Per side: border thickness truncated plus that side's padding truncated.
void apply_box_margins(QLayout* layout, const RenderProps& props);

// The window edges within 8 pixels of a point of a widget of that size: left or right, top or bottom.
Qt::Edges window_edges_at(QPoint point, QSize size);

}  // namespace Lumora
