// The Editor node: a single-line field with a floating placeholder label and an optional leading icon,
// or, once "Multiline" is set, a plain-text edit.
#pragma once

#include <QLabel>
#include <QLineEdit>
#include <QPoint>
#include <QString>
#include <QTextEdit>
#include <QVariantAnimation>
#include <functional>
#include <string>

#include "lumora/desktop/widgets/box_widget.h"
#include "lumora/desktop/widgets/icon_widget.h"

namespace Lumora {

class EditorWidget : public VBoxWidget {
public:
    EditorWidget();
    ~EditorWidget() override;

    void ensure_text_edit();
    void layout_children();
    void update_label_state(bool immediate);
    void set_label_progress(double progress);
    QFont label_font(double pixel_size) const;
    // The font of the text at font_size, upright.
    QFont text_font() const;

    std::function<void(const std::string& text)> on_input;
    std::function<void()> on_focus;  // the editor took the keyboard focus
    QLineEdit* line_edit = nullptr;
    QTextEdit* text_edit = nullptr;
    bool multiline = false;
    QLabel* label = nullptr;
    QVariantAnimation* label_animation = nullptr;
    QString value;
    QString applied_value;
    bool suppress_input = false;
    bool typed = false;  // the user has edited the line since its value was last written
    std::string font_family;
    double font_size = 14;
    double label_size = 10;
    int padding[4] = {0, 0, 0, 0};  // left, top, right, bottom
    QPoint label_rest_pos;
    QPoint label_float_pos;
    double label_progress = 0;
    bool label_floated = false;
    IconWidget* icon = nullptr;
    int icon_size = 0;
    int icon_inset = 0;

    bool eventFilter(QObject* watched, QEvent* event) override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool shows_focus() const override;

private:
    void report_input(const QString& text);
};

// On creation (`creating`) the value is written when it is not empty; on an update only when it differs
// from the value written last, so that the user's typing is never overwritten by its own echo.
void style_text_editor(EditorWidget& editor, const RenderProps& props, const std::string& placeholder,
                       const std::string& value, bool creating);

}  // namespace Lumora
