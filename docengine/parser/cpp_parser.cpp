/*
 * Parses one header through libclang and turns what it declares into a ParseResult. The parse gets
 * a small in-memory main file that only includes the header, and the unit is then walked with
 * visit_top_level, which fills a VisitContext that walked() empties into the result. Compile
 * errors are logged but do not stop the walk; they do stop the guests from being read. In a unit
 * without errors, document_guests walks the same unit again for a guest, once the checks show that
 * it reads there as it would alone.
 */
#include "docengine/parser/cpp_parser.h"

#include "docengine/parser/clang_text.h"
#include "docengine/parser/declaration_extractor.h"
#include "docengine/parser/guest_headers.h"
#include "docengine/parser/opening_include.h"

#include <clang-c/Index.h>

#include <filesystem>
#include <memory>
#include <set>
#include <system_error>
#include <type_traits>

namespace Quillmark {

namespace {

// Disposes on every path out of parse_file, the unit before the index (reverse order of declaration).
struct IndexDisposer {
    // CXIndex is a plain void pointer, so its unique_ptr needs a deleter of its own.
    void operator()(void* index) const { clang_disposeIndex(index); }
};
struct UnitDisposer {
    void operator()(CXTranslationUnit unit) const { clang_disposeTranslationUnit(unit); }
};
using IndexHandle = std::unique_ptr<void, IndexDisposer>;
using UnitHandle = std::unique_ptr<std::remove_pointer_t<CXTranslationUnit>, UnitDisposer>;

// A header parsed as the main file of its unit escapes its own `#pragma once` and include guard, so one
// that the library includes back is defined twice. Parsing it through a main file that only includes it
// makes it an ordinary included file. A path that an include line cannot spell is parsed as the main file.
struct MainFile {
    std::string name;
    std::string text;
    // True when `text` has to be handed to libclang as an unsaved file; false when `name` is the
    // real path and libclang reads it from disk.
    bool in_memory = false;
};

// For /src/a.h the name is /src/a.h.quillmark-main.cpp and the text is one line that includes
// "/src/a.h". document_guests calls this too, only to learn whether a path can be spelled in an
// include line.
MainFile main_file_for(const std::string& path) {
    std::error_code ec;
    const std::string absolute = std::filesystem::absolute(path, ec).string();
    // A quote would end the file name early and a line break would end the directive, so such a
    // path is used directly.
    if (ec || absolute.find_first_of("\"\n\r") != std::string::npos) return {path, "", false};
    return {absolute + ".quillmark-main.cpp", "#include \"" + absolute + "\"\n", true};
}

// Where a unit of the header alone ends: after its last token that is not a comment.
std::pair<unsigned, unsigned> end_of_last_token(CXTranslationUnit unit, const std::string& path) {
    CXFile file = clang_getFile(unit, path.c_str());
    std::size_t size = 0;
    // Without the file or its contents in the unit, the start of the file, 1:1, stands in for its
    // end.
    if (!file || !clang_getFileContents(unit, file, &size)) return {1, 1};
    CXToken* tokens = nullptr;
    unsigned count = 0;
    clang_tokenize(unit,
                   clang_getRange(clang_getLocationForOffset(unit, file, 0),
                                  clang_getLocationForOffset(unit, file, static_cast<unsigned>(size))),
                   &tokens, &count);
    // `last` counts the tokens still kept, so a file that holds nothing but comments ends at 0 and
    // keeps the position 1:1.
    unsigned line = 1, column = 1, last = count;
    while (last > 0 && clang_getTokenKind(tokens[last - 1]) == CXToken_Comment) --last;
    // The end of a token's extent lies just past its last character: a closing brace at 10:1 gives
    // 10:2.
    if (last > 0)
        clang_getSpellingLocation(clang_getRangeEnd(clang_getTokenExtent(unit, tokens[last - 1])), nullptr, &line,
                                  &column, nullptr);
    if (tokens) clang_disposeTokens(unit, tokens, count);
    return {line, column};
}

// An error line as clang formats it; one that clang places in the generated main file (the end of input, where
// a brace the header opened is still open) names the header, where a unit of the header alone places it.
std::string error_text(CXTranslationUnit unit, CXDiagnostic diagnostic, const MainFile& main_file,
                       const std::string& path) {
    std::string text =
        to_text(clang_formatDiagnostic(diagnostic, CXDiagnostic_DisplaySourceLocation | CXDiagnostic_DisplayColumn));
    if (!main_file.in_memory) return text;
    CXFile file = nullptr;
    unsigned line = 0, column = 0;
    clang_getSpellingLocation(clang_getDiagnosticLocation(diagnostic), &file, &line, &column, nullptr);
    // The start of the formatted line, for example /src/a.h.quillmark-main.cpp:2:1. Only this part
    // is replaced below, so the severity and the message after it stay as clang wrote them.
    const std::string shown = main_file.name + ":" + std::to_string(line) + ":" + std::to_string(column);
    // The text is rewritten only when the error lies in the generated file and the line really
    // starts with that position; otherwise cutting shown.size() characters would eat into the
    // message.
    if (!file || to_text(clang_getFileName(file)) != main_file.name || text.rfind(shown, 0) != 0) return text;
    const auto [header_line, header_column] = end_of_last_token(unit, path);
    CXFile header = clang_getFile(unit, path.c_str());
    return (header ? to_text(clang_getFileName(header)) : path) + ":" + std::to_string(header_line) + ":" +
           std::to_string(header_column) + text.substr(shown.size());
}

// The file's result from its walk.
ParseResult walked(const std::string& path, VisitContext& context) {
    ParseResult result;
    result.file = path;
    // The context is drained here, so anything that reads its classes or header, such as
    // log_summary, has to run before this call.
    result.classes = std::move(context.classes);
    for (auto& info : result.classes) info.header = path;
    result.header = std::move(context.header);
    result.ok = true;
    return result;
}

// Adds up the amounts of all of libclang's memory categories. The entries belong to the usage
// object, so they are read before it is disposed.
std::uint64_t unit_memory(CXTranslationUnit unit) {
    CXTUResourceUsage usage = clang_getCXTUResourceUsage(unit);
    std::uint64_t bytes = 0;
    for (unsigned i = 0; i < usage.numEntries; ++i) bytes += usage.entries[i].amount;
    clang_disposeCXTUResourceUsage(usage);
    return bytes;
}

void log_summary(const CppParser& parser, const std::string& path, const std::vector<ClassInfo>& classes,
                 const HeaderInfo& header) {
    // Nested classes sit in the same flat list as the outer ones, so they count here too.
    std::size_t structs = 0;
    for (const auto& info : classes)
        if (info.is_struct) ++structs;
    parser.log("Found " + std::to_string(classes.size() - structs) + " classes, " + std::to_string(structs) +
                   " structs, " + std::to_string(header.functions.size()) + " functions, " +
                   std::to_string(header.aliases.size()) + " aliases, " + std::to_string(header.enums.size()) +
                   " enums in " + path,
               false);
    for (const auto& info : classes) {
        // Indexed by the numeric value of Access, so the three labels below depend on the order of
        // that enum. A method with a value outside 0 to 2 is not counted, and the three lines may
        // then add up to less than the total.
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

// Visitor over the cursors of a unit whose `data` is the map to fill. It needs a unit parsed with
// the detailed preprocessing record, since macro definitions have no cursors otherwise.
CXChildVisitResult note_macro(CXCursor cursor, CXCursor, CXClientData data) {
    if (clang_getCursorKind(cursor) != CXCursor_MacroDefinition || clang_Cursor_isMacroFunctionLike(cursor))
        return CXChildVisit_Continue;
    const std::vector<std::string> tokens = cursor_tokens(cursor);
    if (tokens.empty()) return CXChildVisit_Continue;
    std::string text;
    // Token 0 is the macro's name and the rest is its text, joined with single spaces: the tokens
    // A, 1, +, 2 store "1 + 2" under A. A macro without a body gets an empty text.
    for (std::size_t i = 1; i < tokens.size(); ++i) text += (i > 1 ? " " : "") + tokens[i];
    // emplace keeps the first text if the same name comes up again.
    static_cast<std::map<std::string, std::string>*>(data)->emplace(tokens[0], text);
    return CXChildVisit_Continue;
}

}  // namespace

// Parses a file that exists only in memory, with the arguments that real files get, and collects
// the macros seen there. If the index or the unit cannot be created, the map comes back empty.
std::map<std::string, std::string> CppParser::predefined_macros() const {
    std::map<std::string, std::string> macros;
    IndexHandle index(clang_createIndex(0, 0));
    if (!index) return macros;
    const std::vector<std::string> args = compiler_arguments();
    // Holds pointers into the strings of `args`, which therefore has to stay alive and unchanged
    // until the parse call returns.
    std::vector<const char*> argv;
    for (const auto& arg : args) argv.push_back(arg.c_str());
    const char* name = "quillmark-predefined.cpp";
    CXUnsavedFile empty{name, "", 0};
    UnitHandle unit(
        clang_parseTranslationUnit(index.get(), name, argv.data(), static_cast<int>(argv.size()), &empty, 1,
                                   CXTranslationUnit_DetailedPreprocessingRecord | CXTranslationUnit_Incomplete));
    if (unit) clang_visitChildren(clang_getTranslationUnitCursor(unit.get()), note_macro, &macros);
    return macros;
}

void CppParser::log(const std::string& text, bool detail) const {
    logger.log("[Parser] " + text, detail ? Logger::Level::Detail : Logger::Level::Info);
}

std::vector<std::string> CppParser::compiler_arguments() const {
    // "-x c++" makes a .h file read as C++ and not as C. The Qt words are defined away so that
    // such headers parse without Qt's own: `signals:` becomes `public:`, and `public slots:`
    // becomes plain `public:`.
    std::vector<std::string> args = {"-x",
                                     "c++",
                                     "-std=c++17",
                                     "-Wdocumentation",
                                     "-fparse-all-comments",
                                     "-DQ_OBJECT=",
                                     "-Dsignals=public",
                                     "-Dslots=",
                                     "-Demit=",
                                     "-DQ_DECL_EXPORT=",
                                     "-DQ_DECL_IMPORT="};
    for (const auto& define : options.defines) args.push_back("-D" + define);
    // The flag and the folder are two separate arguments, so a folder with spaces needs no
    // quoting.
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

// On an early return result.error holds the reason; only walked() marks a result as ok.
UnitResult CppParser::parse_unit(const std::string& path, const UnitPlan& plan) const {
    UnitResult unit_result;
    // One empty slot per guest is made before anything can fail, so the slots match plan.guests by
    // index on every return path.
    unit_result.guests.assign(plan.guests.size(), std::nullopt);
    ParseResult& result = unit_result.result;
    result.file = path;
    log("Parsing: " + path, false);

    // What the precompiled preamble declares belongs to other headers, never to the file.
    const bool preamble = !plan.preamble.empty();
    // With 1, libclang leaves the declarations of the precompiled header out of the walk from the
    // unit's cursor.
    IndexHandle index(clang_createIndex(preamble ? 1 : 0, 0));
    if (!index) {
        result.error = "Failed to create index";
        log(result.error, false);
        return unit_result;
    }

    std::vector<std::string> args = compiler_arguments();
    if (preamble) {
        args.push_back("-include-pch");
        args.push_back(plan.preamble);
    }
    // Filled only after the last argument has been added: a later push_back could move the strings
    // and leave these pointers dangling.
    std::vector<const char*> argv;
    argv.reserve(args.size());
    for (const auto& arg : args) argv.push_back(arg.c_str());
    unsigned flags = CXTranslationUnit_DetailedPreprocessingRecord;
    if (options.skip_function_bodies) flags |= CXTranslationUnit_SkipFunctionBodies;
    // A missing file fails like one that libclang cannot open, not as an error inside the main file.
    const MainFile main_file = main_file_for(path);
    UnitHandle unit;
    std::error_code ec;
    if (std::filesystem::is_regular_file(path, ec)) {
        // Points into main_file's strings without copying them, so main_file has to outlive the
        // parse call.
        CXUnsavedFile unsaved{main_file.name.c_str(), main_file.text.c_str(),
                              static_cast<unsigned long>(main_file.text.size())};
        const unsigned unsaved_count = main_file.in_memory ? 1 : 0;
        unit.reset(clang_parseTranslationUnit(index.get(), main_file.name.c_str(), argv.data(),
                                              static_cast<int>(argv.size()), unsaved_count ? &unsaved : nullptr,
                                              unsaved_count, flags));
    }
    if (!unit) {
        result.error = "Failed to parse translation unit";
        log(result.error, false);
        return unit_result;
    }
    unit_result.unit_bytes = unit_memory(unit.get());

    std::vector<std::string> errors;
    for (unsigned i = 0; i < clang_getNumDiagnostics(unit.get()); ++i) {
        CXDiagnostic diagnostic = clang_getDiagnostic(unit.get(), i);
        // Fatal errors rank above Error and are kept as well, while warnings, those of
        // -Wdocumentation included, are dropped.
        if (clang_getDiagnosticSeverity(diagnostic) >= CXDiagnostic_Error)
            errors.push_back(error_text(unit.get(), diagnostic, main_file, path));
        clang_disposeDiagnostic(diagnostic);
    }
    for (const auto& text : errors) logger.error("[Parser] " + text + COMPILE_ERROR_HINT);

    // Looks up the header itself and not the generated main file, because the walk keeps only
    // declarations located in this file.
    CXFile file = clang_getFile(unit.get(), path.c_str());
    if (!file) {
        result.error = "Failed to get CXFile for the target file";
        log(result.error, false);
        return unit_result;
    }

    VisitContext context(logger, file, path);
    log("Starting filtered AST traversal", false);
    clang_visitChildren(clang_getTranslationUnitCursor(unit.get()), visit_top_level, &context);
    log("Filtered AST traversal complete", false);
    // Has to come before walked(), which moves the classes and the header out of the context.
    log_summary(*this, path, context.classes, context.header);

    result = walked(path, context);
    // A unit with errors may owe them to what follows a guest: each guest then reports its own.
    if (!plan.guests.empty() && !errors.empty())
        log("Not read in the unit of " + path + ": its guests (the unit has errors)", true);
    if (!plan.guests.empty() && errors.empty()) document_guests(unit.get(), path, plan, unit_result.guests);
    // The unit goes before the index it was created with, and both are gone by the time the next
    // line is logged.
    unit.reset();
    index.reset();
    log("Cleanup complete", false);
    return unit_result;
}

// Works in two passes. The first builds the include chain, in which the host includes guest 0,
// guest 0 includes guest 1 and so on. The second tests each link and walks the unit for those that
// pass. A guest that fails a test keeps its empty slot.
void CppParser::document_guests(CXTranslationUnit unit, const std::string& host, const UnitPlan& plan,
                                std::vector<std::optional<ParseResult>>& results) const {
    std::vector<GuestLink> chain;
    std::string includer = host;
    for (const UnitPlan::Guest& planned : plan.guests) {
        const std::string& guest = planned.path;
        CXFile file = clang_getFile(unit, includer.c_str());
        std::size_t size = 0;
        const char* text = file ? clang_getFileContents(unit, file, &size) : nullptr;
        // Without the includer's text the chain ends here. It may then be shorter than
        // plan.guests, but index k still means the same guest in the chain, the plan and the
        // results.
        if (!text) break;
        const OpeningIncludes opening = opening_includes(std::string(text, size));
        std::vector<unsigned> lines;
        for (const OpeningInclude& include : opening.includes) lines.push_back(include.line);
        chain.push_back({guest, includer, std::move(lines), opening.guard});
        includer = guest;
    }
    const UnitInclusions inclusions(unit);
    for (std::size_t k = 0; k < chain.size(); ++k) {
        const std::string& guest = chain[k].path;
        // A path that no include line can spell is parsed as the main file of its unit, which reads otherwise.
        if (!main_file_for(guest).in_memory) continue;
        // The guest's own unit would begin with its own preamble: only the same one reads the same.
        if (plan.guests[k].preamble != plan.preamble) {
            log("Not read in the unit of " + host + ": " + guest + " (it loads another preamble)", true);
            continue;
        }
        // Fresh for each guest: reads_alike receives it first, and the comment fence for the walk
        // is then built on it.
        std::set<FileKey> barred;
        std::string why;
        if (!inclusions.reads_alike(chain, k, barred, why)) {
            log("Not read in the unit of " + host + ": " + guest + " (" + why + ")", true);
            continue;
        }
        CXFile file = clang_getFile(unit, guest.c_str());
        if (!file) continue;
        VisitContext context(logger, file, guest);
        CommentFence fence{&barred};
        // The fence is a local that is handed over by address, so it is set only around this walk
        // and cleared before the loop body can end.
        set_comment_fence(&fence);
        clang_visitChildren(clang_getTranslationUnitCursor(unit), visit_top_level, &context);
        set_comment_fence(nullptr);
        // The whole walk is thrown away in this case, so a guest gets either a complete result or
        // none.
        if (fence.breached) {
            log("Not read in the unit of " + host + ": " + guest + " (a later declaration holds a comment)", true);
            continue;
        }
        log("Parsing: " + guest + " (in the unit of " + host + ")", false);
        log_summary(*this, guest, context.classes, context.header);
        results[k] = walked(guest, context);
    }
}

}  // namespace Quillmark
