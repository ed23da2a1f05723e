/*
 * Loads an SVG by name and paints it in the node's colour. Each frame goes from svg_text through
 * current_svg_frame and recolor_svg into the renderer, which paintEvent draws. The constructor
 * does not fill the renderer, so a still icon paints nothing until reload_icon_frame is called,
 * which is also needed after a change of `color`.
 */
#include "lumora/desktop/widgets/icon_widget.h"

#include <QPainter>

#include "lumora/desktop/svg/svg_frame.h"
#include "lumora/desktop/svg/svg_recolor.h"
#include "lumora/desktop/widgets/media_paths.h"
#include "lumora/desktop/widgets/paint.h"

namespace Lumora {

IconWidget::IconWidget(const std::string& icon_name, QWidget* parent) : QWidget(parent), name(icon_name) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    svg_text = load_icon_svg(name);
    load_model();
}

IconWidget::~IconWidget() = default;

// The model is kept even for a still SVG, but then neither clock nor timer starts.
void start_svg_animation(QWidget* owner, const QString& svg, std::unique_ptr<SvgAnimation>& animation,
                         QPointer<QTimer>& frame_timer, QElapsedTimer& clock, std::function<void()> tick) {
    animation = std::make_unique<SvgAnimation>(parse_svg_animation(svg.toStdString()));
    if (!animation->is_animated()) return;
    clock.start();
    frame_timer = new QTimer(owner);
    frame_timer->setInterval(16);
    QObject::connect(frame_timer, &QTimer::timeout, owner, std::move(tick));
    frame_timer->start();
}

void stop_svg_animation(std::unique_ptr<SvgAnimation>& animation, QPointer<QTimer>& frame_timer) {
    if (frame_timer) {
        frame_timer->stop();
        // Deferred deletion keeps the timer valid should this be reached from its own tick.
        frame_timer->deleteLater();
        frame_timer = nullptr;
    }
    animation.reset();
}

// The frame follows elapsed time, not a count of ticks, so late ticks skip ahead and do not slow
// the animation.
QString current_svg_frame(const QString& svg, const SvgAnimation* animation, const QElapsedTimer& clock) {
    if (svg.isEmpty() || !animation || !animation->is_animated()) return svg;
    return QString::fromStdString(render_svg_frame(*animation, double(clock.elapsed())));
}

SvgPaint svg_paint(const std::string& color) {
    QColor parsed = QColor::fromString(QString::fromStdString(color));
    // "#80ff0000" becomes "#ff0000" with an alpha of 128 / 255, about 0.5.
    if (color.empty() || !parsed.isValid()) return SvgPaint{color, 1};
    return SvgPaint{parsed.name(QColor::HexRgb).toStdString(), parsed.alphaF()};
}

void IconWidget::load_model() {
    if (svg_text.isEmpty()) return;
    start_svg_animation(this, svg_text, animation, frame_timer, clock, [this] { reload_icon_frame(*this); });
}

void IconWidget::set_icon(const std::string& new_name) {
    if (new_name == name) return;
    name = new_name;
    svg_text = load_icon_svg(name);
    // The old timer must stop before load_model stores a new one in frame_timer, or it would go on
    // ticking.
    stop_svg_animation(animation, frame_timer);
    load_model();
    reload_icon_frame(*this);
}

// The fit matters only in paintEvent, so a repaint is enough.
void IconWidget::set_fit(const std::string& keyword) {
    if (keyword == fit) return;
    fit = keyword;
    update();
}

void reload_icon_frame(IconWidget& icon) {
    QString text = current_svg_frame(icon.svg_text, icon.animation.get(), icon.clock);
    SvgPaint paint = svg_paint(icon.color);
    icon.color_alpha = paint.alpha;
    icon.renderer.load(text.isEmpty() ? QByteArray() : recolor_svg(text, paint.color));
    icon.update();
}

// A 24 x 12 SVG in a 48 x 48 rectangle becomes 48 x 24 at y = 12 with "Contain", and 96 x 48 at x
// = -24 when it covers.
QRectF fit_svg_rect(const QRectF& bounds, const QSizeF& default_size, const std::string& fit) {
    if (fit.empty() || default_size.isEmpty()) return bounds;
    Qt::AspectRatioMode mode =
        fit == "Contain" || fit == "Aspect" ? Qt::KeepAspectRatio : Qt::KeepAspectRatioByExpanding;
    QSizeF size = default_size.scaled(bounds.size(), mode);
    QRectF target(QPointF(0, 0), size);
    target.moveCenter(bounds.center());
    return target;
}

void IconWidget::paintEvent(QPaintEvent*) {
    if (!renderer.isValid()) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (opacity != 1 || color_alpha != 1) painter.setOpacity(clamp_opacity(opacity) * color_alpha);
    QRectF bounds(rect());
    QRectF target = fit_svg_rect(bounds, renderer.defaultSize(), fit);
    // The clip is set before the rotation so that it stays aligned with the widget.
    if (!bounds.contains(target)) painter.setClipRect(bounds);
    if (rotation != 0) {
        painter.translate(bounds.center());
        painter.rotate(rotation);
        painter.translate(-bounds.center());
    }
    renderer.render(&painter, target);
}

}  // namespace Lumora
