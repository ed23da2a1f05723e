// The preprocessor lines of a source text, read without a compiler: directives with comments left out, and
// conditions evaluated as far as what is known of the macros allows.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Quillmark {

bool is_identifier_char(char c);
std::string leading_identifier(const std::string& text);

// One "#word rest" line; comments are blanked out and continued lines joined first. Text after the last
// directive comes as a last entry with an empty word.
struct Directive {
    std::string word;  // include, if, ifdef, ifndef, elif, else, endif, define, undef, pragma, ...
    std::string rest;  // what follows the word, without blanks at either end
    bool code_before = false;  // text other than directives stands between the previous directive and this one
};
std::vector<Directive> directives_of(const std::string& text);

// The name and whether angled, of an include line's operand; an empty name for a computed include.
std::pair<std::string, bool> include_operand(const std::string& rest);

// A value of a conditional expression, or none when it depends on what cannot be known without a parse.
using Known = std::optional<long long>;

// Evaluates #if expressions: defined(), __has_include(), __cplusplus (C++17), integers, ! && || ?:,
// comparisons, + and -. A function-like macro, or a macro whose text is unknown, makes the value unknown,
// except where && and || decide without it.
class ConditionEvaluator {
public:
    // For a macro name: its text when defined, nullopt inside when known to be undefined, nullopt when unknown.
    using Lookup = std::function<std::optional<std::optional<std::string>>(const std::string&)>;
    // Whether an include operand (name, angled) resolves.
    using Exists = std::function<bool(const std::string&, bool)>;

    ConditionEvaluator(Lookup lookup, Exists exists, int depth = 0);

    Known evaluate(const std::string& expression);
    Known is_defined(const std::string& name) const;

private:
    void skip_blanks();
    bool take(const char* op);
    Known conditional();
    Known logical_or();
    Known logical_and();
    Known comparison();
    Known additive();
    Known unary();

    Lookup lookup;
    Exists exists;
    int depth;
    std::string text;
    std::size_t at = 0;
};

}  // namespace Quillmark
