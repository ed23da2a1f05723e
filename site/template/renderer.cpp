// The renderer: walks a tree once, looks variables up without copying the data, and keeps every
// value it points at alive for as long as it is used.
#include "site/template/renderer.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "site/template/builtins.h"

namespace Quillmark::Templates {

namespace {

using nlohmann::json;

// Walks a parsed template tree and appends its text to a string, working out expressions as
// pointers to JSON values. render_block takes nodes in order, calling itself for branches and
// included trees and render_for for loops; eval hands operators to eval_binary and functions to
// eval_call. Names are sought among loop variables, then set variables, then the data, and
// included trees share all three. eval either yields a value that is present or throws, so its
// callers read through the pointer untested, while the lookups may come back missing and have to
// be checked.
const json TRUE_VALUE = true;
const json FALSE_VALUE = false;
const json NULL_VALUE = nullptr;

// A value seen by the renderer: a pointer into the data, into the tree, into a loop's own
// per-iteration values (transient), or into an owned result that `keep` holds.
struct Value {
    // Null means that a lookup found nothing, which is not the same as pointing at a JSON null.
    const json* ptr = nullptr;
    // Empty when ptr leads into the data, the tree or a constant, which all outlast the render.
    // Stepping into a part of an owned result moves ptr but leaves keep on the whole, so the part
    // stays alive too.
    std::shared_ptr<const json> keep;
    // Set when a loop overwrites the pointed-to value on its next pass, so the pointer must not be
    // stored beyond the current one.
    bool transient = false;

    static Value owned(json value) {
        Value v;
        v.keep = std::make_shared<const json>(std::move(value));
        v.ptr = v.keep.get();
        return v;
    }
    // Points at the shared constants, so a test allocates nothing and needs no keep.
    static Value boolean(bool b) { return Value{b ? &TRUE_VALUE : &FALSE_VALUE, nullptr, false}; }
    bool missing() const { return ptr == nullptr; }
};

// Decides conditions and the operands of not, and, or. Zero, null and empty texts, arrays and
// objects count as false; the text "0" is true, because only its length matters.
bool truthy(const json& value) {
    switch (value.type()) {
    case json::value_t::null: return false;
    case json::value_t::boolean: return value.get<bool>();
    case json::value_t::number_integer: return value.get<std::int64_t>() != 0;
    case json::value_t::number_unsigned: return value.get<std::uint64_t>() != 0;
    case json::value_t::number_float: return value.get<double>() != 0.0;
    case json::value_t::string: return !value.get_ref<const std::string&>().empty();
    case json::value_t::array:
    case json::value_t::object: return !value.empty();
    default: return true;
    }
}

// The sum of two numbers: an integer while it fits, else a floating-point number.
json add_numbers(const json& left, const json& right) {
    // is_number_integer also holds for unsigned values, so both representations come in here and
    // as_signed has to tell them apart.
    if (left.is_number_integer() && right.is_number_integer()) {
        auto as_signed = [](const json& n, std::int64_t& out) {
            if (n.is_number_unsigned()) {
                std::uint64_t u = n.get<std::uint64_t>();
                // An unsigned value above INT64_MAX would turn negative in the cast, so it is
                // refused and the sum falls to the unsigned or floating-point attempt.
                if (u > static_cast<std::uint64_t>(INT64_MAX)) return false;
                out = static_cast<std::int64_t>(u);
                return true;
            }
            out = n.get<std::int64_t>();
            return true;
        };
        std::int64_t a = 0, b = 0, sum = 0;
        if (as_signed(left, a) && as_signed(right, b) && !__builtin_add_overflow(a, b, &sum)) return sum;
        std::uint64_t usum = 0;
        // Reached when the signed sum does not fit. Unsigned 9223372036854775807 plus unsigned 1
        // overflows above but gives 9223372036854775808 here; a negative number plus a value
        // beyond INT64_MAX skips this and is added as doubles.
        if (left.is_number_unsigned() && right.is_number_unsigned() &&
            !__builtin_add_overflow(left.get<std::uint64_t>(), right.get<std::uint64_t>(), &usum)) {
            return usum;
        }
    }
    return left.get<double>() + right.get<double>();
}

// One object serves one render. If an error is thrown inside a loop, scope_ still holds pointers
// to that loop's locals, which does no harm only because the renderer is dropped along with the
// render.
class Renderer {
public:
    Renderer(const json& data, std::string& out) : data_(data), out_(out) {}

