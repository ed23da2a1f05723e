/*
 * Builds the outlines and brushes that widgets paint with. Both public path functions end in the
 * same outline routine: the node's path first raises negative radii to 0 and scales them to fit,
 * while the sparse path hands its radii on as given. paint_clipped_fill ties the parts together:
 * it prepares the painter, sets the rounded outline as clip and fills that same path. The painter
 * keeps this state, so what the caller draws next is clipped and faded too.
 */
#include "lumora/desktop/widgets/paint.h"

#include <QLinearGradient>
#include <QPainter>
#include <QStringList>
#include <algorithm>

namespace Lumora {

namespace {

// CSS's rule for corner radii that overlap: one factor for all four, from the tightest side.
double radius_factor(const QRectF& rect, double tl, double tr, double br, double bl) {
    double factor = 1;
    auto limit = [&](double length, double sum) {
        // Comparing with sum * factor lets a side lower the factor only when it is tighter than
        // the sides before it. A 100 x 40 rectangle with four radii of 999 gets 100 / 1998 from
        // its width, then 40 / 1998 from its height, so each radius ends as 20, half the height.
        if (sum > 0 && length >= 0 && length < sum * factor) factor = length / sum;
    };
    limit(rect.width(), tl + tr);
    limit(rect.width(), bl + br);
    limit(rect.height(), tl + bl);
    limit(rect.height(), tr + br);
    return factor;
}

QPainterPath outline(const QRectF& r, double tl, double tr, double br, double bl, bool sparse) {
    QPainterPath path;
    auto arc = [&](double radius, const QRectF& square, double start) {
        // arcTo takes the square around the whole circle, hence sides of twice the radius. Qt
        // counts positive angles counter-clockwise, so -90 turns clockwise, the way the outline
        // runs.
        if (!sparse || radius > 0) path.arcTo(square, start, -90);
    };
    path.moveTo(r.left() + tl, r.top());
    path.lineTo(r.right() - tr, r.top());
    arc(tr, QRectF(r.right() - 2 * tr, r.top(), 2 * tr, 2 * tr), 90);
    path.lineTo(r.right(), r.bottom() - br);
    arc(br, QRectF(r.right() - 2 * br, r.bottom() - 2 * br, 2 * br, 2 * br), 0);
    path.lineTo(r.left() + bl, r.bottom());
    arc(bl, QRectF(r.left(), r.bottom() - 2 * bl, 2 * bl, 2 * bl), 270);
    path.lineTo(r.left(), r.top() + tl);
    arc(tl, QRectF(r.left(), r.top(), 2 * tl, 2 * tl), 180);
    path.closeSubpath();
    return path;
}

}  // namespace

QPainterPath rounded_rect_path(const QRectF& rect, const RenderProps& props) {
    double tl = std::max(0.0, props.radius_top_left), tr = std::max(0.0, props.radius_top_right);
    double br = std::max(0.0, props.radius_bottom_right), bl = std::max(0.0, props.radius_bottom_left);
    double factor = radius_factor(rect, tl, tr, br, bl);
    return outline(rect, tl * factor, tr * factor, br * factor, bl * factor, false);
}

QPainterPath rounded_rect_path_sparse(const QRectF& rect, double tl, double tr, double br, double bl) {
    return outline(rect, tl, tr, br, bl, true);
}

QGradientStops gradient_stops(const QString& text) {
    QGradientStops stops;
    for (const QString& part : text.split(',', Qt::SkipEmptyParts)) {
        qsizetype colon = part.indexOf(':');
        if (colon < 0) continue;
        bool ok = false;
        double position = part.left(colon).trimmed().toDouble(&ok);
        if (!ok) position = 0;
        // Both halves are trimmed, so a space after the comma in "0:#ff102030, 1:#ff405060" does
        // no harm.
        stops.append({position, QColor::fromString(part.mid(colon + 1).trimmed())});
    }
    return stops;
}

QColor parse_color(const std::string& text) { return QColor::fromString(QString::fromStdString(text)); }

QBrush fill_brush(const std::string& fill, bool is_gradient, const QRectF& shape) {
    if (is_gradient) {
        // Start and end share their x, so the colour changes with y alone. The shape must be in
        // the painter's coordinates.
        QLinearGradient gradient(shape.topLeft(), shape.bottomLeft());
        gradient.setStops(gradient_stops(QString::fromStdString(fill)));
        return QBrush(gradient);
    }
    if (fill.empty()) return QBrush();
    return QBrush(parse_color(fill));
}

void fill_node_shape(QPainter& painter, const QPainterPath& path, const QRectF& shape, const RenderProps& props) {
    if (!props.fill_is_gradient && props.fill.empty()) return;
    painter.fillPath(path, fill_brush(props.fill, props.fill_is_gradient, shape));
}

double clamp_opacity(double opacity) { return opacity < 0 ? 0 : opacity; }

void paint_clipped_fill(QPainter& painter, const QRectF& bounds, const RenderProps& props, double opacity) {
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // At 1 or above the painter keeps the opacity it has; -0.5 is set as 0.
    if (opacity < 1) painter.setOpacity(clamp_opacity(opacity));
    QPainterPath shape = rounded_rect_path(bounds, props);
    painter.setClipPath(shape);
    fill_node_shape(painter, shape, bounds, props);
}

}  // namespace Lumora
