// The parser's arguments, diagnostics, failures and summary lines.
#include "parser_harness.h"

#include <gtest/gtest.h>

namespace Quillmark {
namespace {

using namespace testing_support;
using Level = Logger::Level;

// These arguments come first, whatever the options say. "-x c++" is needed because clang takes a
// .h file for C. The Qt macros are defined so that Qt classes parse without the Qt headers:
// Q_OBJECT vanishes, "signals:" reads as "public:" and "public slots:" as "public:".
const std::vector<std::string> FIXED_ARGUMENTS = {"-x",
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

TEST(CppParser, CompilerArguments) {
    Logger logger;
    ParseOptions options;
    options.defines = {"A", "B=2"};
    options.include_dirs = {"/p/include", "/abs/src"};
    options.system_include_dirs = {"/sys/one", "/sys/two"};
    std::vector<std::string> expected = FIXED_ARGUMENTS;
    // Defines follow the fixed arguments, then system folders, then include folders. The flag and
    // the path of a folder are two separate arguments, while a define is joined to its -D.
    for (const char* arg :
         {"-DA", "-DB=2", "-isystem", "/sys/one", "-isystem", "/sys/two", "-I", "/p/include", "-I", "/abs/src"})
        expected.push_back(arg);
    EXPECT_EQ(CppParser(logger, options).compiler_arguments(), expected);
    EXPECT_EQ(CppParser(logger, {}).compiler_arguments(), FIXED_ARGUMENTS);
}

// The map reflects the arguments the parser would use: __cplusplus follows from -std=c++17 and
// LIB_LEVEL from the options.
TEST(CppParser, PredefinedMacrosAreThoseOfItsArguments) {
    Logger logger;
    ParseOptions options;
    options.defines = {"LIB_LEVEL=3"};
    const auto macros = CppParser(logger, options).predefined_macros();
    ASSERT_TRUE(macros.count("__cplusplus"));
    EXPECT_EQ(macros.at("__cplusplus"), "201703L");
    EXPECT_EQ(macros.at("__STDC_HOSTED__"), "1");
    EXPECT_EQ(macros.at("LIB_LEVEL"), "3");
    // Defined as empty is not the same as undefined: at() throws for a missing name, so this also
    // proves that the macro is there.
    EXPECT_EQ(macros.at("Q_OBJECT"), "");
}

TEST(CppParser, OneErrorLineWithTheHintPerCompileError) {
    testsupport::TempDir dir;
    const std::string path = (dir / "broken.h").string();
    testsupport::write_file(path, R"(#warning "first warning"
/// \param missing no such parameter
void documented(int present);
struct Holder {
    Undeclared value;
    int ok;
};
)");
    RecordingLogger recorder;
    const ParseResult result = CppParser(recorder.logger, {}).parse_file(path);
    const auto errors = recorder.texts(Level::Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "[Parser] " + path + ":5:5: error: unknown type name 'Undeclared'" + COMPILE_ERROR_HINT);
    EXPECT_EQ(recorder.logger.errors_logged(), 1);
    // The parse goes on with what libclang could still build; the broken type reads as int.
    ASSERT_TRUE(result.ok);
    ASSERT_EQ(result.classes.size(), 1u);
    // The member with the unknown type is kept and not dropped, so Holder still has both of its
    // fields.
    ASSERT_EQ(result.classes[0].fields.size(), 2u);
    EXPECT_EQ(result.classes[0].fields[0].type, "int");
    expect_same_model_with_bodies(path, {}, result);
}

// An error that clang places at the end of the unit (a brace the header leaves open) names the header where its
// last token ends, as a unit of the header alone does; never the unit's generated main file. A trailing
// comment is no token.
TEST(CppParser, AnErrorAtTheEndOfTheUnitNamesTheHeader) {
    testsupport::TempDir dir;
    const std::string path = (dir / "open_ended.h").string();
    testsupport::write_file(path, "#pragma once\nstruct open_ended {\n    int x;\n// unfinished\n");
    RecordingLogger recorder;
    ASSERT_TRUE(CppParser(recorder.logger, {}).parse_file(path).ok);
    EXPECT_EQ(recorder.texts(Level::Error),
              (std::vector<std::string>{
                  "[Parser] " + path + ":3:11: error: expected '}'" + COMPILE_ERROR_HINT,
                  "[Parser] " + path + ":3:11: error: expected ';' after struct" + COMPILE_ERROR_HINT}));
}

// Each header is an included file of its unit, so its own `#pragma once` or guard holds when the library
// includes it back.
TEST(CppParser, HeadersThatIncludeEachOtherParseWithoutErrors) {
    struct Case {
        const char* style;
        std::string header;
        std::string other;
    };
    const Case cases[] = {
        {"pragma once", "#pragma once\n#include \"other.h\"\nstruct Mine { Other* other; };\n",
         "#pragma once\n#include \"snippet.h\"\nstruct Mine;\nstruct Other { Mine* mine; };\n"},
        {"guards",
         "#ifndef SNIPPET_H\n#define SNIPPET_H\n#include \"other.h\"\nstruct Mine { Other* other; };\n#endif\n",
         "#ifndef OTHER_H\n#define OTHER_H\n#include \"snippet.h\"\nstruct Mine;\nstruct Other { Mine* mine; "
         "};\n#endif\n"},
    };
    for (const Case& c : cases) {
        const ParsedSnippet parsed = parse_snippet_with(c.header, {{"other.h", c.other}});
        std::vector<std::string> errors;
        for (const auto& line : parsed.lines)
            if (line.level == Level::Error) errors.push_back(line.text);
        EXPECT_TRUE(errors.empty()) << c.style << ": " << (errors.empty() ? "" : errors[0]);
        ASSERT_TRUE(parsed.result.ok) << c.style;
        // Only the header's own declarations are taken, its lines as in the file.
        ASSERT_EQ(parsed.result.classes.size(), 1u) << c.style;
        EXPECT_EQ(parsed.result.classes[0].name, "Mine") << c.style;
        EXPECT_EQ(parsed.result.classes[0].line, c.style == std::string("guards") ? 4 : 3) << c.style;
        EXPECT_EQ(parsed.result.classes[0].fields[0].type, "Other *") << c.style;
    }
}

TEST(CppParser, ErrorsInsideFunctionBodiesAreNotReported) {
    // Three bodies, two of them with names that do not exist. Local must come out complete, and
    // Hidden, declared inside a function, must not be listed as a class.
    const std::string source = R"(struct Local {
    int value() const { return undeclared_helper(); }
    constexpr int twice(int v) const { if (v > 0) return v * 2; }
};
inline void run() { struct Hidden { int h; }; Missing m; }
)";
    const ParsedSnippet parsed = parse_snippet(source);
    for (const auto& line : parsed.lines) EXPECT_NE(line.level, Level::Error) << line.text;
    ASSERT_TRUE(parsed.result.ok);
    ASSERT_EQ(parsed.result.classes.size(), 1u);
    EXPECT_EQ(parsed.result.classes[0].method_signatures, (std::set<std::string>{"twice(int)", "value()"}));

