// Recursive-descent parser of one layout file's tokens into a parse tree, recovering after each problem.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "strata/parse_tree.h"
#include "strata/token.h"

namespace Strata {

enum class BlockKind : std::int32_t { LayerDefinition = 0, StateSet = 1, GroupSet = 2 };

// Limits that keep a hostile file from costing unbounded stack, time or memory. Depth counts the layer
// levels below the file's target, nesting and traversal alike; expansions count the names that one
// declaration produces together with the expansions of the layers around it, and, for a whole file, the
// names of every declaration that expands to more than one.
inline constexpr std::size_t MAX_LAYER_DEPTH = 256;
inline constexpr std::uint64_t MAX_EXPANSION_NAMES = 4096;
inline constexpr std::uint64_t MAX_FILE_EXPANSION_NAMES = 1u << 16;

std::string block_kind_name(std::int32_t kind);

class Parser {
public:
    // The list always ends with an EndOfFile token; one is added when missing.
    explicit Parser(std::vector<Token> tokens);

    LayerNode parse_file();
    const std::vector<Diagnostic>& diagnostics() const { return diagnostics_; }

    // Cursor.
    const Token& peek(std::size_t offset = 0) const;
    bool check(TokenKind kind, std::size_t offset = 0) const;
    const Token& advance();
    bool accept(TokenKind kind);
    void report(std::uint64_t line, std::string message);

    // Names and expressions.
    std::string parse_words();
    NameNode parse_name();
    DeclName parse_declaration_name();
    Reference parse_reference();
    Expression parse_expression();
    double parse_number();
    std::string parse_string();
    Colour parse_colour();
    std::string name_text(const NameNode& name);
    std::vector<std::string> traversal_texts(const DeclName& decl);

    // Statements, blocks and recovery.
    void parse_statement(LayerNode& target);
    LayerNode parse_layer(DeclName decl);
    AttributeNode parse_attribute(DeclName decl);
    StateNode parse_state();
    std::vector<std::string> parse_state_names();
    void parse_block(BlockKind kind, const std::function<void()>& read_statement);
    void parse_state_set_statement(StateSetNode& target);
    void parse_group_set_statement(std::vector<AttributeNode>& target);
    std::vector<AttributeNode> parse_group_set_body();
    void skip_line();
    void skip_block();

private:
    // Reports "Found unexpected <token>" with the given tail, at the current token's line.
    void report_unexpected(const std::string& tail);
    // Report declarations beyond the limits above; the first answers whether the layer may be entered.
    bool check_depth(std::size_t depth, std::uint64_t line);
    std::uint64_t check_expansion(std::uint64_t names, std::uint64_t line);
    void check_group_set(const GroupSetNode& group_set);

    std::vector<Token> tokens_;
    std::uint64_t index_ = 0;
    std::vector<Diagnostic> diagnostics_;
    // The layer levels and the expansion factor of the layer whose body is being read.
    std::size_t depth_ = 0;
    std::uint64_t multiplier_ = 1;
    std::uint64_t file_expansion_names_ = 0;
};

}  // namespace Strata
