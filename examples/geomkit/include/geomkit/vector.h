#pragma once

#include <cmath>
#include <string>

namespace geomkit {

/// A two-dimensional vector with double precision.
///
/// Vectors are plain values: copy them freely.
struct Vec2 {
    /// Horizontal component.
    double x = 0.0;
    /// Vertical component.
    double y = 0.0;

    /// Creates the zero vector.
    Vec2() = default;
    /// Creates a vector from its components.
    Vec2(double x, double y) : x(x), y(y) {}

    /// Length of the vector.
    double length() const { return std::sqrt(x * x + y * y); }
    /// The same direction with length one; the zero vector stays zero.
    Vec2 normalized() const;
    /// Adds another vector component by component.
    Vec2& operator+=(const Vec2& other);
};

/// Dot product of two vectors.
double dot(const Vec2& a, const Vec2& b);

/// Distance between two points.
double distance(const Vec2& a, const Vec2& b);

/// Text form such as `(1, 2)`.
std::string to_string(const Vec2& v);

}  // namespace geomkit
