/*
 * Turns files and texts into JSON values, with failures given as a ReadStatus instead of an
 * exception. read_json_file loads the whole file and passes it to parse_json_text, which checks
 * the nesting depth before it builds the value. The member helpers then read from such values
 * without throwing on a wrong type.
 */
#include "common/json_io.h"

#include "common/json_depth/json_depth.h"

#include <fstream>
#include <iterator>
#include <sstream>

namespace Quillmark {

template <class Json>
ReadStatus parse_json_text(const std::string& text, const std::string& file, Json& out, std::string* error) {
    try {
        // Scanned first: a value nested past the limit is never built.
        if (!json_depth_within_limit(text)) {
            if (error) *error = json_too_deep_message(file);
            return ReadStatus::TooDeep;
        }
        std::istringstream stream(text);
        stream >> out;
    } catch (const std::exception& e) {
        if (error) *error = e.what();
        return ReadStatus::Invalid;
    }
    return ReadStatus::Ok;
}

template <class Json>
ReadStatus read_json_file(const std::filesystem::path& path, Json& out, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    // `error` is not touched here; the status alone tells of the failure.
    if (!in.is_open()) return ReadStatus::CannotOpen;
    std::string text;
    // Some standard libraries open a folder like a file and throw only at the first read.
    try {
        text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    } catch (const std::exception& e) {
        if (error) *error = e.what();
        return ReadStatus::Invalid;
    }
    return parse_json_text(text, path.string(), out, error);
}

template <class Json>
std::string string_member(const Json& object, const std::string& key) {
    if (!object.is_object()) return {};
    auto it = object.find(key);
    if (it == object.end() || !it->is_string()) return {};
    return it->template get<std::string>();
}

template <class Json>
bool bool_member(const Json& object, const std::string& key) {
    if (!object.is_object()) return false;
    auto it = object.find(key);
    // The type test must come before get, which throws for a value that is not a boolean.
    return it != object.end() && it->is_boolean() && it->template get<bool>();
}

// The pointer leads into `object`, so it holds only while that object lives and the member is not
// removed.
template <class Json>
const Json* object_member(const Json& object, const std::string& key) {
    if (!object.is_object()) return nullptr;
    auto it = object.find(key);
    if (it == object.end() || !it->is_object()) return nullptr;
    return &*it;
}

std::string quoted_value(const json& value) {
    // Invalid UTF-8 is written as the replacement character; the default handler would throw.
    std::string text = value.dump(-1, ' ', false, json::error_handler_t::replace);
    if (text.size() <= 60) return text;
    // 57 bytes and three dots make 60. If byte 57 continues a character that began at 56, the cut
    // moves back to 56 and the whole character is dropped.
    std::size_t cut = 57;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;  // never inside a character
    return text.substr(0, cut) + "...";
}

// The templates are defined in this source file, so each JSON type needs its instantiation here or
// its callers fail to link.
template ReadStatus read_json_file(const std::filesystem::path&, json&, std::string*);
template ReadStatus read_json_file(const std::filesystem::path&, ordered_json&, std::string*);
template ReadStatus parse_json_text(const std::string&, const std::string&, json&, std::string*);
template ReadStatus parse_json_text(const std::string&, const std::string&, ordered_json&, std::string*);
template std::string string_member(const json&, const std::string&);
template std::string string_member(const ordered_json&, const std::string&);
template bool bool_member(const json&, const std::string&);
template bool bool_member(const ordered_json&, const std::string&);
template const json* object_member(const json&, const std::string&);
template const ordered_json* object_member(const ordered_json&, const std::string&);

}  // namespace Quillmark
