/*
 * Turns a text into a QR matrix and paints it. set_qr_text encodes the text, stores the modules in
 * the widget and asks for a repaint; paintEvent only reads them, joins the dark modules into one
 * path and fills it in one colour. The matrix is stored row by row, so encoding and drawing must
 * both index it as y * n + x.
 */
#include "lumora/desktop/widgets/qr_widget.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <qrcodegen.hpp>

#include "lumora/desktop/widgets/paint.h"

namespace Lumora {

QrMatrix qr_matrix_for_text(const std::string& text) noexcept {
    QrMatrix matrix;
    if (text.empty()) return matrix;
    try {
        qrcodegen::QrCode code = qrcodegen::QrCode::encodeText(text.c_str(), qrcodegen::QrCode::Ecc::MEDIUM);
        int n = code.getSize();
        std::vector<std::uint8_t> modules(std::size_t(n) * n, 0);
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) modules[std::size_t(y) * n + x] = code.getModule(x, y) ? 1 : 0;
        matrix.size = n;
        matrix.modules = std::move(modules);
    } catch (...) {
        // Too long for version 40, or out of memory: nothing to draw.
        matrix = QrMatrix{};
    }
    return matrix;
}

// Mouse events go to the widget underneath, so a code inside a clickable parent does not block the
// click.
QrWidget::QrWidget(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_TransparentForMouseEvents); }

QrWidget::~QrWidget() = default;

void set_qr_text(QrWidget& widget, const std::string& text) {
    // The same text is skipped only if it has a matrix or is empty; a text that failed to encode
    // is tried again.
    if (text == widget.text && (widget.qr_size > 0 || text.empty())) return;
    widget.text = text;
    QrMatrix matrix = qr_matrix_for_text(text);
    widget.qr_size = matrix.size;
    widget.modules = std::move(matrix.modules);
    widget.update();
}

QPainterPath qr_modules_path(int n, const std::vector<std::uint8_t>& modules, double x0, double y0, double cell) {
    auto dark = [&](int x, int y) {
        // Positions outside the matrix count as light, so modules at the edge need no special
        // case.
        return x >= 0 && y >= 0 && x < n && y < n && std::size_t(y) * n + x < modules.size() &&
               modules[std::size_t(y) * n + x] != 0;
    };
    double r = 0.35 * cell;
    QPainterPath path;
    // Under the winding rule, overlaps of neighbouring modules stay filled; the default odd-even
    // rule would leave them empty.
    path.setFillRule(Qt::WindingFill);
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            if (!dark(x, y)) continue;
            bool up = dark(x, y - 1), down = dark(x, y + 1), left = dark(x - 1, y), right = dark(x + 1, y);
            // A corner is rounded only when both sides that meet there are free. A module with
            // just a right neighbour has round left corners and square right ones.
            double tl = up || left ? 0 : r, tr = up || right ? 0 : r;
            double br = down || right ? 0 : r, bl = down || left ? 0 : r;
            path.addPath(rounded_rect_path_sparse(QRectF(x0 + x * cell, y0 + y * cell, cell, cell), tl, tr, br, bl));
        }
    }
    return path;
}

void QrWidget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paint_clipped_fill(painter, QRectF(rect()), props, opacity);
    if (qr_size <= 0) return;
    double content_w = width() - props.padding_left - props.padding_right;
    double content_h = height() - props.padding_top - props.padding_bottom;
    double side = std::min(content_w, content_h);
    if (side <= 0) return;
    QColor color = parse_color(props.text_color);
    if (!color.isValid()) color = Qt::black;
    double cell = side / qr_size;
    // The square is centred in the content area: 120 x 100 gives a side of 100 and 10 extra on the
    // left.
    double x0 = props.padding_left + (content_w - side) / 2;
    double y0 = props.padding_top + (content_h - side) / 2;
    QPainterPath path = qr_modules_path(qr_size, modules, x0, y0, cell);
    painter.fillPath(path, color);
}

}  // namespace Lumora
