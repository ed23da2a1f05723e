// The value that layout attributes and theme entries share: none, number, flag or text.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

namespace Strata {

class Value {
public:
    // The alternatives in their fixed order; colours are held as text.
    enum class Kind { None = 0, Number = 1, Flag = 2, Text = 3 };
    using Variant = std::variant<std::monostate, double, bool, std::string>;

    Value() = default;
    Value(double number) : value_(number) {}
    Value(int number) : value_(static_cast<double>(number)) {}
    Value(bool flag) : value_(flag) {}
    Value(std::string text) : value_(std::move(text)) {}
    Value(std::string_view text) : value_(std::string(text)) {}
    // Without this a string literal would pick the flag alternative.
    Value(const char* text) : value_(std::string(text)) {}

    Kind kind() const { return static_cast<Kind>(value_.index()); }
    std::size_t index() const { return value_.index(); }
    bool is_none() const { return value_.index() == 0; }

    // The content when the value holds that alternative, else null.
    const double* number() const { return std::get_if<double>(&value_); }
    const bool* flag() const { return std::get_if<bool>(&value_); }
    const std::string* text() const { return std::get_if<std::string>(&value_); }

    const Variant& variant() const { return value_; }

    // Equal means the same alternative with equal content; a NaN equals nothing, not even itself.
    friend bool operator==(const Value&, const Value&) = default;

private:
    Variant value_;
};

}  // namespace Strata
