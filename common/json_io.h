// Reading and writing the program's JSON files without letting a library exception escape.
#pragma once

#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>
#include <vector>

namespace Quillmark {

using json = nlohmann::json;
using ordered_json = nlohmann::ordered_json;

enum class ReadStatus { Ok, CannotOpen, Invalid, TooDeep };

// Reads one JSON value from the start of the file; trailing content is not looked at.
// On Invalid, `error` (when given) receives the parser's own message; on TooDeep (objects and arrays more
// than MAX_JSON_DEPTH levels deep) the whole message, naming the file.
template <class Json>
ReadStatus read_json_file(const std::filesystem::path& path, Json& out, std::string* error = nullptr);
// The same on a file's text already read whole (never CannotOpen); `file` is the name the TooDeep message
// gives.
template <class Json>
ReadStatus parse_json_text(const std::string& text, const std::string& file, Json& out, std::string* error = nullptr);

// Members of objects whose type may be wrong: a missing member or one of another type counts as absent.
template <class Json>
std::string string_member(const Json& object, const std::string& key);
template <class Json>
bool bool_member(const Json& object, const std::string& key);
template <class Json>
const Json* object_member(const Json& object, const std::string& key);

// A value as a message line quotes it: its JSON text, cut short after 60 bytes.
std::string quoted_value(const json& value);

}  // namespace Quillmark
