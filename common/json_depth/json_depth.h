// How deep a JSON text nests, found without building its value: a document nested deeper than any program
// file needs is refused before a recursive copy, comparison or walk of its value can exhaust the stack.
// Header-only, so that modules below common (the UI framework core) check the same way.
#pragma once

#include <nlohmann/json.hpp>

#include <cstddef>
#include <string>
#include <string_view>

namespace Quillmark {

inline constexpr std::size_t MAX_JSON_DEPTH = 512;

namespace json_depth_detail {

// Counts open objects and arrays and stops the parser at the first one past the limit; builds nothing.
class DepthScan final : public nlohmann::json_sax<nlohmann::json> {
public:
    bool too_deep = false;

    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t) override { return true; }
    bool number_unsigned(number_unsigned_t) override { return true; }
    bool number_float(number_float_t, const string_t&) override { return true; }
    bool string(string_t&) override { return true; }
    bool binary(binary_t&) override { return true; }
    bool start_object(std::size_t) override { return open(); }
    bool key(string_t&) override { return true; }
    bool end_object() override { return close(); }
    bool start_array(std::size_t) override { return open(); }
    bool end_array() override { return close(); }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }

private:
    std::size_t depth = 0;

    bool open() {
        if (++depth <= MAX_JSON_DEPTH) return true;
        too_deep = true;
        return false;
    }
    bool close() {
        --depth;
        return true;
    }
};

}  // namespace json_depth_detail

// False when the first JSON value of the text holds objects or arrays more than MAX_JSON_DEPTH levels
// deep. Text that is not JSON passes: the parse that follows reports it in its own words.
inline bool json_depth_within_limit(std::string_view text) {
    json_depth_detail::DepthScan scan;
    try {
        nlohmann::json::sax_parse(text, &scan, nlohmann::json::input_format_t::json, false);
    } catch (const std::exception&) {
        return true;
    }
    return !scan.too_deep;
}

inline std::string json_too_deep_message(const std::string& file) {
    return file + " is nested too deeply (more than " + std::to_string(MAX_JSON_DEPTH) + " levels)";
}

}  // namespace Quillmark
