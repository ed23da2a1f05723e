#include "docengine/parser/cpp_parser.h"

#include "docengine/parser/clang_text.h"
#include "docengine/parser/declaration_extractor.h"

#include <clang-c/Index.h>

#include <memory>
#include <type_traits>

namespace Quillmark {

namespace {

// Disposes on every path out of parse_file, the unit before the index (reverse order of declaration).
struct IndexDisposer {
    void operator()(void* index) const { clang_disposeIndex(index); }
};
struct UnitDisposer {
    void operator()(CXTranslationUnit unit) const { clang_disposeTranslationUnit(unit); }
};
using IndexHandle = std::unique_ptr<void, IndexDisposer>;
using UnitHandle = std::unique_ptr<std::remove_pointer_t<CXTranslationUnit>, UnitDisposer>;

void log_summary(const CppParser& parser, const std::string& path, const std::vector<ClassInfo>& classes,
                 const HeaderInfo& header) {
    std::size_t structs = 0;
    for (const auto& info : classes)
        if (info.is_struct) ++structs;
    parser.log("Found " + std::to_string(classes.size() - structs) + " classes, " + std::to_string(structs) +
                   " structs, " + std::to_string(header.functions.size()) + " functions, " +
                   std::to_string(header.aliases.size()) + " aliases, " + std::to_string(header.enums.size()) +
                   " enums in " + path,
               false);
    for (const auto& info : classes) {
        std::size_t by_access[3] = {0, 0, 0};
        for (const auto& method : info.methods) {
            const int access = static_cast<int>(method.access);
            if (access >= 0 && access < 3) ++by_access[access];
        }
        parser.log(std::string(info.is_struct ? "Struct: " : "Class: ") +
                       (info.scope.empty() ? "" : info.scope + "::") + info.name + " with " +
                       std::to_string(info.methods.size()) + " methods, " + std::to_string(info.fields.size()) +
                       " fields",
                   false);
        parser.log("  Public methods: " + std::to_string(by_access[0]), false);
        parser.log("  Protected methods: " + std::to_string(by_access[1]), false);
        parser.log("  Private methods: " + std::to_string(by_access[2]), false);
    }
}

}  // namespace

void CppParser::log(const std::string& text, bool detail) const {
    logger.log("[Parser] " + text, detail ? Logger::Level::Detail : Logger::Level::Info);
}

std::vector<std::string> CppParser::compiler_arguments() const {
    std::vector<std::string> args = {"-x", "c++", "-std=c++17", "-Wdocumentation", "-fparse-all-comments",
                                     "-DQ_OBJECT=", "-Dsignals=public", "-Dslots=", "-Demit=", "-DQ_DECL_EXPORT=",
                                     "-DQ_DECL_IMPORT="};
    for (const auto& define : options.defines) args.push_back("-D" + define);
    for (const auto& directory : options.system_include_dirs) {
        args.push_back("-isystem");
        args.push_back(directory);
    }
    for (const auto& directory : options.include_dirs) {
        args.push_back("-I");
        args.push_back(directory);
    }
    return args;
}

ParseResult CppParser::parse_file(const std::string& path) const {
    ParseResult result;
    result.file = path;
    log("Parsing: " + path, false);

    IndexHandle index(clang_createIndex(0, 0));
    if (!index) {
        result.error = "Failed to create index";
        log(result.error, false);
        return result;
    }

    const std::vector<std::string> args = compiler_arguments();
    std::vector<const char*> argv;
    argv.reserve(args.size());
    for (const auto& arg : args) argv.push_back(arg.c_str());
    UnitHandle unit(clang_parseTranslationUnit(index.get(), path.c_str(), argv.data(), static_cast<int>(argv.size()),
                                               nullptr, 0, CXTranslationUnit_DetailedPreprocessingRecord));
    if (!unit) {
        result.error = "Failed to parse translation unit";
        log(result.error, false);
        return result;
    }

    std::vector<std::string> errors;
    for (unsigned i = 0; i < clang_getNumDiagnostics(unit.get()); ++i) {
        CXDiagnostic diagnostic = clang_getDiagnostic(unit.get(), i);
        if (clang_getDiagnosticSeverity(diagnostic) >= CXDiagnostic_Error)
            errors.push_back(
                to_text(clang_formatDiagnostic(diagnostic, CXDiagnostic_DisplaySourceLocation | CXDiagnostic_DisplayColumn)));
        clang_disposeDiagnostic(diagnostic);
    }
    for (const auto& text : errors) logger.error("[Parser] " + text + COMPILE_ERROR_HINT);

    CXFile file = clang_getFile(unit.get(), path.c_str());
    if (!file) {
        result.error = "Failed to get CXFile for the target file";
        log(result.error, false);
        return result;
    }

    VisitContext context(logger, file, path);
    log("Starting filtered AST traversal", false);
    clang_visitChildren(clang_getTranslationUnitCursor(unit.get()), visit_top_level, &context);
    log("Filtered AST traversal complete", false);
    log_summary(*this, path, context.classes, context.header);

    unit.reset();
    index.reset();
    log("Cleanup complete", false);

    result.classes = std::move(context.classes);
    for (auto& info : result.classes) info.header = path;
    result.header = std::move(context.header);
    result.ok = true;
    return result;
}

}  // namespace Quillmark
