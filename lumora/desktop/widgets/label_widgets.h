// Text labels that wrap, and the container that keeps one child no wider than a limit.
#pragma once

#include <QLabel>
#include <QPointer>
#include <QString>
#include <string>

#include "lumora/core/render_node.h"

namespace Lumora {

// A label that does not wrap stays on one line: narrower than its text, it shows a readable start of it
// ending in "…" and the whole text as its tooltip. It is never narrower than that start unless a row
// too narrow for every start squeezes it: then it leaves the row, and the widget around it shows the
// whole text as its tooltip.
class WrapLabel : public QLabel {
public:
    using QLabel::QLabel;
    // The fewest characters an elided label shows before its "…".
    static constexpr int readable_start = 3;
    // The width of the text's readable start, or of the whole text when that is narrower.
    int readable_width() const;
    bool squeezed() const { return squeezed_; }
    void set_squeezed(bool on);
    ~WrapLabel() override;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    int heightForWidth(int width) const override;
    // The text as painted at the present width.
    QString shown_text() const;
    // After the text changed: the tooltip shows it whole when it does not fit.
    void update_tooltip();

    QString text_color;
    double opacity = 1.0;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // Shaping a text is the dearest step of a layout pass, and a pass asks every label again: the last
    // answers are kept for as long as the text, font and margins they were worked out for.
    struct Measure {
        QString text;
        QFont font;
        QMargins margins;
        int margin = 0;
        bool wrap = false;
        bool operator==(const Measure&) const = default;
    };
    Measure measure() const;
    bool squeezed_ = false;
    bool lent_tooltip_ = false;
    mutable Measure hint_for_;
    mutable QSize hint_;
    mutable Measure height_for_;
    mutable int height_width_ = -1;
    mutable int height_ = 0;
};

// Text of the node shown as written (never as rich text), "Font.Size" or the default pixel size,
// "Font.Weight" or 400, and "Font.Family".
WrapLabel* make_wrap_label(const RenderNode& node, int default_pixel_size);

// A font family applied the way every widget applies it: "monospace" also asks for a monospace face.
void apply_font_family(QFont& font, const std::string& family);
// Font weights of the layouts are CSS numbers; Qt takes 1 to 1000.
QFont::Weight font_weight_of(double weight);

class MaxWidthContainer : public QWidget {
public:
    MaxWidthContainer(QWidget* child, int max_width, QWidget* parent = nullptr);
    ~MaxWidthContainer() override;

    void relayout();
    // Capped, the container itself is limited to max_width; uncapped it only centres its child.
    void set_capped(bool on);
    void set_max_width(int width);
    // Gives the child up: the container stops watching and placing it.
    QWidget* release_child();

    QPointer<QWidget> child;
    int max_width = 0;
    bool capped = false;

    bool eventFilter(QObject* watched, QEvent* event) override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    int heightForWidth(int width) const override;
    bool hasHeightForWidth() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
};

}  // namespace Lumora
