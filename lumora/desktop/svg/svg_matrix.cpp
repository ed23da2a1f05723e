// Affine products and SVG transform lists.
#include "lumora/desktop/svg/svg_matrix.h"

#include <QRegularExpression>
#include <QString>
#include <cmath>
#include <vector>

#include "lumora/desktop/svg/svg_regex.h"
#include "lumora/desktop/svg/svg_values.h"

namespace Lumora {

// Holds SVG transforms as six-number matrices, folds a transform list from text into one of them,
// and writes a matrix back as text. The parser starts from the identity and multiplies each
// function on the right, so the last function of a list acts on a point first. The operand order
// of multiply_affine therefore matters: swapping its arguments would reverse the list.
AffineMatrix identity_matrix() { return AffineMatrix{}; }

// The translation of r goes through the linear part of l before l's own is added: scale(2) times
// translate(10,0) gives e = 2*10 + 0*0 + 0 = 20.
AffineMatrix multiply_affine(const AffineMatrix& l, const AffineMatrix& r) {
    return AffineMatrix{l.a * r.a + l.c * r.b,       l.b * r.a + l.d * r.b,       l.a * r.c + l.c * r.d,
                        l.b * r.c + l.d * r.d,       l.a * r.e + l.c * r.f + l.e, l.b * r.e + l.d * r.f + l.f};
}

AffineMatrix rotation_matrix(double degrees, double cx, double cy) {
    const double radians = degrees * 3.141592653589793 / 180.0;
    const double c = std::cos(radians), s = std::sin(radians);
    // The translation is chosen so that (cx, cy) maps to itself: 90 degrees about (10,0) gives e =
    // 10 and f = -10, which brings (10,0) back to (10,0).
    return AffineMatrix{c, s, -s, c, cx - c * cx + s * cy, cy - s * cx - c * cy};
}

AffineMatrix parse_svg_transform_list(std::string_view text) {
    static const QRegularExpression function(QStringLiteral("(matrix|translate|scale|rotate)\\s*\\(([^)]*)\\)"));
    AffineMatrix result = identity_matrix();
    // Every match ends at a ")": cutting the text after the last one keeps a run of unclosed functions from
    // being scanned to the end once per function.
    const std::size_t last = text.rfind(')');
    if (last == std::string_view::npos) return result;
    const QString subject = QString::fromUtf8(text.data(), static_cast<qsizetype>(last + 1));
    for (auto it = match_all(function, subject); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        const QString name = match.captured(1);
        const std::vector<double> m = parse_number_list(match.captured(2).toStdString());
        // Starts as the identity, so a function with too few numbers leaves the product unchanged.
        AffineMatrix step;
        if (name == QLatin1String("matrix")) {
            if (m.size() >= 6) step = AffineMatrix{m[0], m[1], m[2], m[3], m[4], m[5]};
        } else if (name == QLatin1String("translate")) {
            if (!m.empty()) step = AffineMatrix{1, 0, 0, 1, m[0], m.size() > 1 ? m[1] : 0};
        } else if (name == QLatin1String("scale")) {
            if (!m.empty()) step = AffineMatrix{m[0], 0, 0, m.size() > 1 ? m[1] : m[0], 0, 0};
        } else if (!m.empty()) {
            step = m.size() >= 3 ? rotation_matrix(m[0], m[1], m[2]) : rotation_matrix(m[0], 0, 0);
        }
        result = multiply_affine(result, step);
    }
    return result;
}

std::string format_matrix(const AffineMatrix& m) {
    std::string out = "matrix(";
    for (double v : {m.a, m.b, m.c, m.d, m.e, m.f}) {
        // 7 is the length of "matrix(", so the first number gets no comma.
        if (out.size() > 7) out += ',';
        out += format_svg_number(v);
    }
    out += ')';
    return out;
}

}  // namespace Lumora
