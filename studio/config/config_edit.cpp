/*
 * Edits a JSON configuration as one cycle: read_config_root loads the root object, the member
 * helpers find or make the array or object to change, and write_config_root writes the whole
 * document back. Nothing is kept between calls; the caller owns the root, and the helpers return
 * references or pointers into it. Failing steps return through edit_failed, which stores the
 * message and gives false in one statement.
 */
#include "studio/config/config_edit.h"

#include "common/config_files.h"
#include "common/files.h"

namespace Quillmark {

std::string config_file_text(const ordered_json& value) {
    // Without the replace handler, dump would throw on a string that is not valid UTF-8.
    return value.dump(2, ' ', false, ordered_json::error_handler_t::replace) + "\n";
}

bool write_json_file(const std::string& path, const ordered_json& value) {
    return replace_file_through_link(path, config_file_text(value));
}

void ensure_format_first(ordered_json& value) {
    if (!value.is_object() || value.contains("format")) return;
    // A new key in ordered_json goes to the end, so putting "format" first takes a rebuild:
    // {"a":1} becomes {"format":1,"a":1}, with the other keys in their old order.
    ordered_json stamped = ordered_json::object();
    stamped["format"] = 1;
    for (auto& [key, member] : value.items()) stamped[key] = std::move(member);
    value = std::move(stamped);
}

bool ensure_object_key(const std::string& path, const std::string& key) {
    ordered_json root;
    if (!read_config_root(path, root, nullptr)) return false;
    if (existing_object(root, key)) return true;
    // Reached for an absent key and for one of another type, whose value is lost: {"k":5} becomes
    // {"k":{}}.
    root[key] = ordered_json::object();
    return write_config_root(path, root, nullptr);
}

bool edit_failed(std::string* error, const std::string& message) {
    if (error) *error = message;
    return false;
}

bool read_config_root(const std::string& path, ordered_json& root, std::string* error) {
    std::string detail;
    switch (read_config_file(path, root, &detail)) {
    case ConfigRead::CannotOpen: return edit_failed(error, "Cannot open config file: " + path);
    case ConfigRead::Invalid: return edit_failed(error, "Parse error: " + detail);
    case ConfigRead::TooDeep: return edit_failed(error, detail);
    case ConfigRead::NotObject: return edit_failed(error, "Config root is not a JSON object.");
    // "format" is checked when the configurator opens a file; an edit keeps the format it finds.
    case ConfigRead::FormatRefused:
    case ConfigRead::Ok: break;
    }
    return true;
}

bool write_config_root(const std::string& path, const ordered_json& root, std::string* error) {
    if (!write_json_file(path, root)) return edit_failed(error, "Cannot write config file: " + path);
    return true;
}

ordered_json& array_member_for_edit(ordered_json& object, const std::string& key) {
    // An absent key is inserted as null, which is not an array, so absent and mistyped members
    // take the same path below. The object must be an object or null, or operator[] throws. Adding
    // another key to the same object later can move its members and invalidate the returned
    // reference.
    ordered_json& member = object[key];
    if (!member.is_array()) member = ordered_json::array();
    return member;
}

ordered_json& object_member_for_edit(ordered_json& object, const std::string& key) {
    ordered_json& member = object[key];
    if (!member.is_object()) member = ordered_json::object();
    return member;
}

ordered_json* existing_array(ordered_json& object, const std::string& key) {
    // On a value that is not an object, find gives end(), so the result is null and nothing is
    // inserted.
    auto it = object.find(key);
    return it != object.end() && it->is_array() ? &*it : nullptr;
}

ordered_json* existing_object(ordered_json& object, const std::string& key) {
    auto it = object.find(key);
    return it != object.end() && it->is_object() ? &*it : nullptr;
}

}  // namespace Quillmark
