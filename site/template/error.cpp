// Error texts of the template engine.
#include "site/template/error.h"

#include <utility>

namespace Quillmark::Templates {

namespace {

// Builds the text of the engine's errors: a parse or render error gets its place in front, as in
// "page.html:3:7: message", while a file error, or one without a file name, stays the bare
// message.
std::string describe(Error::Kind kind, const std::string& message, const std::string& file, std::size_t line,
                     std::size_t column) {
    if (kind == Error::Kind::File || file.empty()) return message;
    return file + ":" + std::to_string(line) + ":" + std::to_string(column) + ": " + message;
}

}  // namespace

// The base class is built first, so describe reads the strings before they are moved into the
// fields.
Error::Error(Kind kind, std::string message, std::string file, std::size_t line, std::size_t column)
    : std::runtime_error(describe(kind, message, file, line, column)),
      kind_(kind),
      message_(std::move(message)),
      file_(std::move(file)),
      line_(line),
      column_(column) {}

Error file_error(const std::string& path) {
    return Error(Error::Kind::File, "failed accessing file at '" + path + "'");
}

}  // namespace Quillmark::Templates
