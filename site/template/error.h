// The one exception type of the template engine: what went wrong and where.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>

namespace Quillmark::Templates {

class Error : public std::runtime_error {
public:
    enum class Kind { Parse, Render, File };

    // what() is "<file>:<line>:<column>: <message>"; a file error is its message alone, which names
    // the path, so that callers can show it as it stands.
    Error(Kind kind, std::string message, std::string file = {}, std::size_t line = 0, std::size_t column = 0);

    Kind kind() const { return kind_; }
    const std::string& message() const { return message_; }
    const std::string& file() const { return file_; }
    std::size_t line() const { return line_; }
    std::size_t column() const { return column_; }

private:
    Kind kind_;
    std::string message_;
    std::string file_;
    std::size_t line_;
    std::size_t column_;
};

// The error of a template file that cannot be read.
Error file_error(const std::string& path);

}  // namespace Quillmark::Templates
