// Source positions of template nodes, worked out only when a message needs them.
#include "site/template/tree.h"

#include <algorithm>

namespace Quillmark::Templates {

// Turns a byte offset into a line and column by counting newlines before it, so that fail_at can
// throw an error naming the template and place.
SourcePosition position_of(std::string_view source, std::size_t offset) {
    offset = std::min(offset, source.size());
    SourcePosition position;
    std::string_view before = source.substr(0, offset);
    position.line += static_cast<std::size_t>(std::count(before.begin(), before.end(), '\n'));
    std::size_t line_start = before.rfind('\n');
    position.column = line_start == std::string_view::npos ? offset + 1 : offset - line_start;
    return position;
}

void fail_at(Error::Kind kind, const Tree& tree, std::size_t offset, const std::string& message) {
    SourcePosition position = position_of(tree.source, offset);
    throw Error(kind, message, tree.name, position.line, position.column);
}

}  // namespace Quillmark::Templates
