// Turns the text of one layout file into tokens, with explicit line ends and indentation.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "strata/token.h"

namespace Strata {

// Works on bytes; only ASCII characters mean anything, whatever the process locale.
class Lexer {
public:
    // A leading UTF-8 byte-order mark is dropped.
    explicit Lexer(std::string source);

    std::vector<Token> tokenize();
    const std::vector<Diagnostic>& diagnostics() const { return diagnostics_; }

private:
    void read_indentation();
    void scan_token();
    void scan_string();
    void scan_colour();
    void push_token(TokenKind kind);
    void report(std::string message);
    char advance();
    bool match(char expected);
    char peek(std::size_t offset = 0) const;
    bool at_end() const { return position_ >= source_.size(); }

    std::string source_;
    std::size_t position_ = 0;
    std::uint64_t line_ = 1;
    bool at_line_start_ = true;
    std::vector<std::size_t> indents_{0};
    std::size_t token_start_ = 0;
    std::vector<Token> tokens_;
    std::vector<Diagnostic> diagnostics_;
};

}  // namespace Strata
