// Rendering of a parsed tree with JSON data into text.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "site/template/tree.h"

namespace Quillmark::Templates {

// Appends the rendering of tree with data to out; throws a render error naming the place.
void render_tree(const Tree& tree, const nlohmann::json& data, std::string& out);

}  // namespace Quillmark::Templates
