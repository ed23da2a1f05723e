#pragma once

#include "geomkit/vector.h"

#include <memory>
#include <string>
#include <vector>

namespace geomkit {

/// How a shape's outline is drawn.
enum class Stroke : unsigned char {
    None,       ///< No outline.
    Solid = 1,  ///< A continuous line.
    Dashed,     ///< Short dashes.
};

/// Base of every shape: something with an area and a name.
class Shape {
public:
    virtual ~Shape() = default;

    /// Area enclosed by the shape.
    virtual double area() const = 0;
    /// Human-readable name, e.g. "circle".
    virtual std::string name() const = 0;

    /// Moves the shape by an offset.
    void translate(const Vec2& offset);
    /// Moves the shape by separate offsets.
    void translate(double dx, double dy);

    /// The outline style.
    Stroke stroke{Stroke::Solid};

protected:
    /// Position of the shape's anchor point.
    Vec2 origin_;
};

/// A circle around its origin.
class Circle : public Shape {
public:
    /// Creates a circle of the given radius.
    explicit Circle(double radius);

    double area() const override;
    std::string name() const override;

    /// The radius.
    double radius() const { return radius_; }

private:
    double radius_;
};

/// An axis-aligned rectangle.
class Rect : public Shape {
public:
    /// Corner selection for `corner()`.
    enum Corner { TopLeft, TopRight, BottomLeft, BottomRight };

    Rect(double width, double height);

    double area() const override;
    std::string name() const override;

    /// Position of one corner.
    Vec2 corner(Corner which) const;

private:
    double width_;
    double height_;
};

/// An ordered collection of owned shapes.
///
/// Shapes are kept in insertion order.
class Scene {
public:
    /// Owning pointer to a shape.
    using ShapePtr = std::unique_ptr<Shape>;

    /// Settings that apply to a whole scene.
    struct Settings {
        /// Background colour as 0xRRGGBB.
        unsigned background = 0xffffff;
        /// Whether shapes are drawn with antialiasing.
        bool antialias = true;
    };

    /// Adds a shape and returns it.
    Shape& add(ShapePtr shape);
    /// Number of shapes.
    std::size_t size() const { return shapes_.size(); }
    /// Sum of all areas.
    double total_area() const;

    /// The scene's settings.
    Settings settings{};

private:
    std::vector<ShapePtr> shapes_;
};

/// Largest value of a range, or `fallback` when it is empty.
template <typename Range, typename T = double>
T max_of(const Range& range, T fallback = T{});

}  // namespace geomkit
