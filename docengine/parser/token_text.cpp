#include "docengine/parser/token_text.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace Quillmark {

namespace {

constexpr std::array<std::string_view, 12> NO_SPACE_BEFORE = {")", "]", ",", ";", "::", ".", "->", "...", "<", ">", ">>", "["};
constexpr std::array<std::string_view, 8> NO_SPACE_AFTER = {"(", "[", "::", ".", "->", "<", "~", "!"};
constexpr std::array<std::string_view, 7> SIGN_CONTEXT = {"(", ",", "=", "{", "[", "<", "return"};

template <std::size_t N>
bool is_one_of(const std::array<std::string_view, N>& set, const std::string& token) {
    return std::find(set.begin(), set.end(), token) != set.end();
}

// A "(" right after a name, literal, ">" or "]" is a call or a function-style cast.
bool ends_callable(const std::string& token) {
    if (token == ">" || token == "]") return true;
    if (token.empty()) return false;
    const unsigned char c = static_cast<unsigned char>(token.back());
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '"' || c == '\'' ||
           c == '_';
}

bool is_opener(const std::string& t) { return t == "(" || t == "[" || t == "{"; }
bool is_closer(const std::string& t) { return t == ")" || t == "]" || t == "}"; }

}  // namespace

std::string join_tokens(const std::vector<std::string>& tokens) {
    if (tokens.empty()) return {};
    std::string out = tokens[0];
    for (std::size_t i = 1; i < tokens.size(); ++i) {
        const std::string& token = tokens[i];
        const std::string& previous = tokens[i - 1];
        bool no_space = is_one_of(NO_SPACE_BEFORE, token) || is_one_of(NO_SPACE_AFTER, previous);
        if (token == "(" && ends_callable(previous)) no_space = true;
        if (previous == "{" && token == "}") no_space = true;
        // A "-" or "+" at the start or after an operator-like token is a sign and binds to what follows.
        if ((previous == "-" || previous == "+") && (i == 1 || is_one_of(SIGN_CONTEXT, tokens[i - 2]))) no_space = true;
        if (!no_space) out += ' ';
        out += token;
    }
    return out;
}

std::string template_prefix_of(const std::vector<std::string>& tokens) {
    if (tokens.empty() || tokens[0] != "template") return {};
    std::vector<std::string> head;
    int depth = 0;
    for (const auto& token : tokens) {
        head.push_back(token);
        if (token == "<") {
            ++depth;
        } else if (token == ">") {
            if (depth == 1) break;
            --depth;
        } else if (token == ">>") {
            depth -= 2;
            if (depth <= 0) break;
        }
    }
    return join_tokens(head);
}

std::string initializer_of(const std::vector<std::string>& tokens, int name_index) {
    if (name_index < 0) return {};
    const std::size_t n = tokens.size();
    std::size_t i = static_cast<std::size_t>(name_index) + 1;
    while (i < n && tokens[i] == "[") {
        int depth = 0;
        while (i < n) {
            if (tokens[i] == "[") ++depth;
            else if (tokens[i] == "]") --depth;
            ++i;
            if (depth == 0) break;
        }
    }
    if (i >= n) return {};
    std::size_t start = 0;
    bool brace = false;
    if (tokens[i] == "=") {
        start = i + 1;
    } else if (tokens[i] == "{") {
        start = i;
        brace = true;
    } else {
        return {};
    }
    std::vector<std::string> collected;
    int depth = 0;
    for (std::size_t j = start; j < n; ++j) {
        const std::string& token = tokens[j];
        if (is_opener(token)) {
            ++depth;
        } else if (is_closer(token)) {
            if (depth == 0) break;
            --depth;
            if (brace && depth == 0) {
                collected.push_back(token);
                break;
            }
        } else if ((token == "," || token == ";") && depth == 0) {
            break;
        }
        collected.push_back(token);
    }
    return join_tokens(collected);
}

std::string enum_underlying_type_of(const std::vector<std::string>& tokens, int name_index) {
    if (name_index < 0) return {};
    const std::size_t after = static_cast<std::size_t>(name_index) + 1;
    if (after >= tokens.size() || tokens[after] != ":") return {};
    std::vector<std::string> collected;
    for (std::size_t j = after + 1; j < tokens.size() && tokens[j] != "{" && tokens[j] != ";"; ++j)
        collected.push_back(tokens[j]);
    return join_tokens(collected);
}

}  // namespace Quillmark
