// Helpers of the template engine's tests: render a text, or get the message it fails with.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

namespace templatetest {

// One row of a table test: a template and what it renders to (or the message it fails with).
struct Case {
    std::string text;
    std::string expected;
};

std::string render(const std::string& text, const nlohmann::json& data = nlohmann::json::object());
// The error message of parsing and rendering text, or "no error".
std::string error_of(const std::string& text, const nlohmann::json& data = nlohmann::json::object());

}  // namespace templatetest
