// The Combo Box node: a frameless QComboBox inside a painted box, with a chevron drawn by the box.
#pragma once

#include <QComboBox>
#include <QString>
#include <functional>
#include <string>

#include "lumora/desktop/widgets/box_widget.h"

namespace Lumora {

class ComboWidget : public VBoxWidget {
public:
    ComboWidget();
    ~ComboWidget() override;

    void layout_combo();
    QRect combo_rect() const;
    int arrow_width() const;
    // Makes the item that carries the value current (none carries it: nothing changes).
    void show_selected(const std::string& value);

    std::function<void(const std::string& value)> on_select;
    QComboBox* combo = nullptr;
    ComboOptions options;
    QString text_color;
    double font_size = 14;
    int padding[4] = {0, 0, 0, 0};  // left, top, right, bottom

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool shows_focus() const override;
};

// Items are rebuilt only when the options changed, so the current item and an open popup survive an
// update that repeats them; the selected value becomes current when an item carries it.
void style_combo_box(ComboWidget& widget, const RenderProps& props, const ComboOptions& options,
                     const std::string& selected);

}  // namespace Lumora
