// The parsed form of a template: a tree of text, print and statement nodes over expression trees.
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "site/template/error.h"

namespace Quillmark::Templates {

using Arguments = std::vector<const nlohmann::json*>;
using Callback = std::function<nlohmann::json(Arguments&)>;

// How deep things may nest, so that parsing, rendering and freeing a tree never recurse without bound.
inline constexpr std::size_t MAX_STATEMENT_DEPTH = 64;   // open if/for blocks in one template
inline constexpr std::size_t MAX_INCLUDE_DEPTH = 32;     // templates being parsed inside one another
inline constexpr std::size_t MAX_RENDER_DEPTH = 128;     // blocks and includes together while rendering
inline constexpr std::size_t MAX_EXPRESSION_DEPTH = 64;  // levels of one expression tree

enum class Builtin { None, Exists, ExistsIn, Default, Length, First, Last, Lower, Upper, Join, Replace, Escape };

struct PathSegment {
    std::string key;
    std::size_t index = static_cast<std::size_t>(-1);  // set when the key is all digits (an array index)
};

struct Expr {
    enum class Kind { Literal, Path, Call, Not, And, Or, Equal, NotEqual, Less, Greater, LessEqual, GreaterEqual, In, Add };

    Kind kind = Kind::Literal;
    std::size_t offset = 0;  // into the template's source, for messages
    std::size_t depth = 1;
    nlohmann::json literal;
    std::string text;  // a path as written, or a function's name
    std::vector<PathSegment> segments;
    std::vector<std::unique_ptr<Expr>> operands;
    Builtin builtin = Builtin::None;
    std::shared_ptr<const Callback> callback;
};

struct Tree;
struct Node;
using Block = std::vector<Node>;

struct Branch {
    std::unique_ptr<Expr> condition;  // absent for "else"
    Block body;
};

struct Node {
    enum class Kind { Text, Print, If, For, Set, Include };

    Kind kind = Kind::Text;
    std::size_t offset = 0;
    std::string_view text;       // Text: a view into the owning tree's source
    std::unique_ptr<Expr> expr;  // Print, For (what is looped over), Set (the value)
    std::vector<Branch> branches;  // If
    std::string key_name;          // For with two names
    std::string value_name;        // For; Set (the variable)
    Block body;                    // For
    std::shared_ptr<const Tree> included;  // Include
};

struct Tree {
    std::string source;  // never changes after parsing: text nodes point into it
    std::string name;    // the file for messages, or "(text)"
    std::filesystem::path folder;  // where this template's own includes are looked for
    Block root;
};

// 1-based line and column (in bytes) of an offset into a source text.
struct SourcePosition {
    std::size_t line = 1;
    std::size_t column = 1;
};
SourcePosition position_of(std::string_view source, std::size_t offset);

// Throws an error of the given kind placed at an offset of a tree's source.
[[noreturn]] void fail_at(Error::Kind kind, const Tree& tree, std::size_t offset, const std::string& message);

}  // namespace Quillmark::Templates
