// The parse tree of one layout file: names, references, literals and statements.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace Strata {

// Each piece lists its alternatives: one for a word, the members of an expansion otherwise.
struct NameNode {
    std::vector<std::vector<std::string>> pieces;
    std::uint64_t line = 0;
    bool empty() const { return pieces.empty(); }
};

// A/B/C.D: traversal A and B, group C, name D.
struct DeclName {
    std::vector<NameNode> traversal;
    NameNode group;
    NameNode name;
};

struct Reference {
    std::vector<std::string> segments;
    std::string group;
    std::string name;
};

// Channels in the order that layouts write them: alpha first.
struct Colour {
    std::uint32_t alpha = 0;
    std::uint32_t red = 0;
    std::uint32_t green = 0;
    std::uint32_t blue = 0;
};

// Alternatives numbered like the token kinds that produce them: none, boolean, number, string, colour.
using Literal = std::variant<std::monostate, bool, double, std::string, Colour>;
using Expression = std::variant<Literal, Reference>;

struct StateNode {
    std::vector<std::string> names;
    Expression value;
};

struct AttributeNode {
    DeclName decl;
    Expression value;
    std::vector<StateNode> states;
};

struct GroupSetNode {
    DeclName decl;
    std::vector<AttributeNode> attributes;
};

struct StateSetNode {
    std::vector<std::string> names;
    std::vector<AttributeNode> attributes;
    std::vector<GroupSetNode> group_sets;
};

struct LayerNode {
    DeclName decl;
    std::optional<Reference> base;
    std::vector<LayerNode> layer_nodes;
    std::vector<AttributeNode> attributes;
    std::vector<GroupSetNode> group_sets;
    std::vector<StateSetNode> state_sets;
};

// "#" and eight lower-case hexadecimal digits, alpha first.
std::string format_colour(const Colour& colour);

// True when the expression is the literal none (what a failed read leaves).
bool is_none(const Expression& expression);

}  // namespace Strata
