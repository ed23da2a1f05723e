// The read-modify-write procedure that every edit of a site configuration, project configuration or
// build manifest shares, and its written form.
#pragma once

#include "common/json_io.h"

#include <string>

namespace Quillmark {

// The written form of a configuration: indented by two spaces, non-ASCII as it is, bytes that are not
// UTF-8 replaced, one final newline.
std::string config_file_text(const ordered_json& value);

// Replaces the file with the written form of the value (see replace_file: a failure leaves the file as
// it was). Creates no folders.
bool write_json_file(const std::string& path, const ordered_json& value);

// An object without "format" gets "format": 1 as its first key; anything else is left as it is.
void ensure_format_first(ordered_json& value);

// Makes the key of the file's root object an object; true without writing when it already is one.
bool ensure_object_key(const std::string& path, const std::string& key);

// Steps of one edit. Messages are written only when `error` is given; without it the edit is silent.
// Reads the file's root object: "Cannot open config file: ", "Parse error: ", "Config root is not a JSON object."
bool read_config_root(const std::string& path, ordered_json& root, std::string* error);
// Writes the edited root: "Cannot write config file: " + path.
bool write_config_root(const std::string& path, const ordered_json& root, std::string* error);
// The member made an array (or an object): an absent key is appended, a value of another type replaced
// in its place.
ordered_json& array_member_for_edit(ordered_json& object, const std::string& key);
ordered_json& object_member_for_edit(ordered_json& object, const std::string& key);
// The array (or object) held by the member, or null when it is absent or of another type.
ordered_json* existing_array(ordered_json& object, const std::string& key);
ordered_json* existing_object(ordered_json& object, const std::string& key);
// Stores the message when the caller asked for one; always false.
bool edit_failed(std::string* error, const std::string& message);

}  // namespace Quillmark