    void render(const Tree& tree) { render_block(tree, tree.root, 0); }

private:
    struct ScopeEntry {
        std::string_view name;
        Value value;
    };

    [[noreturn]] void fail(const Tree& tree, std::size_t offset, const std::string& message) const {
        fail_at(Error::Kind::Render, tree, offset, message);
    }

    [[noreturn]] void fail_operands(const Tree& tree, const Expr& expr, const char* what, const json& left,
                                    const json& right) const {
        fail(tree, expr.offset, std::string("cannot ") + what + " " + type_name(left) + " and " + type_name(right));
    }

    void render_block(const Tree& tree, const Block& block, std::size_t depth);
    void render_for(const Tree& tree, const Node& node, std::size_t depth);
    Value eval(const Tree& tree, const Expr& expr);
    Value eval_call(const Tree& tree, const Expr& expr);
    Value eval_binary(const Tree& tree, const Expr& expr);
    Value lookup(std::string_view first, const std::vector<PathSegment>* rest, std::string_view dotted) const;
    // A path expression must have at least one segment: the first names the root and lookup walks
    // the others.
    Value lookup_path(const Expr& expr) const { return lookup(expr.segments[0].key, &expr.segments, {}); }
    Value lookup_dotted(std::string_view dotted) const { return lookup({}, nullptr, dotted); }
    Value root_value(std::string_view name) const;

