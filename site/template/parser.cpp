// The template parser: one pass over the text, an explicit stack of open blocks, and a
// depth-bounded descent over each expression.
#include "site/template/parser.h"

#include <algorithm>
#include <charconv>
#include <string_view>
#include <utility>
#include <vector>

#include "site/template/builtins.h"
#include "site/template/lexer.h"

namespace Quillmark::Templates {

namespace {

using nlohmann::json;

// Turns a template's source into a tree of nodes in one pass. The main loop finds the tags, makes
// text nodes of what lies between them, and gives each print or statement tag a lexer of its own,
// read through one token of look-ahead. New nodes go into the innermost open block; open_ holds
// the unfinished if and for blocks, and a closer moves the finished one into its parent.
// Expressions are read by methods that call each other from the loosest operator down to single
// operands. Errors leave as exceptions and end the whole parse.
bool is_all_digits(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Places an opening tag inside a message whose own position is that of the wrong closer.
std::string position_text(const Tree& tree, std::size_t offset) {
    SourcePosition position = position_of(tree.source, offset);
    return std::to_string(position.line) + ":" + std::to_string(position.column);
}

// Meant for one run over one tree. Tokens and text nodes are views into tree.source, so that
// string must not change or move while they are in use.
class Parser {
public:
    Parser(Tree& tree, const ParseHooks& hooks) : tree_(tree), hooks_(hooks), source_(tree.source) {}

    void parse();

private:
    // A block still waiting for its closer. Its node lives here and not yet in the tree; offset is
    // that of the opening tag, for messages.
    struct Open {
        Node node;
        std::size_t offset;
    };

    // As this never returns, the code after a failed check can rely on the condition it tested.
    [[noreturn]] void fail(std::size_t offset, const std::string& message) const {
        fail_at(Error::Kind::Parse, tree_, offset, message);
    }

    Block& current();
    void add_text(std::size_t begin, std::size_t end);
    void add_node(Node node) { current().push_back(std::move(node)); }
    std::size_t parse_print(std::size_t tag_start);
    std::size_t parse_statement(std::size_t tag_start, std::size_t content_start, TagEnd end);
    void statement(const Token& keyword, std::size_t tag_start);
    void open_block(Node node, std::size_t offset);
    void close_block(Node::Kind kind, const char* closer, std::size_t offset);
    std::string plain_name(const char* what);

    // Tokens of the tag being read, with one token of look-ahead.
    const Token& peek() const { return token_; }
    Token take();
    bool peek_name(std::string_view word) const { return token_.kind == TokenKind::Name && token_.text == word; }
    void expect(TokenKind kind, const char* what);
    void expect_end();

    std::unique_ptr<Expr> expression();
    std::unique_ptr<Expr> keyword_chain(std::string_view word, Expr::Kind kind, std::unique_ptr<Expr> (Parser::*operand)());
    std::unique_ptr<Expr> parse_or();
    std::unique_ptr<Expr> parse_and();
    std::unique_ptr<Expr> parse_not();
    std::unique_ptr<Expr> parse_comparison();
    std::unique_ptr<Expr> parse_sum();
    std::unique_ptr<Expr> parse_primary();
    std::unique_ptr<Expr> parse_call(const Token& name);
    std::unique_ptr<Expr> make(Expr::Kind kind, std::size_t offset, std::vector<std::unique_ptr<Expr>> operands);
    std::unique_ptr<Expr> binary(Expr::Kind kind, std::size_t offset, std::unique_ptr<Expr> left, std::unique_ptr<Expr> right);
    std::string text_literal(const Token& token) const;

    Tree& tree_;
    const ParseHooks& hooks_;
    std::string_view source_;
    std::vector<Open> open_;
    // Points to the local lexer of parse_print or parse_statement, and is set only while one of
    // them reads a tag.
    TagLexer* lexer_ = nullptr;
    Token token_;
    std::size_t descent_ = 0;  // how deep the expression descent is right now
};

// For an if, this is the body of its newest branch, so nodes after an else land in the else. The
// reference holds only until open_ or the branch list changes.
Block& Parser::current() {
    if (open_.empty()) return tree_.root;
    Node& node = open_.back().node;
    return node.kind == Node::Kind::For ? node.body : node.branches.back().body;
}

void Parser::add_text(std::size_t begin, std::size_t end) {
    // Two tags side by side have nothing between them, and no empty node is made.
    if (end <= begin) return;
    Node node;
    node.kind = Node::Kind::Text;
    node.offset = begin;
    node.text = source_.substr(begin, end - begin);
    current().push_back(std::move(node));
}

void Parser::parse() {
    const std::size_t size = source_.size();
    std::size_t text_start = 0;
    std::size_t at = 0;
    while (true) {
        std::size_t i = source_.find_first_of("{#", at);
        // An opener takes two bytes, so a lone "{" or "#" at the very end is text.
        if (i == std::string_view::npos || i + 1 >= size) break;
        const char c = source_[i];
        const char next = source_[i + 1];
        if (c == '{' && (next == '{' || next == '%' || next == '#')) {
            // The text must be added before the tag is parsed, because the tag may open or close a
            // block and the text belongs to the block open before it.
            add_text(text_start, i);
            if (next == '#') {
                // The search starts behind the opener, so in "{#}" the "#" does not serve twice.
                // Comments do not nest: the first "#}" ends them.
                std::size_t close = source_.find("#}", i + 2);
                if (close == std::string_view::npos) fail(i, "'{#' is never closed with '#}'");
                at = close + 2;
            } else if (next == '{') {
                at = parse_print(i);
            } else {
                at = parse_statement(i, i + 2, TagEnd::Statement);
            }
            text_start = at;
        } else if (c == '#' && next == '#' && (i == 0 || source_[i - 1] == '\n')) {
            // Only a "##" at the very start of a line comes here; an indented one remains text.
            add_text(text_start, i);
            at = parse_statement(i, i + 2, TagEnd::Line);
            text_start = at;
        } else {
            // Moving on by a single byte keeps a tag right behind it in reach: in "#{{ id }}" the
            // "#" is passed over and the "{{" is found next.
            at = i + 1;
        }
    }
    add_text(text_start, size);
    if (!open_.empty()) {
        // If several blocks are open, the innermost is reported, at its opening tag.
        const Open& open = open_.back();
        bool is_for = open.node.kind == Node::Kind::For;
        fail(open.offset, is_for ? "'for' is never closed with 'endfor'" : "'if' is never closed with 'endif'");
    }
}

// Returns the current token and reads the one after it. The End token stays in token_, so it can
// be tested again, and the lexer's offset stays just behind the closing delimiter, where parse
// continues.
Token Parser::take() {
    Token taken = token_;
    // Nothing is read past the end of the tag.
    if (taken.kind != TokenKind::End) token_ = lexer_->next();
    return taken;
}

void Parser::expect(TokenKind kind, const char* what) {
    if (token_.kind != kind) fail(token_.offset, std::string("expected ") + what);
    take();
}

// A test is enough here: the lexer moved past the closing delimiter when it made the End token.
void Parser::expect_end() {
    if (token_.kind != TokenKind::End) {
        fail(token_.offset, "unexpected '" + std::string(token_.text) + "' where the tag should end");
    }
}

std::size_t Parser::parse_print(std::size_t tag_start) {
    TagLexer lexer(tree_, tag_start + 2, tag_start, TagEnd::Expression);
    lexer_ = &lexer;
    token_ = lexer.next();
    Node node;
    node.kind = Node::Kind::Print;
    node.offset = tag_start;
    node.expr = expression();
    expect_end();
    add_node(std::move(node));
    // The lexer is a local variable, so the pointer must not outlive this call.
    lexer_ = nullptr;
    return lexer.offset();
}

// Serves both "{% ... %}" and "##" lines, which differ only in what ends them.
std::size_t Parser::parse_statement(std::size_t tag_start, std::size_t content_start, TagEnd end) {
    TagLexer lexer(tree_, content_start, tag_start, end);
    lexer_ = &lexer;
    token_ = lexer.next();
    Token keyword = take();
    // An empty tag has End as its first token and fails here.
    if (keyword.kind != TokenKind::Name) fail(keyword.offset, "expected a statement (if, else, endif, for, endfor, set, include)");
    statement(keyword, tag_start);
    lexer_ = nullptr;
    return lexer.offset();
}

std::string Parser::plain_name(const char* what) {
    // A name with a dot is one token, so "set a.b = 1" is refused here.
    if (token_.kind != TokenKind::Name || token_.text.find('.') != std::string_view::npos) {
        fail(token_.offset, std::string("expected ") + what);
    }
    return std::string(take().text);
}

void Parser::statement(const Token& keyword, std::size_t tag_start) {
    const std::string_view word = keyword.text;
    if (word == "if") {
        Node node;
        node.kind = Node::Kind::If;
        node.offset = tag_start;
        // The condition is read before the block opens. The first branch starts with an empty
        // body, which current then fills.
        node.branches.push_back(Branch{expression(), {}});
        expect_end();
        open_block(std::move(node), tag_start);
    } else if (word == "else") {
        // An else belongs to the innermost open block: inside a for within an if, it fails until
        // the endfor has come.
        if (open_.empty() || open_.back().node.kind != Node::Kind::If) fail(keyword.offset, "'else' without an open 'if'");
        std::vector<Branch>& branches = open_.back().node.branches;
        // A branch without a condition is the final else, so it can only be the last in the list
        // and there is at most one.
        if (!branches.back().condition) fail(keyword.offset, "'else' after the 'else' of this 'if'");
        std::unique_ptr<Expr> condition;
        // "else if" adds a branch to the same if and opens no new block, so one endif closes the
        // whole chain.
        if (peek_name("if")) {
            take();
            condition = expression();
        }
        expect_end();
        branches.push_back(Branch{std::move(condition), {}});
    } else if (word == "endif") {
        expect_end();
        close_block(Node::Kind::If, "endif", keyword.offset);
    } else if (word == "for") {
        Node node;
        node.kind = Node::Kind::For;
        node.offset = tag_start;
        node.value_name = plain_name("a loop variable name");
        if (peek().kind == TokenKind::Comma) {
            take();
            // The first name is read as the value and becomes the key only when a comma follows.
            // "for k, v in m" ends with key k and value v; "for v in m" leaves the key name empty.
            node.key_name = std::move(node.value_name);
            node.value_name = plain_name("a second loop variable name");
        }
        if (!peek_name("in")) fail(peek().offset, "expected 'in'");
        take();
        node.expr = expression();
        expect_end();
        open_block(std::move(node), tag_start);
    } else if (word == "endfor") {
        expect_end();
        close_block(Node::Kind::For, "endfor", keyword.offset);
    } else if (word == "set") {
        Node node;
        node.kind = Node::Kind::Set;
        node.offset = tag_start;
        node.value_name = plain_name("a variable name");
        expect(TokenKind::Assign, "'='");
        node.expr = expression();
        expect_end();
        add_node(std::move(node));
    } else if (word == "include") {
        // The name must be a literal, because the include is resolved during parsing, before there
        // is any data.
        if (peek().kind != TokenKind::String) fail(peek().offset, "include needs a template name in double quotes");
        std::string name = text_literal(take());
        expect_end();
        Node node;
        node.kind = Node::Kind::Include;
        node.offset = tag_start;
        // The hook may parse a whole other template before it returns. That run has its own
        // Parser, so the state here is untouched.
        node.included = hooks_.include(tree_, name, tag_start);
        add_node(std::move(node));
    } else {
        fail(keyword.offset, "unknown statement '" + std::string(word) + "'");
    }
}

void Parser::open_block(Node node, std::size_t offset) {
    // The limit counts blocks open at the same time in this template. Blocks side by side do not
    // add up.
    if (open_.size() >= MAX_STATEMENT_DEPTH) {
        fail(offset, "statements nested deeper than " + std::to_string(MAX_STATEMENT_DEPTH) + " levels");
    }
    open_.push_back(Open{std::move(node), offset});
}

void Parser::close_block(Node::Kind kind, const char* closer, std::size_t offset) {
    const char* opener = kind == Node::Kind::If ? "if" : "for";
    if (open_.empty()) fail(offset, std::string("'") + closer + "' without an open '" + opener + "'");
    // Only the innermost block can be closed: an endif with a for still open inside the if is an
    // error that names the for and its place.
    if (open_.back().node.kind != kind) {
        bool open_for = open_.back().node.kind == Node::Kind::For;
        fail(offset, std::string("'") + closer + "' where the '" + (open_for ? "for" : "if") + "' opened at " +
                         position_text(tree_, open_.back().offset) + " needs '" + (open_for ? "endfor" : "endif") + "'");
    }
    // The node must leave open_ before it is added. add_node asks current for the innermost block,
    // which would otherwise still be this one and not its parent.
    Node node = std::move(open_.back().node);
    open_.pop_back();
    add_node(std::move(node));
}

std::unique_ptr<Expr> Parser::make(Expr::Kind kind, std::size_t offset, std::vector<std::unique_ptr<Expr>> operands) {
    auto expr = std::make_unique<Expr>();
    expr->kind = kind;
    expr->offset = offset;
    // A node is one level deeper than its deepest operand. "a + b + c" is built as (a + b) + c, so
    // each further operator adds a level, although the loop that reads the chain does not recurse
    // deeper.
    for (const auto& operand : operands) expr->depth = std::max(expr->depth, operand->depth + 1);
    // Long operator chains make deep trees too; rendering and freeing them must stay shallow.
    if (expr->depth > MAX_EXPRESSION_DEPTH) fail(offset, "expression nested too deeply");
    expr->operands = std::move(operands);
    return expr;
}

std::unique_ptr<Expr> Parser::binary(Expr::Kind kind, std::size_t offset, std::unique_ptr<Expr> left,
                                     std::unique_ptr<Expr> right) {
    // The operands are pushed one by one because a unique_ptr cannot be copied out of an
    // initializer list.
    std::vector<std::unique_ptr<Expr>> operands;
    operands.push_back(std::move(left));
    operands.push_back(std::move(right));
    return make(kind, offset, std::move(operands));
}

std::unique_ptr<Expr> Parser::expression() {
    // This limits the recursion itself, before any node exists. Parentheses make no node, so make
    // would not notice a long run of them. descent_ need not be restored on failure, as the
    // exception ends the parse.
    if (++descent_ > MAX_EXPRESSION_DEPTH) fail(token_.offset, "expression nested too deeply");
    std::unique_ptr<Expr> expr = parse_or();
    --descent_;
    return expr;
}

// Left-associative chains of one keyword operator: "a or b or c".
std::unique_ptr<Expr> Parser::keyword_chain(std::string_view word, Expr::Kind kind, std::unique_ptr<Expr> (Parser::*operand)()) {
    std::unique_ptr<Expr> left = (this->*operand)();
    while (peek_name(word)) {
        // The node takes the place of its operator, not that of its left operand.
        std::size_t offset = take().offset;
        // Reading the right operand does not touch left, so the order in which the arguments are
        // evaluated does not matter.
        left = binary(kind, offset, std::move(left), (this->*operand)());
    }
    return left;
}

// As its operands are whole and-chains, "a or b and c" means a or (b and c).
std::unique_ptr<Expr> Parser::parse_or() { return keyword_chain("or", Expr::Kind::Or, &Parser::parse_and); }

std::unique_ptr<Expr> Parser::parse_and() { return keyword_chain("and", Expr::Kind::And, &Parser::parse_not); }

// not takes in a whole comparison: "not a == b" means not (a == b).
std::unique_ptr<Expr> Parser::parse_not() {
    if (!peek_name("not")) return parse_comparison();
    std::size_t offset = take().offset;
    // "not not a" calls this method again without passing through expression, so the depth has to
    // be counted here as well.
    if (++descent_ > MAX_EXPRESSION_DEPTH) fail(offset, "expression nested too deeply");
    std::vector<std::unique_ptr<Expr>> operands;
    operands.push_back(parse_not());
    --descent_;
    return make(Expr::Kind::Not, offset, std::move(operands));
}

// Comparisons group from the left: "a < b < c" compares the result of a < b with c. Both sides are
// sums, so "a + 1 < b" needs no parentheses.
std::unique_ptr<Expr> Parser::parse_comparison() {
    std::unique_ptr<Expr> left = parse_sum();
    while (true) {
        Expr::Kind kind;
        switch (peek().kind) {
        case TokenKind::Equal: kind = Expr::Kind::Equal; break;
        case TokenKind::NotEqual: kind = Expr::Kind::NotEqual; break;
        case TokenKind::Less: kind = Expr::Kind::Less; break;
        case TokenKind::Greater: kind = Expr::Kind::Greater; break;
        case TokenKind::LessEqual: kind = Expr::Kind::LessEqual; break;
        case TokenKind::GreaterEqual: kind = Expr::Kind::GreaterEqual; break;
        case TokenKind::Name:
            // The operator in arrives as a name token. Other names, such as and or or, end the
            // comparison and are left for the callers.
            if (peek().text != "in") return left;
            kind = Expr::Kind::In;
            break;
        default: return left;
        }
        std::size_t offset = take().offset;
        left = binary(kind, offset, std::move(left), parse_sum());
    }
}

std::unique_ptr<Expr> Parser::parse_sum() {
    std::unique_ptr<Expr> left = parse_primary();
    while (peek().kind == TokenKind::Plus) {
        std::size_t offset = take().offset;
        left = binary(Expr::Kind::Add, offset, std::move(left), parse_primary());
    }
    return left;
}

std::string Parser::text_literal(const Token& token) const {
    // The token, quotes included, is read as a JSON string, so JSON's escapes apply: \n is
    // decoded, while \q or a raw line break inside the quotes is refused. With exceptions off, bad
    // input gives a discarded value, which the type test catches.
    json value = json::parse(token.text, nullptr, false);
    if (!value.is_string()) fail(token.offset, "invalid text literal " + std::string(token.text));
    return value.get<std::string>();
}

std::unique_ptr<Expr> Parser::parse_primary() {
    // This must be a copy: peek refers to token_, which take overwrites.
    const Token token = peek();
    switch (token.kind) {
    case TokenKind::Number: {
        take();
        json value = json::parse(token.text, nullptr, false);
        // The lexer accepts more than JSON does: 007 reaches this point as one token and is
        // refused for its leading zeros.
        if (!value.is_number()) fail(token.offset, "invalid number " + std::string(token.text));
        auto expr = make(Expr::Kind::Literal, token.offset, {});
        expr->literal = std::move(value);
        return expr;
    }
    case TokenKind::String: {
        take();
        auto expr = make(Expr::Kind::Literal, token.offset, {});
        expr->literal = text_literal(token);
        return expr;
    }
    case TokenKind::LParen: {
        take();
        std::unique_ptr<Expr> inner = expression();
        expect(TokenKind::RParen, "')'");
        // Parentheses leave no node of their own; the grouping shows only in the shape of the
        // tree.
        return inner;
    }
    case TokenKind::Name: break;
    case TokenKind::End: fail(token.offset, "expected an expression");
    default: fail(token.offset, "expected an expression, found '" + std::string(token.text) + "'");
    }
    const std::string_view word = token.text;
    // "a == not b" fails here, because not is accepted only in front of a whole comparison; "a ==
    // (not b)" works.
    if (word == "and" || word == "or" || word == "not" || word == "in") {
        fail(token.offset, "expected an expression, found '" + std::string(word) + "'");
    }
    take();
    // These words are tested before calls and paths, so no variable or function of these names can
    // be reached by its bare name.
    if (word == "true" || word == "false" || word == "null") {
        auto expr = make(Expr::Kind::Literal, token.offset, {});
        expr->literal = word == "true" ? json(true) : word == "false" ? json(false) : json(nullptr);
        return expr;
    }
    // A dotted name is not callable: "a.b(1)" is read as a path, and the parenthesis is then
    // refused. Blanks before the parenthesis do not matter, so "length (x)" is a call.
    if (peek().kind == TokenKind::LParen && word.find('.') == std::string_view::npos) return parse_call(token);
    auto expr = make(Expr::Kind::Path, token.offset, {});
    expr->text = std::string(word);
    std::size_t start = 0;
    // Without a further dot, dot becomes the word's size and start passes it, which ends the loop.
    // For "xs.0.name" start runs through 0, 3, 5 and 10, giving xs, 0 and name. The lexer lets no
    // empty segment through.
    while (start <= word.size()) {
        std::size_t dot = std::min(word.find('.', start), word.size());
        PathSegment segment;
        segment.key = std::string(word.substr(start, dot - start));
        if (is_all_digits(segment.key)) {
            std::size_t index = 0;
            auto [end, error] = std::from_chars(segment.key.data(), segment.key.data() + segment.key.size(), index);
            // A segment of digits keeps its text as key and gets a number as well. One too large
            // for size_t is no error; its index just stays unset.
            if (error == std::errc() && end == segment.key.data() + segment.key.size()) segment.index = index;
        }
        expr->segments.push_back(std::move(segment));
        start = dot + 1;
    }
    return expr;
}

std::unique_ptr<Expr> Parser::parse_call(const Token& name) {
    take();  // "("
    std::vector<std::unique_ptr<Expr>> arguments;
    if (peek().kind != TokenKind::RParen) {
        while (true) {
            // A comma demands another argument, so "f(a,)" fails on the closing parenthesis. Each
            // argument is a full expression and counts towards the descent limit.
            arguments.push_back(expression());
            if (peek().kind != TokenKind::Comma) break;
            take();
        }
    }
    expect(TokenKind::RParen, "',' or ')'");
    const std::string function(name.text);
    const std::size_t count = arguments.size();
    // This throws on every call, so the code after it runs only when the count is right.
    auto wrong_count = [&](std::size_t wanted) {
        fail(name.offset, "function '" + function + "' takes " + std::to_string(wanted) +
                              (wanted == 1 ? " argument" : " arguments") + ", not " + std::to_string(count));
    };
    std::unique_ptr<Expr> expr;
    // A registered function takes precedence over a built-in one of the same name.
    if (hooks_.callbacks) {
        auto found = hooks_.callbacks->find(function);
        if (found != hooks_.callbacks->end()) {
            auto overload = found->second.find(count);
            // A registered name hides the built-in one for every argument count: with a
            // two-argument length registered, "length(x)" is an error and does not fall back to
            // the built-in.
            if (overload == found->second.end()) {
                // With a single registered count the message can say which one is wanted.
                if (found->second.size() == 1) wrong_count(found->second.begin()->first);
                fail(name.offset, "function '" + function + "' takes no overload of " + std::to_string(count) + " arguments");
            }
            expr = make(Expr::Kind::Call, name.offset, std::move(arguments));
            expr->callback = overload->second;
        }
    }
    // Still null here means that no registered function has this name.
    if (!expr) {
        const BuiltinInfo* builtin = find_builtin(function);
        if (!builtin) fail(name.offset, "unknown function '" + function + "'");
        if (builtin->arguments != count) wrong_count(builtin->arguments);
        expr = make(Expr::Kind::Call, name.offset, std::move(arguments));
        expr->builtin = builtin->id;
    }
    expr->text = function;
    return expr;
}

}  // namespace

// The source must be in its final place in the tree before this call. If parsing throws, the root
// may hold the nodes finished so far.
void parse_tree(Tree& tree, const ParseHooks& hooks) {
    Parser parser(tree, hooks);
    parser.parse();
}

}  // namespace Quillmark::Templates
