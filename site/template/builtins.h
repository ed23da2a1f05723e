// The engine's built-in functions: their names and argument counts, and the ones that only
// compute a value from their arguments.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "site/template/tree.h"

namespace Quillmark::Templates {

struct BuiltinInfo {
    std::string_view name;
    Builtin id;
    std::size_t arguments;
};

const BuiltinInfo* find_builtin(std::string_view name);

// length, first, last, lower, upper, join, replace and escape; false with a message when an argument has
// the wrong type. (exists, existsIn and default look at variables and belong to the renderer.)
bool call_value_builtin(Builtin id, const Arguments& arguments, nlohmann::json& result, std::string* error);

// A JSON type as messages name it.
std::string type_name(const nlohmann::json& value);

// Appends a value as a print tag writes it: texts raw, integers in decimal, null as nothing,
// Booleans as true or false, anything else as compact JSON.
void append_printed(std::string& out, const nlohmann::json& value);

}  // namespace Quillmark::Templates
