/*
 * Turns a list of include lines into a precompiled header through libclang, optionally on top of
 * an earlier one, and deletes its folder when the owning object dies. The builder writes the lines
 * to a small header, parses it, traces each error to the include line that led to it, and tries
 * again with only the lines before the first at fault. Inclusions, diagnostics and later lookups
 * all compare paths in one normalised form. Lines and files of a base are copied into the new
 * object, while the saved header itself still depends on the base's.
 */
#include "docengine/parser/shared_preamble.h"

#include "common/files.h"
#include "docengine/parser/clang_text.h"

#include <clang-c/Index.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <set>
#include <system_error>

namespace fs = std::filesystem;

namespace Quillmark {

namespace {

// Tries to leave out what went wrong before giving up: each attempt ends the lines before the first at fault.
constexpr int MAX_ATTEMPTS = 4;

// A null file, which libclang gives for a location outside any file, becomes an empty name, so it
// cannot match the preamble's source.
std::string file_name(CXFile file) { return file ? preamble_path_key(to_text(clang_getFileName(file))) : std::string(); }

// Returns the line counted from 1, or 0 when the location has none; callers must test for 0 before
// they subtract 1 to get an index.
unsigned line_of(CXSourceLocation location, CXFile* file) {
    unsigned line = 0;
    clang_getFileLocation(location, file, &line, nullptr, nullptr);
    return line;
}

struct Inclusions {
    std::string main_file;
    std::map<std::string, std::size_t> top_of;  // file -> index of the preamble line that brings it in
};

void note_inclusion(CXFile included, CXSourceLocation* stack, unsigned depth, CXClientData data) {
    if (depth == 0) return;  // the main file itself
    auto& inclusions = *static_cast<Inclusions*>(data);
    CXFile file = nullptr;
    const unsigned line = line_of(stack[depth - 1], &file);
    if (line == 0 || file_name(file) != inclusions.main_file) return;
    inclusions.top_of.emplace(file_name(included), line - 1);
}

}  // namespace

// Symbolic links are resolved for the part of the path that exists, so the path need not exist as
// a whole. When the file system reports an error, the path is only tidied as text: "/a/b/../x.h"
// becomes "/a/x.h".
std::string preamble_path_key(const std::string& path) {
    std::error_code ec;
    fs::path resolved = fs::weakly_canonical(path, ec);
    return (ec ? fs::path(path) : resolved).lexically_normal().string();
}

bool SharedPreamble::holds_file(const std::string& path) const { return files.count(preamble_path_key(path)) != 0; }

// The list is taken by value because failed attempts shorten it. Each early return destroys the
// half-built object, whose destructor removes the temporary folder.
std::unique_ptr<SharedPreamble> SharedPreamble::build(const CppParser& parser, std::vector<std::string> headers,
                                                      Logger& logger, const SharedPreamble* base) {
    auto skip = [&](const std::string& why) {
        logger.detail("[Parser] No shared preamble: " + why);
        return nullptr;
    };
    if (headers.empty()) return skip("no header to share");
    // The constructor is private, so std::make_unique could not call it.
    std::unique_ptr<SharedPreamble> preamble(new SharedPreamble());
    std::string error;
    preamble->folder = make_private_temp_dir("quillmark-preamble-", &error);
    if (preamble->folder.empty()) return skip(error);
    // Must be normalised like the names that file_name returns, or no error or inclusion would be
    // recognised as coming from this source.
    const std::string source = preamble_path_key((preamble->folder / "preamble.hpp").string());
    preamble->pch = (preamble->folder / "preamble.pch").string();

    std::vector<std::string> args = parser.compiler_arguments();
    // The unit has to be parsed as a C++ header to be saved as a precompiled one.
    if (args.size() >= 2 && args[0] == "-x") args[1] = "c++-header";
    if (base) {
        args.push_back("-include-pch");
        args.push_back(base->file());
    }
    std::vector<const char*> argv;
    // These pointers refer to the strings in args, which must not change from here until the last
    // parse.
    for (const std::string& arg : args) argv.push_back(arg.c_str());
    // The unit is prepared for saving and treated as a prefix of other units, so that libclang
    // does not expect it to be complete; function bodies are skipped to save time.
    const unsigned flags = CXTranslationUnit_DetailedPreprocessingRecord | CXTranslationUnit_SkipFunctionBodies |
                           CXTranslationUnit_ForSerialization | CXTranslationUnit_Incomplete;

    for (int attempt = 0; attempt < MAX_ATTEMPTS && !headers.empty(); ++attempt) {
        {
            // The inner block closes the file, and so writes out its buffer, before libclang reads
            // it. Each attempt replaces the previous content.
            std::ofstream out(source, std::ios::binary | std::ios::trunc);
            for (const std::string& line : headers) out << "#include " << line << "\n";
            if (!out) return skip("cannot write " + source);
        }
        CXIndex index = clang_createIndex(0, 0);
        if (!index) return skip("no libclang index");
        CXTranslationUnit unit = clang_parseTranslationUnit(index, source.c_str(), argv.data(),
                                                            static_cast<int>(argv.size()), nullptr, 0, flags);
        if (!unit) {
            clang_disposeIndex(index);
            return skip("libclang cannot parse the shared headers");
        }
        Inclusions inclusions{source, {}};
        clang_getInclusions(unit, note_inclusion, &inclusions);

        // A line at fault: one with an error in what it brings in.
        std::set<std::size_t> at_fault;
        for (unsigned i = 0; i < clang_getNumDiagnostics(unit); ++i) {
            CXDiagnostic diagnostic = clang_getDiagnostic(unit, i);
            // Warnings do not count: only errors and fatal errors keep a line out.
            if (clang_getDiagnosticSeverity(diagnostic) >= CXDiagnostic_Error) {
                CXFile file = nullptr;
                const unsigned line = line_of(clang_getDiagnosticLocation(diagnostic), &file);
                const std::string name = file_name(file);
                if (name == source && line > 0) {
                    at_fault.insert(line - 1);
                } else if (auto found = inclusions.top_of.find(name); found != inclusions.top_of.end()) {
                    at_fault.insert(found->second);
                } else {
                    // One past the last index, so it can never be confused with a real line.
                    at_fault.insert(headers.size());  // nowhere to pin it: give up below
                }
            }
            clang_disposeDiagnostic(diagnostic);
        }

        bool saved = false;
        if (at_fault.empty())
            saved = clang_saveTranslationUnit(unit, preamble->pch.c_str(), clang_defaultSaveOptions(unit)) ==
                    CXSaveError_None;
        // Both are released before the outcome is looked at, so no path below has to do it; the
        // inclusion map and the fault set hold their own copies.
        clang_disposeTranslationUnit(unit);
        clang_disposeIndex(index);
        if (saved) {
            if (base) {
                preamble->included = base->included;
                preamble->files = base->files;
            }
            preamble->included.insert(preamble->included.end(), headers.begin(), headers.end());
            // Takes in headers reached indirectly too, not just those named by the lines.
            for (const auto& [file, top] : inclusions.top_of) preamble->files.insert(file);
            logger.detail("[Parser] Precompiled " + std::to_string(preamble->included.size()) + " shared include lines" +
                          (base ? " (" + std::to_string(base->included.size()) + " of them before)" : std::string()));
            return preamble;
        }
        // With no line at fault it was the saving that failed, and there is no line to blame for a
        // shorter attempt.
        if (at_fault.empty() || at_fault.count(headers.size()) != 0) break;
        // The lines before the first at fault, in their order: leaving out one line in the middle would read
        // what follows it in another order than the files that include them do.
        const std::size_t first = *at_fault.begin();
        for (std::size_t i = first; i < headers.size(); ++i) logger.detail("[Parser] Not precompiled: " + headers[i]);
        headers.resize(first);
    }
    return skip("the shared headers do not precompile");
}

// Also runs for a failed build, where the folder may be empty because it was never created. A
// failed removal goes into the error code, which is ignored, instead of throwing.
SharedPreamble::~SharedPreamble() {
    std::error_code ec;
    if (!folder.empty()) fs::remove_all(folder, ec);
}

}  // namespace Quillmark