    // Kept bodies report their errors: skipping them is what silences these.
    testsupport::TempDir dir;
    const std::string path = (dir / "bodies.h").string();
    testsupport::write_file(path, source);
    RecordingLogger recorder;
    ParseOptions options;
    options.skip_function_bodies = false;
    CppParser(recorder.logger, options).parse_file(path);
    EXPECT_FALSE(recorder.texts(Level::Error).empty());
}

TEST(CppParser, InfoLinesOfASuccessfulParse) {
    testsupport::TempDir dir;
    const std::string path = (dir / "shapes.h").string();
    // Methods are counted for their class and not as functions, so free_function is the one
    // function. Inner adds to the structs, making two, and its field y is not counted for Point.
    testsupport::write_file(path,
                            R"(class Shape { public: void draw(); protected: void a(); void b(); private: int c; };
struct Point { int x; struct Inner { int y; }; };
using Id = int;
enum E { A };
void free_function();
)");
    RecordingLogger recorder;
    CppParser(recorder.logger, {}).parse_file(path);
    const std::vector<std::string> expected = {
        "[Parser] Parsing: " + path,
        "[Parser] Starting filtered AST traversal",
        "[Parser] Filtered AST traversal complete",
        "[Parser] Found 1 classes, 2 structs, 1 functions, 1 aliases, 1 enums in " + path,
        "[Parser] Class: Shape with 3 methods, 1 fields",
        "[Parser]   Public methods: 1",
        "[Parser]   Protected methods: 2",
        "[Parser]   Private methods: 0",
        "[Parser] Struct: Point with 0 methods, 1 fields",
        "[Parser]   Public methods: 0",
        "[Parser]   Protected methods: 0",
        "[Parser]   Private methods: 0",
        "[Parser] Struct: Point::Inner with 0 methods, 1 fields",
        "[Parser]   Public methods: 0",
        "[Parser]   Protected methods: 0",
        "[Parser]   Private methods: 0",
        "[Parser] Cleanup complete",
    };
    // Compared before the next parse, which logs to the same recorder and would add its lines to
    // these.
    EXPECT_EQ(recorder.texts(Level::Info), expected);
    expect_same_model_with_bodies(path, {}, CppParser(recorder.logger, {}).parse_file(path));
}

// The file name is set in a failed result too, so a caller can tell which file it belongs to,
// while the header part stays empty. The log ends at the failure, without a line on traversal or
// cleanup.
TEST(CppParser, UnparsableFileFails) {
    RecordingLogger recorder;
    const std::string path = "/nonexistent/folder/missing.h";
    const ParseResult result = CppParser(recorder.logger, {}).parse_file(path);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.file, path);
    EXPECT_EQ(result.error, "Failed to parse translation unit");
    EXPECT_TRUE(result.classes.empty());
    EXPECT_EQ(result.header.file, "");
    EXPECT_EQ(recorder.texts(Level::Info),
              (std::vector<std::string>{"[Parser] Parsing: " + path, "[Parser] Failed to parse translation unit"}));
}

TEST(CppParser, WithoutASinkTheResultIsTheSame) {
    testsupport::TempDir dir;
    const std::string path = (dir / "a.h").string();
    testsupport::write_file(path, "struct A { int x; void f(); };\n");
    // No sink is attached, so the log lines go nowhere; the model must not depend on whether they
    // are received.
    Logger silent;
    const ParseResult result = CppParser(silent, {}).parse_file(path);
    ASSERT_TRUE(result.ok);
    ASSERT_EQ(result.classes.size(), 1u);
    EXPECT_EQ(result.classes[0].header, path);
    EXPECT_EQ(result.classes[0].method_signatures, (std::set<std::string>{"f()"}));
    expect_same_model_with_bodies(path, {}, result);
}

}  // namespace
}  // namespace Quillmark
