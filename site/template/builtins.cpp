// Built-in functions over values, and the printed form of a value.
#include "site/template/builtins.h"

#include "common/text_escapes.h"

#include <array>
#include <charconv>

namespace Quillmark::Templates {

namespace {

using nlohmann::json;

// Finds built-in functions by name and computes those that need nothing but their argument values.
// Each table row gives a name, its id and its argument count; the parser takes a row from
// find_builtin and refuses a call with another count, so call_value_builtin indexes its arguments
// without checking how many there are. A result goes out through a reference, and a wrong type
// comes back as false with a message worded by type_name. Printing goes through append_printed,
// which join and escape use to build their text.
constexpr std::array<BuiltinInfo, 11> BUILTINS = {{
    {"exists", Builtin::Exists, 1},
    {"existsIn", Builtin::ExistsIn, 2},
    {"default", Builtin::Default, 2},
    {"length", Builtin::Length, 1},
    {"first", Builtin::First, 1},
    {"last", Builtin::Last, 1},
    {"lower", Builtin::Lower, 1},
    {"upper", Builtin::Upper, 1},
    {"join", Builtin::Join, 2},
    {"replace", Builtin::Replace, 3},
    {"escape", Builtin::Escape, 1},
}};

// The longest results, -9223372036854775808 and 18446744073709551615, take 20 characters. to_chars
// ignores the locale, so no digit grouping can appear, and it writes no terminating zero, so the
// end pointer marks the length.
template <typename Integer>
void append_integer(std::string& out, Integer value) {
    char buffer[24];
    auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
    (void)error;  // 24 bytes hold any 64-bit integer
    out.append(buffer, end);
}

// The result is false in every case, so a caller can set the message and report failure in one
// return statement. A null error drops the message. length on true gives "length needs a text, an
// array or an object, not a Boolean".
bool wrong_type(const char* function, const char* wanted, const json& value, std::string* error) {
    if (error) *error = std::string(function) + " needs " + wanted + ", not " + type_name(value);
    return false;
}

std::string replace_all(const std::string& text, const std::string& from, const std::string& to) {
    // An empty search text would match at start again and again without moving it on, and the loop
    // would never end.
    if (from.empty()) return text;
    std::string out;
    out.reserve(text.size());
    std::size_t start = 0;
    for (std::size_t found = text.find(from); found != std::string::npos; found = text.find(from, start)) {
        out.append(text, start, found - start);
        out += to;
        // The search goes on behind the match in the original text, so inserted text is not
        // searched again. Replacing "aa" with "a" in "aaa" gives "aa": one match, then the
        // left-over "a".
        start = found + from.size();
    }
    out.append(text, start, std::string::npos);
    return out;
}

}  // namespace

const BuiltinInfo* find_builtin(std::string_view name) {
    for (const BuiltinInfo& info : BUILTINS) {
        // The pointer leads into the constant table, so it stays valid and the caller must not
        // free it. The match is exact, case included.
        if (info.name == name) return &info;
    }
    return nullptr;
}

std::string type_name(const json& value) {
    switch (value.type()) {
    case json::value_t::null: return "null";
    case json::value_t::boolean: return "a Boolean";
    case json::value_t::string: return "a text";
    case json::value_t::array: return "an array";
    case json::value_t::object: return "an object";
    case json::value_t::binary: return "binary data";
    case json::value_t::discarded: return "nothing";
    // Signed, unsigned and floating-point numbers all end here.
    default: return "a number";
    }
}

void append_printed(std::string& out, const json& value) {
    switch (value.type()) {
    case json::value_t::string: out += value.get_ref<const std::string&>(); break;
    case json::value_t::null: break;
    case json::value_t::boolean: out += value.get<bool>() ? "true" : "false"; break;
    case json::value_t::number_integer: append_integer(out, value.get<std::int64_t>()); break;
    // Unsigned values need their own case: 18446744073709551615 read as a signed integer would
    // print as -1.
    case json::value_t::number_unsigned: append_integer(out, value.get<std::uint64_t>()); break;
    // Texts inside arrays and objects need not be valid UTF-8; replace rather than throw.
    default: out += value.dump(-1, ' ', false, json::error_handler_t::replace); break;
    }
}

bool call_value_builtin(Builtin id, const Arguments& arguments, json& result, std::string* error) {
    const json& first = *arguments[0];
    switch (id) {
    case Builtin::Length:
        if (first.is_string()) {
            // This counts bytes, not characters: a lone é in UTF-8 has length 2.
            result = first.get_ref<const std::string&>().size();
        } else if (first.is_array() || first.is_object()) {
            result = first.size();
        } else {
            return wrong_type("length", "a text, an array or an object", first, error);
        }
        return true;
    case Builtin::First:
    case Builtin::Last: {
        const char* name = id == Builtin::First ? "first" : "last";
        if (!first.is_array()) return wrong_type(name, "an array", first, error);
        // The empty test must come first, as front and back need at least one element. An empty
        // array gives null, not an error.
        result = first.empty() ? json(nullptr) : id == Builtin::First ? first.front() : first.back();
        return true;
    }
    case Builtin::Lower:
    case Builtin::Upper: {
        const bool upper = id == Builtin::Upper;
        if (!first.is_string()) return wrong_type(upper ? "upper" : "lower", "a text", first, error);
        std::string text = first.get<std::string>();
        // ASCII only, whatever the process locale; other bytes pass unchanged.
        for (char& c : text) {
            if (upper && c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
            if (!upper && c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        }
        result = std::move(text);
        return true;
    }
    case Builtin::Join: {
        const json& separator = *arguments[1];
        if (!first.is_array()) return wrong_type("join", "an array", first, error);
        if (!separator.is_string()) return wrong_type("join", "a text as separator", separator, error);
        std::string out;
        for (std::size_t i = 0; i < first.size(); ++i) {
            // A null element prints as nothing but still gets its separator: [1, null, "a"] joined
            // with "-" gives "1--a".
            if (i > 0) out += separator.get_ref<const std::string&>();
            append_printed(out, first[i]);
        }
        result = std::move(out);
        return true;
    }
    case Builtin::Replace:
        // The types of all arguments are checked before the first get_ref, which throws on a type
        // mismatch. The message describes the first argument that is not a text.
        for (const json* argument : arguments) {
            if (!argument->is_string()) return wrong_type("replace", "texts", *argument, error);
        }
        result = replace_all(first.get_ref<const std::string&>(), arguments[1]->get_ref<const std::string&>(),
                             arguments[2]->get_ref<const std::string&>());
        return true;
    case Builtin::Escape: {
        std::string printed;
        // Printing first lets escape take any type; null becomes an empty text.
        append_printed(printed, first);
        result = escape_html(printed, HtmlQuotes::Both);
        return true;
    }
    default:
        // exists, existsIn and default end here if they are passed in, and result stays untouched.
        if (error) *error = "not a value function";
        return false;
    }
}

}  // namespace Quillmark::Templates