    const json& data_;
    std::string& out_;
    std::vector<ScopeEntry> scope_;  // loop variables, innermost last
    std::map<std::string, Value, std::less<>> variables_;  // set by "set", for the whole render
};

void Renderer::render_block(const Tree& tree, const Block& block, std::size_t depth) {
    // The root block has depth 0 and each branch, loop body or include adds one, so 128 nested
    // levels still render and the next one throws. An empty block has no node to point at and is
    // reported at offset 0.
    if (depth > MAX_RENDER_DEPTH) {
        fail(tree, block.empty() ? 0 : block.front().offset,
             "statements and includes nested deeper than " + std::to_string(MAX_RENDER_DEPTH) + " levels");
    }
    for (const Node& node : block) {
        switch (node.kind) {
        case Node::Kind::Text: out_.append(node.text); break;
        // The temporary Value lives until the end of the full expression, so an owned result is
        // still alive while it is being printed.
        case Node::Kind::Print: append_printed(out_, *eval(tree, *node.expr).ptr); break;
        case Node::Kind::If:
            for (const Branch& branch : node.branches) {
                // Branches are tried in order and only the first match renders; later conditions
                // are not evaluated, so they cannot raise errors. A branch without a condition
                // matches at once.
                if (!branch.condition || truthy(*eval(tree, *branch.condition).ptr)) {
                    render_block(tree, branch.body, depth + 1);
                    break;
                }
            }
            break;
        case Node::Kind::For: render_for(tree, node, depth); break;
        case Node::Kind::Set: {
            Value value = eval(tree, *node.expr);
            // A loop's per-iteration values change under the pointer; keep a copy of those.
            if (value.transient) value = Value::owned(*value.ptr);
            variables_.insert_or_assign(node.value_name, std::move(value));
            break;
        }
        case Node::Kind::Include:
            // Passing the included tree along makes error offsets refer to its own source.
            // Variables it sets stay set for the including template afterwards.
            if (node.included) render_block(*node.included, node.included->root, depth + 1);
            break;
        }
    }
}

void Renderer::render_for(const Tree& tree, const Node& node, std::size_t depth) {
    // Evaluated before the scope grows, so "loop" in this expression means the enclosing loop.
    // Holding the Value for the whole loop keeps an owned list alive even if the body sets the
    // same variable to something else.
    const Value collection = eval(tree, *node.expr);
    const json& items = *collection.ptr;
    const bool pairs = !node.key_name.empty();
    if (pairs && !items.is_object()) {
        fail(tree, node.expr->offset, "'for " + node.key_name + ", " + node.value_name + " in' needs an object, not " + type_name(items));
    }
    if (!pairs && !items.is_array()) {
        fail(tree, node.expr->offset, "'for " + node.value_name + " in' needs an array, not " + type_name(items) +
                                          (items.is_object() ? " (use 'for key, value in' for an object)" : ""));
    }
    if (items.empty()) return;

    json loop = {{"index", 0}, {"is_first", true}, {"is_last", false}};
    // These references stay valid because the loop only assigns to existing members of the object
    // and adds none.
    json& index = loop["index"];
    json& is_first = loop["is_first"];
    json& is_last = loop["is_last"];
    json key;
    const std::size_t scope_size = scope_.size();
    // Pushing order decides shadowing, as the search runs from the back: the value name hides an
    // equal key name, and either hides "loop".
    scope_.push_back(ScopeEntry{"loop", Value{&loop, nullptr, true}});
    if (pairs) scope_.push_back(ScopeEntry{node.key_name, Value{&key, nullptr, true}});
    // Items inherit keep and transience from the collection: looping over an outer "loop" object
    // yields values that change with that outer loop, so "set" has to copy them as well.
    scope_.push_back(ScopeEntry{node.value_name, Value{nullptr, collection.keep, collection.transient}});
    // Kept as an index, not a reference, since nested loops push onto scope_ and may move its
    // storage.
    const std::size_t value_slot = scope_.size() - 1;

    const std::size_t count = items.size();
    std::size_t i = 0;
    for (auto it = items.begin(); it != items.end(); ++it, ++i) {
        // With three items, index runs 0, 1, 2; is_first holds at 0 and is_last at 2, where 2 + 1
        // equals the count.
        index = i;
        is_first = i == 0;
        is_last = i + 1 == count;
        if (pairs) key = it.key();
        scope_[value_slot].value.ptr = &*it;
        render_block(tree, node.body, depth + 1);
    }
    // Drops this loop's entries together, before the locals they point at go away.
    scope_.resize(scope_size);
}

// A loop variable hides a set variable of the same name, so setting that name inside the loop
// shows only after the loop ends. Data that is not an object offers no names at all.
Value Renderer::root_value(std::string_view name) const {
    for (auto it = scope_.rbegin(); it != scope_.rend(); ++it) {
        if (it->name == name) return it->value;
    }
    auto variable = variables_.find(name);
    if (variable != variables_.end()) return variable->second;
    if (data_.is_object()) {
        auto found = data_.find(name);
        if (found != data_.end()) return Value{&*found, nullptr, false};
    }
    return {};
}

// Follows a path from its first name: either parsed segments or a dotted text given at render time.
Value Renderer::lookup(std::string_view first, const std::vector<PathSegment>* rest, std::string_view dotted) const {
    std::size_t start = 0;
    // Without parsed segments the first name is cut from the text, and the passed-in first is
    // ignored.
    if (!rest) {
        std::size_t dot = std::min(dotted.find('.'), dotted.size());
        first = dotted.substr(0, dot);
        // For "a.b" this is 2, where "b" begins. For "a" it is also 2, past the size of 1, so the
        // loop below does not run.
        start = dot + 1;
    }
    Value value = root_value(first);
    auto step = [&](std::string_view key, std::size_t index) {
        const json& current = *value.ptr;
        if (current.is_object()) {
            // Objects are searched by the key's text even when it is all digits; the index counts
            // only for arrays.
            auto found = current.find(key);
            value.ptr = found == current.end() ? nullptr : &*found;
        } else if (current.is_array() && index < current.size()) {
            value.ptr = &current[index];
        } else {
            value.ptr = nullptr;
        }
    };
    if (rest) {
        // Starts at 1 because segment 0 was resolved as the root. The walk stops at the first
        // missing step, since step reads through value.ptr.
        for (std::size_t i = 1; i < rest->size() && value.ptr; ++i) step((*rest)[i].key, (*rest)[i].index);
        return value;
    }
    while (value.ptr && start <= dotted.size()) {
        std::size_t dot = std::min(dotted.find('.', start), dotted.size());
        std::string_view key = dotted.substr(start, dot - start);
        std::size_t index = static_cast<std::size_t>(-1);
        // Up to 18 digits fit a 64-bit index without overflow. Longer or non-digit keys keep the
        // largest index, which the bounds check in step turns into a missing value.
        if (!key.empty() && std::all_of(key.begin(), key.end(), [](char c) { return c >= '0' && c <= '9'; }) && key.size() < 19) {
            index = 0;
            for (char c : key) index = index * 10 + static_cast<std::size_t>(c - '0');
        }
        step(key, index);
        start = dot + 1;
    }
    return value;
}

Value Renderer::eval(const Tree& tree, const Expr& expr) {
    switch (expr.kind) {
    case Expr::Kind::Literal: return Value{&expr.literal, nullptr, false};
    case Expr::Kind::Path: {
        Value value = lookup_path(expr);
        if (value.missing()) fail(tree, expr.offset, "variable '" + expr.text + "' not found");
        return value;
    }
    case Expr::Kind::Call: return eval_call(tree, expr);
    case Expr::Kind::Not: return Value::boolean(!truthy(*eval(tree, *expr.operands[0]).ptr));
    case Expr::Kind::And:
        // The right operand is evaluated only if the left is true, so it may use a variable whose
        // existence the left one tests. The result is a boolean, not one of the operands.
        return Value::boolean(truthy(*eval(tree, *expr.operands[0]).ptr) && truthy(*eval(tree, *expr.operands[1]).ptr));
    case Expr::Kind::Or:
        return Value::boolean(truthy(*eval(tree, *expr.operands[0]).ptr) || truthy(*eval(tree, *expr.operands[1]).ptr));
    default: return eval_binary(tree, expr);
    }
}

Value Renderer::eval_binary(const Tree& tree, const Expr& expr) {
    const Value left_value = eval(tree, *expr.operands[0]);
    const Value right_value = eval(tree, *expr.operands[1]);
    const json& left = *left_value.ptr;
    const json& right = *right_value.ptr;
    switch (expr.kind) {
    // Equality accepts any pair of types: 1 equals 1.0, while a number and a text are simply
    // unequal and raise no error.
    case Expr::Kind::Equal: return Value::boolean(left == right);
    case Expr::Kind::NotEqual: return Value::boolean(left != right);
    case Expr::Kind::Less:
    case Expr::Kind::Greater:
    case Expr::Kind::LessEqual:
    case Expr::Kind::GreaterEqual: {
        // Only numbers with numbers and texts with texts; JSON's order across types means nothing here.
        bool comparable = (left.is_number() && right.is_number()) || (left.is_string() && right.is_string());
        if (!comparable) fail_operands(tree, expr, "compare", left, right);
        bool less = left < right;
        bool greater = right < left;
        switch (expr.kind) {
        case Expr::Kind::Less: return Value::boolean(less);
        case Expr::Kind::Greater: return Value::boolean(greater);
        case Expr::Kind::LessEqual: return Value::boolean(!greater);
        default: return Value::boolean(!less);
        }
    }
    case Expr::Kind::In:
        // Membership means an equal element in an array, a key in an object, or a substring in a
        // text.
        if (right.is_array()) return Value::boolean(std::find(right.begin(), right.end(), left) != right.end());
        if (right.is_object() && left.is_string()) return Value::boolean(right.contains(left.get_ref<const std::string&>()));
        if (right.is_string() && left.is_string()) {
            return Value::boolean(right.get_ref<const std::string&>().find(left.get_ref<const std::string&>()) != std::string::npos);
        }
        // Does not return, so control cannot run on into the Add case.
        fail_operands(tree, expr, "look for", left, right);
    case Expr::Kind::Add:
        if (left.is_string() && right.is_string()) {
            return Value::owned(left.get_ref<const std::string&>() + right.get_ref<const std::string&>());
        }
        if (left.is_number() && right.is_number()) return Value::owned(add_numbers(left, right));
        fail_operands(tree, expr, "add", left, right);
    default: fail(tree, expr.offset, "unknown operator");
    }
}

Value Renderer::eval_call(const Tree& tree, const Expr& expr) {
    const auto& operands = expr.operands;
    switch (expr.builtin) {
    case Builtin::Exists: {
        const Value name = eval(tree, *operands[0]);
        if (!name.ptr->is_string()) fail(tree, expr.offset, "exists needs a variable name as text, not " + type_name(*name.ptr));
        // The text is itself a path, such as "page.title", looked up at render time. A value that
        // is present but null counts as existing.
        return Value::boolean(!lookup_dotted(name.ptr->get_ref<const std::string&>()).missing());
    }
    case Builtin::ExistsIn: {
        const Value object = eval(tree, *operands[0]);
        const Value key = eval(tree, *operands[1]);
        if (!key.ptr->is_string()) fail(tree, expr.offset, "existsIn needs a key as text, not " + type_name(*key.ptr));
        // The key is taken whole, so dots in it are not steps, and a first argument that is not an
        // object gives false rather than an error.
        return Value::boolean(object.ptr->is_object() && object.ptr->contains(key.ptr->get_ref<const std::string&>()));
    }
    case Builtin::Default: {
        // A path that names nothing is not an error here: that is what default is for.
        const Expr& first = *operands[0];
        // Only a bare path may be missing; a missing name inside a larger expression still throws.
        // The fallback is evaluated only when needed, for a missing or null value.
        Value value = first.kind == Expr::Kind::Path ? lookup_path(first) : eval(tree, first);
        if (value.missing() || value.ptr->is_null()) return eval(tree, *operands[1]);
        return value;
    }
    default: break;
    }
    // arguments holds bare pointers, so values must stay alive until the call returns to keep
    // owned operands from being freed.
    std::vector<Value> values;
    values.reserve(operands.size());
    Arguments arguments;
    arguments.reserve(operands.size());
    for (const auto& operand : operands) {
        values.push_back(eval(tree, *operand));
        arguments.push_back(values.back().ptr);
    }
    if (expr.callback) {
        json result;
        try {
            result = (*expr.callback)(arguments);
        } catch (const Error&) {
            // An Error keeps the kind and place it already has; other standard exceptions are
            // turned into a render error at this call.
            throw;
        } catch (const std::exception& e) {
            fail(tree, expr.offset, "function '" + expr.text + "' failed: " + e.what());
        }
        return Value::owned(std::move(result));
    }
    json result;
    std::string error;
    if (!call_value_builtin(expr.builtin, arguments, result, &error)) fail(tree, expr.offset, error);
    return Value::owned(std::move(result));
}

}  // namespace

// Text is appended as the walk goes, so after an error out keeps what was rendered up to that
// point.
void render_tree(const Tree& tree, const json& data, std::string& out) {
    Renderer renderer(data, out);
    renderer.render(tree);
}

}  // namespace Quillmark::Templates
