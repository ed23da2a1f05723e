// A QR code of a node's "Data": modules at error-correction level MEDIUM drawn as rounded squares that
// merge where they touch, inside the node's padding, over its fill.
#pragma once

#include <QPainterPath>
#include <QWidget>
#include <cstdint>
#include <string>
#include <vector>

#include "lumora/core/render_node.h"

namespace Lumora {

struct QrMatrix {
    int size = 0;                        // modules per side; 0 when there is nothing to draw
    std::vector<std::uint8_t> modules;  // row by row, 1 for dark
};

// Empty text, or a text the encoder refuses (too long for version 40), gives size 0.
QrMatrix qr_matrix_for_text(const std::string& text) noexcept;

class QrWidget : public QWidget {
public:
    explicit QrWidget(QWidget* parent = nullptr);
    ~QrWidget() override;

    std::string text;
    int qr_size = 0;
    std::vector<std::uint8_t> modules;
    RenderProps props;
    double opacity = 1.0;

protected:
    void paintEvent(QPaintEvent* event) override;
};

void set_qr_text(QrWidget& widget, const std::string& text);

// The path of every dark module of an n x n matrix with the given cell and origin; corners touching a
// dark neighbour stay square.
QPainterPath qr_modules_path(int n, const std::vector<std::uint8_t>& modules, double x0, double y0, double cell);

}  // namespace Lumora
