/*
 * Shows one picture, held either as a pixmap or as an SVG in `renderer`, which wins when both
 * could be drawn. set_source clears the old picture and then fills one of the two from the cache,
 * a download or a file. SVG text is kept in `svg_text`, because reload_image_frame builds the
 * renderer's content from it again for each animation frame and each colour change. paintEvent
 * places the result with fitted_rect.
 */
#include <QFile>
#include <QPainter>

#include "lumora/desktop/svg/svg_recolor.h"
#include "lumora/desktop/widgets/icon_widget.h"
#include "lumora/desktop/widgets/image_downloads.h"
#include "lumora/desktop/widgets/media_paths.h"
#include "lumora/desktop/widgets/media_widget.h"
#include "lumora/desktop/widgets/paint.h"

namespace Lumora {

int MediaWidget::heightForWidth(int width) const {
    // Rounded to the nearest pixel: a ratio of 1.5 at width 100 gives 66.67, so 67.
    if (aspect_ratio > 0) return int(width / aspect_ratio + 0.5);
    return QWidget::heightForWidth(width);
}

bool MediaWidget::hasHeightForWidth() const { return aspect_ratio > 0; }

// A 200x100 source in a 100x100 widget becomes 100x50 at y 25 with "Contain"; with a covering fit
// it stays 200x100 at x -50, and the sides fall outside the widget.
QRectF fitted_rect(const MediaWidget& widget, const std::string& fit, const QSizeF& size) {
    Qt::AspectRatioMode mode =
        fit == "Contain" || fit == "Aspect" ? Qt::KeepAspectRatio : Qt::KeepAspectRatioByExpanding;
    QRectF bounds(widget.rect());
    QRectF target(QPointF(0, 0), size.scaled(bounds.size(), mode));
    target.moveCenter(bounds.center());
    return target;
}

ImageWidget::ImageWidget(const RenderProps& node_props, QWidget* parent) : MediaWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    apply_node(node_props);
    set_source(node_props.media_source);
}

ImageWidget::~ImageWidget() = default;

void ImageWidget::apply_node(const RenderProps& node_props) {
    std::string old_color = props.text_color;
    props = node_props;
    // The colour is written into the SVG itself, so a new one needs a reload; the other properties
    // are read when painting.
    if (renderer.isValid() && old_color != props.text_color) reload_image_frame(*this);
    update();
}

void ImageWidget::set_source(const std::string& reference) {
    bool showing = !pixmap.isNull() || loading || renderer.isValid();
    // The same reference is taken again when nothing is showing or loading, so a picture that
    // failed before gets another try.
    if (reference == source && showing) return;
    source = reference;
    loading = false;
    pixmap = QPixmap();
    stop_svg_animation(animation, frame_timer);
    svg_text.clear();
    // Empty data leaves the renderer invalid, which lets paintEvent and natural_size turn to the
    // pixmap.
    renderer.load(QByteArray());
    if (reference.empty()) {
        update();
        return;
    }
    if (is_http_url(reference)) {
        QString url = QString::fromStdString(reference);
        QPixmap cached = cached_image(url);
        if (!cached.isNull()) {
            pixmap = cached;
            update();
            return;
        }
        loading = true;
        fetch_image(url, this, [this, reference](const QPixmap& picture) {
            // The source may have changed while the download ran; a late picture for the old one
            // must not replace the new.
            if (source != reference) return;
            loading = false;
            if (!picture.isNull()) {
                pixmap = picture;
                update();
            }
        });
        return;
    }
    QString path = resolve_media_path(reference);
    if (!path.isEmpty()) {
        if (path.endsWith(".svg", Qt::CaseInsensitive))
            load_svg_file(path);
        else
            pixmap.load(path);
    }
    update();
}

void ImageWidget::load_svg_file(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return;
    svg_text = QString::fromUtf8(file.readAll());
    start_svg_animation(this, svg_text, animation, frame_timer, clock, [this] {
        reload_image_frame(*this);
        update();
    });
    // Loads the first frame at once, which is also the only load for an SVG without animation
    // until its colour changes.
    reload_image_frame(*this);
}

void reload_image_frame(ImageWidget& image) {
    if (image.svg_text.isEmpty()) return;
    QString text = current_svg_frame(image.svg_text, image.animation.get(), image.clock);
    SvgPaint paint = svg_paint(image.props.text_color);
    // The renderer gets the colour without its alpha, which paintEvent applies to the drawing as a
    // whole.
    image.color_alpha = paint.alpha;
    image.renderer.load(recolor_svg(text, paint.color));
}

QSize ImageWidget::natural_size() const { return renderer.isValid() ? renderer.defaultSize() : pixmap.size(); }

void ImageWidget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paint_clipped_fill(painter, QRectF(rect()), props, opacity);
    if (renderer.isValid() && !renderer.defaultSize().isEmpty()) {
        // Multiplied into the painter's present opacity rather than replacing it: 0.5 and an alpha
        // of 0.5 draw at 0.25.
        painter.setOpacity(painter.opacity() * color_alpha);
        renderer.render(&painter, fitted_rect(*this, props.fit, renderer.defaultSize()));
    }
    else if (!pixmap.isNull())
        painter.drawPixmap(fitted_rect(*this, props.fit, pixmap.size()), pixmap, QRectF(pixmap.rect()));
}

}  // namespace Lumora
