// Parsing of a template's source into its tree: text, tags, statements and expressions.
#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "site/template/tree.h"

namespace Quillmark::Templates {

// Registered functions by name, then by argument count.
using CallbackTable = std::map<std::string, std::map<std::size_t, std::shared_ptr<const Callback>>, std::less<>>;

struct ParseHooks {
    // The parsed template of an include statement's name, written at offset of the including tree.
    std::function<std::shared_ptr<const Tree>(const Tree& including, const std::string& name, std::size_t offset)> include;
    const CallbackTable* callbacks = nullptr;
};

// Fills tree.root from tree.source; throws a parse error (or whatever resolving an include throws).
void parse_tree(Tree& tree, const ParseHooks& hooks);

}  // namespace Quillmark::Templates
