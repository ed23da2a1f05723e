// The statement level of the parser: layers, attributes, states, state-sets, group-sets, blocks, recovery.
#include <algorithm>
#include <string>
#include <utility>

#include "strata/parser.h"

namespace Strata {

namespace {

// Products saturate just above the largest limit, so that no count can wrap.
constexpr std::uint64_t SATURATED = MAX_FILE_EXPANSION_NAMES + 1;

// The zero test must come first, since b is a divisor below. Dividing avoids computing a product
// that could wrap: 256 * 256 gives 65536, while for 300 * 300 the quotient is 218, so the result
// is 65537.
std::uint64_t times(std::uint64_t a, std::uint64_t b) {
    if (a == 0 || b == 0) return 0;
    return a > SATURATED / b ? SATURATED : a * b;
}

// The alternatives of the pieces multiply: `a (b, c) (d, e, f)` counts 1 * 2 * 3 = 6. A name
// without pieces counts as 1, so an absent group leaves a product unchanged.
std::uint64_t name_count(const NameNode& name) {
    std::uint64_t count = 1;
    for (const auto& piece : name.pieces) count = times(count, piece.size());
    return count;
}

// How many expanded declarations a name produces at most (empty texts only lower it).
std::uint64_t declaration_count(const DeclName& decl) {
    std::uint64_t count = name_count(decl.group);
    for (const NameNode& step : decl.traversal) count = times(count, name_count(step));
    return decl.name.empty() ? count : times(count, name_count(decl.name));
}

}  // namespace

// The numbers must match the values of BlockKind, as parse_block casts the enum to get the wording
// of its messages.
std::string block_kind_name(std::int32_t kind) {
    switch (kind) {
    case 0: return "layer definition";
    case 1: return "state-set";
    case 2: return "group-set";
    default: return "unknown";
    }
}

// A depth of 256 still passes and 257 is reported. Only parse_layer acts on the answer; for
// attributes and group-sets the report is enough.
bool Parser::check_depth(std::size_t depth, std::uint64_t line) {
    if (depth <= MAX_LAYER_DEPTH) return true;
    report(line, "Found layers nested more than " + std::to_string(MAX_LAYER_DEPTH) +
                     " levels deep; nest layers less deeply.");
    return false;
}

// Returns the names counted together with the surrounding layers: a factor of 4 outside and 3
// names here give 12. parse_layer uses the result as the factor for the layer's body.
std::uint64_t Parser::check_expansion(std::uint64_t names, std::uint64_t line) {
    std::uint64_t total = times(multiplier_, names);
    if (total > MAX_EXPANSION_NAMES) {
        report(line, "Found expansion to more than " + std::to_string(MAX_EXPANSION_NAMES) +
                         " names; expand fewer alternatives.");
        // Falling back to 1 keeps one oversized layer from causing a further report for each
        // declaration inside it. The refused total is not added to the file's count either.
        return 1;
    }
    // Once the file's count has passed its limit this test fails for good, so that problem is
    // reported a single time.
    if (total > 1 && file_expansion_names_ <= MAX_FILE_EXPANSION_NAMES) {
        file_expansion_names_ = std::min(file_expansion_names_ + total, SATURATED);
        if (file_expansion_names_ > MAX_FILE_EXPANSION_NAMES)
            report(line, "Found expansions to more than " + std::to_string(MAX_FILE_EXPANSION_NAMES) +
                             " names in one file; expand fewer alternatives.");
    }
    return total;
}

// Attributes multiply with the group but not with each other: a group `(x, y)` holding an
// attribute `(p, q, r)` counts 2 * 3 = 6 for that attribute. The body must have been read before
// this is called.
void Parser::check_group_set(const GroupSetNode& group_set) {
    check_depth(depth_ + group_set.decl.traversal.size(), group_set.decl.name.line);
    std::uint64_t outer = declaration_count(group_set.decl);
    for (const AttributeNode& attribute : group_set.attributes)
        check_expansion(times(outer, name_count(attribute.decl.name)), attribute.decl.name.line);
}

// Resets the counters but not the cursor or the diagnostics, so a second call finds the end of the
// tokens and returns an empty root.
LayerNode Parser::parse_file() {
    LayerNode root;
    depth_ = 0;
    multiplier_ = 1;
    file_expansion_names_ = 0;
    while (!check(TokenKind::EndOfFile)) {
        std::uint64_t before = index_;
        parse_statement(root);
        // A statement that consumed nothing would be tried again forever; the forced step
        // guarantees that the loop ends.
        if (index_ == before) {
            report(peek().line, "Failed to progress parsing file statement; proceeding unconditionally.");
            advance();
        }
    }
    return root;
}

// Tells the statements apart by what the declaration contains: a name means an attribute or a
// layer, a group without a name (`a.`) opens a group-set, and neither is an error that costs the
// line. State-sets are recognised earlier, by their `@`.
void Parser::parse_statement(LayerNode& target) {
    if (check(TokenKind::At)) {
        advance();
        StateSetNode set;
        set.names = parse_state_names();
        // A missing colon is only reported; parse_block then still reads the body if it follows on
        // the next line.
        if (!accept(TokenKind::Colon)) report_unexpected("; expected `:` after state-set states.");
        parse_block(BlockKind::StateSet, [&] { parse_state_set_statement(set); });
        target.state_sets.push_back(std::move(set));
        return;
    }
    DeclName decl = parse_declaration_name();
    if (!decl.name.empty()) {
        // A colon at the end of the line opens a layer body; one followed by a value is an attribute.
        if (check(TokenKind::Colon) && !check(TokenKind::LineEnd, 1)) {
            // Both checks read the declaration, so they must come before it is moved. They only
            // report; the attribute is kept regardless.
            check_depth(depth_ + decl.traversal.size(), decl.name.line);
            check_expansion(declaration_count(decl), decl.name.line);
            target.attributes.push_back(parse_attribute(std::move(decl)));
        } else {
            // Declarations without any colon come here too, such as a layer that has only a base
            // or nothing at all.
            target.layer_nodes.push_back(parse_layer(std::move(decl)));
        }
    } else if (decl.group.empty()) {
        report(peek().line, "Expected a name.");
        skip_line();
    } else {
        GroupSetNode group_set;
        group_set.decl = std::move(decl);
        group_set.attributes = parse_group_set_body();
        check_group_set(group_set);
        target.group_sets.push_back(std::move(group_set));
    }
}

// Reads an optional base after `<<`, then either a body or the end of the line. The body's
// statements come back through parse_statement, so nested layers recurse and depth_ must bound
// them.
LayerNode Parser::parse_layer(DeclName decl) {
    LayerNode node;
    node.decl = std::move(decl);
    if (accept(TokenKind::Inherit)) {
        if (check(TokenKind::Name))
            node.base = parse_reference();
        else
            report_unexpected("; expected reference after `<<`.");
    }
    // The layer itself adds one level to those of its traversal: at the top of a file `a/b/c` has
    // two steps and reaches depth 3.
    std::size_t depth = depth_ + node.decl.traversal.size() + 1;
    bool enter = check_depth(depth, node.decl.name.line);
    std::uint64_t multiplier = check_expansion(declaration_count(node.decl), node.decl.name.line);
    if (accept(TokenKind::Colon)) {
        if (!enter && check(TokenKind::LineEnd) && check(TokenKind::Indent, 1)) {
            // Reported above; the body is passed over whole, so that its depth costs no stack.
            advance();
            advance();
            skip_block();
            return node;
        }
        // Statements in the body measure themselves against these two members. The outer values
        // are put back afterwards, or the layer's following siblings would be counted as if they
        // were inside it.
        std::size_t outer_depth = std::exchange(depth_, depth);
        std::uint64_t outer_multiplier = std::exchange(multiplier_, multiplier);
        parse_block(BlockKind::LayerDefinition, [&] { parse_statement(node); });
        depth_ = outer_depth;
        multiplier_ = outer_multiplier;
    } else if (!accept(TokenKind::LineEnd)) {
        report_unexpected("; expected line end after layer declaration.");
        skip_line();
    }
    return node;
}

AttributeNode Parser::parse_attribute(DeclName decl) {
    AttributeNode node;
    node.decl = std::move(decl);
    // Reached from parse_group_set_statement, which passes its declaration on without testing for
    // a name; the other callers have tested it.
    if (node.decl.name.empty()) report(peek().line, "Expected an attribute name.");
    // The node is returned without a value but still goes to the caller, which decides whether to
    // keep it.
    if (!check(TokenKind::Colon)) {
        report_unexpected("; expected a colon `:` after attribute declaration.");
        skip_line();
        return node;
    }
    advance();
    node.value = parse_expression();
    // parse_expression has reported the problem but left the token in place, so the rest of the
    // line is dropped here.
    if (is_none(node.value)) {
        skip_line();
        return node;
    }
    // States stand either on the attribute's own line or in an indented block below it. After
    // inline states the line end is consumed and no block is looked for.
    if (check(TokenKind::At)) {
        while (check(TokenKind::At)) node.states.push_back(parse_state());
        if (!accept(TokenKind::LineEnd)) {
            report_unexpected("; expected a line end after inline states.");
            skip_line();
        }
    } else if (check(TokenKind::LineEnd) && check(TokenKind::Indent, 1)) {
        advance();
        advance();
        // parse_state always consumes the `@`, so this loop makes progress even on a malformed
        // state.
        while (check(TokenKind::At)) {
            node.states.push_back(parse_state());
            if (!accept(TokenKind::LineEnd)) report_unexpected("; expected a line end after indented state.");
        }
        if (!accept(TokenKind::Dedent)) {
            report_unexpected("; expected dedent to close block of states.");
            // The indent has been consumed above, which is the position skip_block expects.
            // Remaining states of the block are lost after the first one that breaks it.
            skip_block();
        }
    } else if (!accept(TokenKind::LineEnd)) {
        report_unexpected("; expected a line end after attribute.");
        skip_line();
    }
    return node;
}

// The caller must have seen the `@`, since it is skipped without a test. A missing colon does not
// stop the value from being read.
StateNode Parser::parse_state() {
    advance();
    StateNode state;
    state.names = parse_state_names();
    if (!accept(TokenKind::Colon)) report_unexpected("; expected `:` after state's state names.");
    state.value = parse_expression();
    return state;
}

// Expects at least one name. A missing one is reported without consuming anything, so `a & & b`
// gives one report and the names a and b.
std::vector<std::string> Parser::parse_state_names() {
    std::vector<std::string> names;
    do {
        if (check(TokenKind::Name))
            names.push_back(advance().text);
        else
            report_unexpected("; expected a state name.");
    } while (accept(TokenKind::Ampersand));
    return names;
}

// Runs read_statement once per statement between an indent and its dedent. The callback must move
// this parser's own cursor, because progress is judged by index_. If no indented block follows,
// the callback is not run and the line is skipped.
void Parser::parse_block(BlockKind kind, const std::function<void()>& read_statement) {
    std::string kind_name = block_kind_name(static_cast<std::int32_t>(kind));
    if (!check(TokenKind::LineEnd) || !check(TokenKind::Indent, 1)) {
        report_unexpected("; expected indented attributes.");
        skip_line();
        return;
    }
    advance();
    advance();
    do {
        std::uint64_t before = index_;
        read_statement();
        if (index_ == before) {
            report(peek().line, "Failed to progress parsing " + kind_name + "; proceeding unconditionally.");
            advance();
        }
    } while (!check(TokenKind::Dedent) && !check(TokenKind::EndOfFile));
    if (accept(TokenKind::Dedent)) return;
    // The loop stops only at a dedent or the end of the file, so this point means that the tokens
    // ran out inside the block.
    report_unexpected("; expected dedent to close " + kind_name + ".");
    skip_block();
}

// Unlike parse_statement, this takes every named declaration for an attribute, so layers and
// further state-sets cannot be nested here.
void Parser::parse_state_set_statement(StateSetNode& target) {
    DeclName decl = parse_declaration_name();
    if (!decl.name.empty()) {
        // Kept aside because the declaration is moved away before the last report that needs its
        // line.
        std::uint64_t line = decl.name.line;
        check_depth(depth_ + decl.traversal.size(), line);
        check_expansion(declaration_count(decl), line);
        AttributeNode attribute = parse_attribute(std::move(decl));
        // An attribute with states of its own is dropped whole, value included.
        if (!attribute.states.empty())
            report(line, "Found invalid inline state in state-set attribute.");
        else
            target.attributes.push_back(std::move(attribute));
    } else if (decl.group.empty()) {
        report(peek().line, "Expected a name.");
        skip_line();
    } else {
        GroupSetNode group_set;
        group_set.decl = std::move(decl);
        for (AttributeNode& attribute : parse_group_set_body()) {
            if (!attribute.states.empty())
                report(attribute.decl.name.line, "Found invalid inline state in group-set attribute within a state-set.");
            else
                group_set.attributes.push_back(std::move(attribute));
        }
        // Runs after the filter above, so dropped attributes add nothing to the expansion counts.
        check_group_set(group_set);
        target.group_sets.push_back(std::move(group_set));
    }
}

// Attributes in a group-set take their group and traversal from the set, so either one here is
// refused.
void Parser::parse_group_set_statement(std::vector<AttributeNode>& target) {
    DeclName decl = parse_declaration_name();
    bool refused = false;
    if (!decl.traversal.empty()) {
        report(peek().line, "Found invalid traversal in group-set attribute declaration.");
        refused = true;
    }
    if (!decl.group.empty()) {
        report(peek().line, "Found invalid group in group-set attribute declaration.");
        refused = true;
    }
    // A refused declaration is still parsed to the end, so that the cursor passes its value and
    // states and the next statement starts cleanly.
    AttributeNode attribute = parse_attribute(std::move(decl));
    if (!refused) target.push_back(std::move(attribute));
}

std::vector<AttributeNode> Parser::parse_group_set_body() {
    std::vector<AttributeNode> attributes;
    parse_block(BlockKind::GroupSet, [&] { parse_group_set_statement(attributes); });
    return attributes;
}

// Leaves the cursor behind the line end, at the start of the next line. An indented block below is
// not skipped with it.
void Parser::skip_line() {
    while (!check(TokenKind::LineEnd) && !check(TokenKind::EndOfFile)) advance();
    accept(TokenKind::LineEnd);
}

// Expects the block's indent to be consumed already, hence the starting depth of 1, and consumes
// the matching dedent. With one inner block the depth goes 1, 2, 1, 0. An unclosed block ends at
// the end of the file.
void Parser::skip_block() {
    int depth = 1;
    while (depth > 0 && !check(TokenKind::EndOfFile)) {
        if (check(TokenKind::Indent)) ++depth;
        if (check(TokenKind::Dedent)) --depth;
        advance();
    }
}

}  // namespace Strata
