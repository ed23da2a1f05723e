// Walks one translation unit's cursor tree and fills the API model with what the target file declares.
// Private to the parser target.
#pragma once

#include "common/logger.h"
#include "docengine/model/api_model.h"

#include <clang-c/Index.h>

#include <cstddef>
#include <string>
#include <vector>

namespace Quillmark {

struct VisitContext {
    VisitContext(Logger& logger, CXFile target_file, const std::string& file) : target_file(target_file), logger(logger) {
        header.file = file;
    }

    CXFile target_file = nullptr;
    Logger& logger;
    std::vector<ClassInfo> classes;
    HeaderInfo header;

    // "[Parser] " + text at Detail.
    void log(const std::string& text) const { logger.detail("[Parser] " + text); }
};

// A class is addressed by index: extracting a nested class appends to the same list during the walk.
struct MemberVisitContext {
    VisitContext* context = nullptr;
    std::size_t class_index = 0;
    // The access of the anonymous union or struct being walked: its members have no more than it has.
    Access outer_access = Access::Public;
};

CXChildVisitResult visit_top_level(CXCursor cursor, CXCursor parent, CXClientData data);
CXChildVisitResult visit_class_member(CXCursor cursor, CXCursor parent, CXClientData data);

void extract_class(VisitContext& context, CXCursor cursor, const std::string& scope);
FunctionInfo extract_function(CXCursor cursor, Access access);
EnumInfo extract_enum(CXCursor cursor);
AliasInfo extract_alias(CXCursor cursor);

// Declared without a body; a definition with an empty body (`struct tag {};`) is a type of its own.
bool is_forward_declaration(CXCursor cursor);

}  // namespace Quillmark
