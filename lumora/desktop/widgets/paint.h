// The outline and fill that every painted widget shares: rounded rectangles with four radii, and fills
// that are one colour or a vertical two-stop gradient ("<pos>:<colour>,<pos>:<colour>").
#pragma once

#include <QBrush>
#include <QColor>
#include <QGradient>
#include <QPainterPath>
#include <QRectF>
#include <string>

#include "lumora/core/render_node.h"

class QPainter;

namespace Lumora {

// The node's four radii. Radii that do not fit the rectangle are scaled down together, as CSS does, so
// that a pill radius such as 999 draws a pill on any size.
QPainterPath rounded_rect_path(const QRectF& rect, const RenderProps& props);
// The same outline with the radii given; a corner whose radius is not above 0 stays square.
QPainterPath rounded_rect_path_sparse(const QRectF& rect, double tl, double tr, double br, double bl);

// Parts without a colon are skipped; a position that is not a number counts as 0.
QGradientStops gradient_stops(const QString& text);

// Qt's colour parser; layout colours are "#aarrggbb". Invalid when the text does not parse.
QColor parse_color(const std::string& text);

// The brush of a fill over a shape: a top-to-bottom gradient, a solid colour, or none for an empty text.
QBrush fill_brush(const std::string& fill, bool is_gradient, const QRectF& shape);

// Fills the path with the node's fill, as a box does.
void fill_node_shape(QPainter& painter, const QPainterPath& path, const QRectF& shape, const RenderProps& props);

// Painter opacity of a widget: o when below 1, never negative.
double clamp_opacity(double opacity);

// What image, video and QR widgets paint first: antialiasing, their opacity, the node's rounded outline
// as clip, and the node's fill inside it.
void paint_clipped_fill(QPainter& painter, const QRectF& bounds, const RenderProps& props, double opacity);

}  // namespace Lumora
