#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

#include "geomkit/shape.h"
#include "geomkit/vector.h"

namespace geomkit {

/// Whether values of `T` can be written as text with characters of `Char`.
template <typename T, typename Char = char, typename Enable = void>
struct is_writable : std::false_type {};

/// Numbers and enumerations are written as their value.
template <typename T, typename Char>
struct is_writable<T, Char, std::enable_if_t<std::is_arithmetic<T>::value || std::is_enum<T>::value>> : std::true_type {
};

/// Whether `T` reads as a string view of `Char`, and is then written as it is.
template <typename T, typename Char = char, bool = std::is_convertible<T, std::basic_string_view<Char>>::value>
struct is_string_like : std::false_type {};

/// Types that convert to a string view.
template <typename T, typename Char>
struct is_string_like<T, Char, true> : std::true_type {};

/// How a writer spells numbers.
enum class number_style : unsigned {
    /// As few digits as read back as the same value.
    shortest_round_trip_representation = 0,
    /// With as many digits after the point as the precision asks for, trailing zeros kept.
    fixed_precision_with_trailing_zeros_kept = 1u << 4,
};

/// Writes shapes, vectors and numbers as text into a string of `Char`.
///
/// A writer keeps what it wrote until `str()` takes it.
template <typename Char = char, typename Traits = std::char_traits<Char>, typename Allocator = std::allocator<Char>>
class basic_text_writer {
public:
    /// Appends a vector as "(x, y)".
    basic_text_writer& write(const Vec2& v);
    /// Appends a shape's name and area, as in `circle(radius=2.5,area=19.634954084936208)`.
    basic_text_writer& write(const Shape& shape);
    /// The text written so far.
    std::basic_string<Char, Traits, Allocator> str() const;

private:
    std::basic_string<Char, Traits, Allocator> text_;
};

/// The writer of narrow text.
using text_writer = basic_text_writer<char>;

/// How a value of `T` is written; specialise it for a type of your own.
template <typename T, typename Char = char, typename Enable = void>
struct formatter;

/// Strings are written as they are.
template <typename Char, typename Traits, typename Allocator>
struct formatter<std::basic_string<Char, Traits, Allocator>, Char,
                 std::enable_if_t<is_string_like<std::basic_string<Char, Traits, Allocator>, Char>::value>> {
    /// Appends the string, character by character: each is a
    /// `std::basic_string<Char,Traits,Allocator>::value_type` written through `Traits::to_char_type`.
    void format(const std::basic_string<Char, Traits, Allocator>& value,
                basic_text_writer<Char, Traits, Allocator>& out) const;
};

}  // namespace geomkit
