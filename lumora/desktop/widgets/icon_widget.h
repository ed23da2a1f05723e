// An SVG icon found by name in the icon folders, recoloured to its node's colour and, when the SVG is
// animated, re-rendered every 16 ms from its animation model.
#pragma once

#include <QElapsedTimer>
#include <QPointer>
#include <QString>
#include <QSvgRenderer>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>
#include <string>

#include "lumora/desktop/svg/svg_animation.h"

namespace Lumora {

class IconWidget : public QWidget {
public:
    IconWidget(const std::string& name, QWidget* parent = nullptr);
    ~IconWidget() override;

    void set_icon(const std::string& new_name);
    void set_fit(const std::string& keyword);

    std::string name;
    std::string color;  // set by the user before reload_icon_frame
    std::string fit;
    double rotation = 0;
    double opacity = 1.0;
    QString svg_text;
    std::unique_ptr<SvgAnimation> animation;
    QPointer<QTimer> frame_timer;
    QElapsedTimer clock;
    QSvgRenderer renderer;
    double color_alpha = 1;  // of `color`, painted as opacity

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void load_model();
};

// Renders the current frame, recoloured, into the renderer and repaints.
void reload_icon_frame(IconWidget& icon);

// The animation model of an SVG text; when it is animated, starts the clock and a 16 ms timer owned by
// `owner` that calls `tick`. Shared by icons and SVG images.
void start_svg_animation(QWidget* owner, const QString& svg, std::unique_ptr<SvgAnimation>& animation,
                         QPointer<QTimer>& frame_timer, QElapsedTimer& clock, std::function<void()> tick);
// Stops and forgets the timer and the model.
void stop_svg_animation(std::unique_ptr<SvgAnimation>& animation, QPointer<QTimer>& frame_timer);
// The text to render now: the frame at the clock's time when animated, else the text itself.
QString current_svg_frame(const QString& svg, const SvgAnimation* animation, const QElapsedTimer& clock);

// A colour as Qt's SVG renderer reads it: the layouts' "#aarrggbb" becomes "#rrggbb" with the alpha
// apart, to be painted as opacity. A text that is no colour is passed on as it is.
struct SvgPaint {
    std::string color;
    double alpha = 1;
};
SvgPaint svg_paint(const std::string& color);

// Where an SVG of the default size lands in a widget rectangle under a Fit keyword: empty keyword, the
// whole rectangle; "Contain" and "Aspect" keep the aspect ratio, anything else covers; centred.
QRectF fit_svg_rect(const QRectF& bounds, const QSizeF& default_size, const std::string& fit);

}  // namespace Lumora
