// 2-D affine transforms of SVG: the matrix type, its products, and SVG transform lists read and written.
#pragma once

#include <string>
#include <string_view>

namespace Lumora {

// SVG's matrix(a,b,c,d,e,f): x' = a*x + c*y + e, y' = b*x + d*y + f.
struct AffineMatrix {
    double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;
    bool operator==(const AffineMatrix&) const = default;
};

AffineMatrix identity_matrix();
// left x right: applies right first, then left.
AffineMatrix multiply_affine(const AffineMatrix& left, const AffineMatrix& right);
// Rotation by degrees about (cx, cy): translate(cx, cy) x rotate x translate(-cx, -cy).
AffineMatrix rotation_matrix(double degrees, double cx, double cy);

// The product of the matrix, translate, scale and rotate functions of an SVG transform attribute, left to
// right; other functions and stray text are passed over, units are dropped.
AffineMatrix parse_svg_transform_list(std::string_view text);

// "matrix(a,b,c,d,e,f)" with each number as format_svg_number writes it.
std::string format_matrix(const AffineMatrix& m);

}  // namespace Lumora
