/*
 * Checks how folders of .sta files are compiled into one layer tree: which files are taken, in
 * what order, into which target layer, and how a failing file or folder is reported while the rest
 * goes on. Some tests run the STRATA_DUMP program and compare what it prints; others call
 * compile_directory on a LayoutDocument and read the messages from a LogCapture. Reports in the
 * program's output start with "strata.", while captured ones start directly with the part after
 * it, such as "engine:". Files are written to a TempDir made by the test, so the expected paths
 * are built at run time.
 */
#include "strata/directory_compiler.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <system_error>

#include "strata/layer.h"
#include "strata/layout_document.h"
#include "strata/tree.h"
#include "strata_test_util.h"
#include "tests/support/test_support.h"
#include "tree_dump.h"

namespace {

namespace fs = std::filesystem;
using namespace Strata;
using testsupport::run_program;
using testsupport::TempDir;
using testsupport::write_file;

// Runs the program as a separate process with its own path as the first argument, so the output,
// the error stream and the exit code can be checked.
testsupport::RunResult dump(const std::vector<std::string>& args) {
    std::vector<std::string> argv{STRATA_DUMP};
    argv.insert(argv.end(), args.begin(), args.end());
    return run_program(argv);
}

// Takes the wording from the standard library for the given errno value, so the expected reports
// don't hard-code the platform's text.
std::string fs_error(int code) { return std::error_code(code, std::generic_category()).message(); }

// Splits at line feeds and sorts, for comparing output whose line order isn't fixed. Text after
// the last line feed is dropped, so both sides of a comparison should end with one.
std::vector<std::string> sorted_lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(text.substr(start, end - start));
    std::sort(lines.begin(), lines.end());
    return lines;
}

// A file is taken when its extension is exactly ".sta" and its name doesn't begin with an
// underscore. The underscore rule applies to files only: _private is still entered. A file named
// just ".sta" has no extension in std::filesystem terms, so it is left out too.
TEST(CompileDirectory, FileOrderAndSkippedNames) {
    TempDir dir;
    fs::path folder = dir / "layouts";
    write_file(folder / "b.sta", "FromLowerB\n");
    write_file(folder / "B.sta", "FromUpperB\n");
    write_file(folder / "_base.sta", "Skipped\n");
    write_file(folder / "c.STA", "Skipped\n");
    write_file(folder / "notes.txt", "Skipped\n");
    write_file(folder / ".sta", "Skipped\n");
    write_file(folder / "sub" / "a.sta", "FromSubA\n");
    write_file(folder / "sub" / "_x.sta", "Skipped\n");
    write_file(folder / "sub.sta", "FromSubSta\n");
    write_file(folder / "_private" / "p.sta", "FromPrivate\n");
    auto result = dump({folder.string()});
    // Names sort by byte value, which puts "B" before "_private" and that before "b". The folder
    // sub comes before sub.sta.
    EXPECT_EQ(result.out, "FromUpperB\nFromPrivate\nFromLowerB\nFromSubA\nFromSubSta\n");
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.code, 0);
}

// Paths are compared component by component, not as plain strings. In "d/sub/c.sta" against
// "d/sub.sta" the component "sub" is a prefix of "sub.sta" and sorts first, whereas a plain
// comparison would put "." before "/" and reverse them. A doubled slash makes no difference, so
// neither path is less. Bytes above 127 sort after ASCII letters, as for the accented name against
// "z".
TEST(CompileDirectory, PathOrder) {
    struct Case {
        std::string a, b;
        bool less;
    };
    for (const Case& c : {Case{"d/B.sta", "d/a.sta", true}, Case{"d/sub/c.sta", "d/sub.sta", true},
                          Case{"d/sub.sta", "d/sub/c.sta", false}, Case{"d//x.sta", "d/x.sta", false},
                          Case{"d/x.sta", "d//x.sta", false}, Case{"d/x", "d/x.sta", true},
                          Case{"d/\xC3\xA9.sta", "d/z.sta", false}})
        EXPECT_EQ(layout_path_less(c.a, c.b), c.less) << c.a << " < " << c.b;
}

TEST(CompileDirectory, FailedFilesArePrintedAndSkipped) {
    TempDir dir;
    fs::path folder = dir / "layouts";
    // Lexer messages hide the parser's, which here only follow from them.
    write_file(folder / "a_lexer.sta", "A: #12 <\nB: :\n");
    write_file(folder / "b_parser.sta", "Panel:\nFill 1 2\n");
    write_file(folder / "c_good.sta", "Good:\n  Fill: 1\n");
    auto result = dump({folder.string()});
    std::string a = (folder / "a_lexer.sta").string(), b = (folder / "b_parser.sta").string();
    // The second line of a_lexer.sta would also trouble the parser, but only the two lexer
    // messages appear. Both failed files add nothing to the tree, and c_good.sta is still built
    // after them.
    EXPECT_EQ(result.out,
              "strata.engine: " + a + ": Failed to load file.\n"
              "strata.lexer: " + a + ":1: Found `#` with 2 hex digits; expected 3, 4, 6, or 8 for a color: #12\n"
              "strata.lexer: " + a + ":1: Found single `<`; did you mean `<<` for inheritance?\n"
              "strata.engine: " + b + ": Failed to load file.\n"
              "strata.parser: " + b + ":1: Found unexpected line end; expected indented attributes.\n"
              "strata.parser: " + b + ":2: Found unexpected `1`; expected line end after layer declaration.\n"
              "Good\nGood/Fill = number 1\n");
}

TEST(CompileDirectory, MissingFolder) {
    TempDir dir;
    write_file(dir / "file.sta", "A\n");
    // A path that names a regular file gets the same report as one that doesn't exist, and neither
    // changes the exit code.
    auto result = dump({(dir / "none").string(), (dir / "file.sta").string()});
    EXPECT_EQ(result.out,
              "strata.engine: " + (dir / "none").string() +
                  ": Failed to read files because no directory was found at the given path.\n"
                  "strata.engine: " + (dir / "file.sta").string() +
                  ": Failed to read files because no directory was found at the given path.\n");
    EXPECT_EQ(result.code, 0);
}

TEST(CompileDirectory, TargetLayer) {
    TempDir dir;
    write_file(dir / "one" / "x.sta", "Fill: 1\nPart\n");
    fs::create_directories(dir / "empty");
    LayoutDocument document;
    stratatest::LogCapture capture;
    // An empty target name compiles straight into the root layer.
    compile_directory(document, dir / "one", "");
    SLayer* root = document.root_layer();
    ASSERT_NE(root, nullptr);
    EXPECT_NE(root->find("Fill"), nullptr);
    // The file's contents go beneath the existing Part, including its own Part layer, which gives
    // Part/Part in the dump below.
    compile_directory(document, dir / "one", "Part");
    EXPECT_NE(document.find_layer("Part")->find("Fill"), nullptr);
    // A folder without layout files doesn't create the target layer.
    compile_directory(document, dir / "empty", "New");
    EXPECT_EQ(document.find_layer("New"), nullptr);
    // Missing layers along the target path are created, here both A and B.
    compile_directory(document, dir / "one", "A/B");
    EXPECT_EQ(stratatest::dump_tree(*root),
              "Fill = number 1\nPart\nPart/Fill = number 1\nPart/Part\nA/B\nA/B/Fill = number 1\nA/B/Part\n");
    EXPECT_TRUE(capture.messages.empty());
}

// The order of the application model: widgets into "Lumora", then the other folders, then links.
TEST(CompileDirectory, WidgetsThenStylesThenLinks) {
    TempDir dir;
    write_file(dir / "widgets" / "button.sta", "Button:\n  Fill: #fff @Hover: #eee\n  Size: 4\n");
    write_file(dir / "app" / "main.sta",
               "App:\n  Ok << Lumora/Button:\n    Size: 6 @Narrow: 5\n  Label: Lumora/Button/Fill\n");
    // The folder after --widgets is compiled into Lumora; the plain folder goes into the root,
    // where its files can refer to Lumora/Button.
    std::vector<std::string> folders{"--widgets", (dir / "widgets").string(), (dir / "app").string()};
    auto tree = dump(folders);
    // Ok keeps its own Size of 6 and gains Fill, with its Hover override, from the button. Short
    // colours are widened to eight digits with full alpha in front, so #eee becomes #ffeeeeee. The
    // link of Label is shown with the attribute it resolved to.
    EXPECT_EQ(tree.out,
              "Lumora\nLumora/Button\nLumora/Button/Fill = text \"#ffffffff\"\nLumora/Button/Fill.Hover = text \"#ffeeeeee\"\n"
              "Lumora/Button/Size = number 4\nApp\nApp/Ok << Lumora/Button\nApp/Ok/Size = number 6\n"
              "App/Ok/Size.Narrow = number 5\nApp/Ok/Fill = text \"#ffffffff\"\nApp/Ok/Fill.Hover = text \"#ffeeeeee\"\n"
              "App/Label = link \"Lumora/Button/Fill\" -> Lumora/Button/Fill\n");
    struct Case {
        std::vector<std::string> read;
        std::string out;
    };
    // Each row gives a path followed by active states. Narrow selects 5 over 6 for Size, but
    // leaves Fill at its plain value as no override matches. Reading Label with Hover applies the
    // state at the link's target, and an unknown path prints "missing".
    for (const Case& c : {Case{{"App/Ok/Size"}, "number 6\n"}, Case{{"App/Ok/Size", "Narrow"}, "number 5\n"},
                          Case{{"App/Label", "Hover"}, "text \"#ffeeeeee\"\n"}, Case{{"App/Label"}, "text \"#ffffffff\"\n"},
                          Case{{"App/Ok/Fill", "Narrow"}, "text \"#ffffffff\"\n"}, Case{{"App/Nothing"}, "missing\n"}}) {
        // Starts from a fresh copy of the folder arguments, so one row's read options don't pile
        // up in the next.
        std::vector<std::string> args = folders;
        args.push_back("--read");
        args.insert(args.end(), c.read.begin(), c.read.end());
        EXPECT_EQ(dump(args).out, c.out) << c.read.front();
    }
}

TEST(CompileDirectory, LinkedFoldersAreListedOnce) {
    TempDir dir;
    fs::path folder = dir / "layouts";
    write_file(folder / "a.sta", "Counted: 1\n");
    write_file(folder / "sub" / "b.sta", "Inner\n");
    // Leads from sub back to layouts, so a walk that didn't recognise folders it had already
    // entered would go round in circles.
    fs::create_directory_symlink("..", folder / "sub" / "up");
    // Gives sub a second path, through which b.sta could be found again.
    fs::create_directory_symlink(folder / "sub", folder / "again");
    // A link to a file that doesn't exist is left out without a report, as the exact output below
    // shows.
    fs::create_symlink(folder / "gone", folder / "dangling.sta");
    LayoutDocument document;
    stratatest::LogCapture capture;
    auto files = list_layout_files(folder);
    // Only a.sta and b.sta count, although b.sta can be reached through several paths.
    EXPECT_EQ(files.size(), 2u);
    auto result = dump({folder.string()});
    EXPECT_EQ(result.out, "Counted = number 1\nInner\n");
    EXPECT_EQ(result.code, 0);
}

TEST(CompileDirectory, EntriesThatCannotBeReadAreReportedAndSkipped) {
    TempDir dir;
    fs::path folder = dir / "layouts";
    write_file(folder / "ok.sta", "Ok\n");
    // The link points to itself, so resolving it fails with ELOOP on any attempt.
    fs::create_symlink("self", folder / "self");
    auto result = dump({folder.string()});
    // The report precedes Ok because the folder is listed before its files are compiled.
    EXPECT_EQ(result.out, "strata.engine: " + (folder / "self").string() +
                              ": Failed to read files because the file system reported: " + fs_error(ELOOP) +
                              ".\nOk\n");
    EXPECT_EQ(result.code, 0);
}

// Files nested too deeply, with a traversal too long or an expansion too large are reported with
// their line and nothing of them is built; the other files of the folder are.
TEST(CompileDirectory, HostileFilesAreReportedAndSkipped) {
    TempDir dir;
    fs::path folder = dir / "layouts";
    std::string deep, traversal, wide;
    for (int i = 0; i < 4000; ++i) deep += std::string(i, ' ') + "L" + std::to_string(i) + " << Base:\n";
    deep += std::string(4000, ' ') + "End\n";
    // Reaches the same nesting limit on a single line, through a path of 100000 names instead of
    // indentation.
    for (int i = 0; i < 100000; ++i) traversal += "L" + std::to_string(i) + "/";
    // Twenty groups of two alternatives multiply to 2^20, or 1048576 names, far above the limit of
    // 4096.
    for (int i = 0; i < 20; ++i) wide += "(a,b) ";
    write_file(folder / "deep.sta", deep);
    write_file(folder / "good.sta", "Base:\n  Fill: 1\n");
    // The valid Fill on the first line must not show up in the tree: a failed file is dropped as a
    // whole, not up to its error. The same holds for wide.sta.
    write_file(folder / "traversal.sta", "Fill: 2\n" + traversal + "Size: 1\n");
    write_file(folder / "wide.sta", "Fill: 3\n" + wide + ": 1\n");
    LayoutDocument document;
    stratatest::LogCapture capture;
    compile_directory(document, folder, "");
    // Builds the pair of messages a failed file leaves: the engine's notice, then the parser's
    // reason with its line.
    auto failed = [&](const std::string& name, int line, const std::string& message) {
        std::string path = (folder / name).string();
        return std::vector<std::string>{"engine: " + path + ": Failed to load file.",
                                        "parser: " + path + ":" + std::to_string(line) + ": " + message};
    };
    // The expected messages are joined in file order, deep, traversal and wide, since the
    // comparison is exact.
    std::vector<std::string> expected = failed("deep.sta", 257, "Found layers nested more than 256 levels deep; nest layers less deeply.");
    for (const auto& lines : {failed("traversal.sta", 2, "Found layers nested more than 256 levels deep; nest layers less deeply."),
                              failed("wide.sta", 2, "Found expansion to more than 4096 names; expand fewer alternatives.")})
        expected.insert(expected.end(), lines.begin(), lines.end());
    EXPECT_EQ(capture.messages, expected);
    EXPECT_EQ(stratatest::dump_tree(*document.root_layer()), "Base\nBase/Fill = number 1\n");
}

// Inputs on which fuzzing found the compile to run for minutes (names expanded into thousands of
// attributes, each lookup once rescanning the layer), minimised; they compile like any other file.
TEST(CompileDirectory, InputsFoundByFuzzing) {
    struct Case {
        std::string file;
        std::size_t attributes, messages;
    };
    for (const Case& c : {Case{"expansion_empty_members.sta", 1536, 0}, Case{"expansion_many_names.sta", 2187, 2187}}) {
        TempDir dir;
        // Copied alone into an empty folder, so that nothing but this input is compiled.
        fs::copy_file(fs::path(QUILLMARK_TEST_DIR) / "fuzz_inputs" / c.file, dir / "input.sta");
        LayoutDocument document;
        stratatest::LogCapture capture;
        compile_directory(document, dir.path(), "");
        // Links are resolved before counting, so the message count covers reports from compiling
        // and from resolving alike.
        document.root_layer()->resolve_tree();
        EXPECT_EQ(collect_attributes(document.root_layer(), true).size(), c.attributes) << c.file;
        EXPECT_EQ(capture.messages.size(), c.messages) << c.file;
    }
}

// A file that opens but fails while it is read is reported like other file-system errors and left out.
TEST(CompileDirectory, FileThatFailsWhileReadIsReportedAndSkipped) {
    // Reading a process's own memory from offset 0 fails with an I/O error.
    if (!fs::is_regular_file("/proc/self/mem")) GTEST_SKIP() << "needs /proc";
    TempDir dir;
    fs::path folder = dir / "layouts";
    write_file(folder / "ok.sta", "Ok\n");
    // The link passes for a regular file and opens normally, so the failure comes only with the
    // first read.
    fs::create_symlink("/proc/self/mem", folder / "device.sta");
    std::string report = "engine: " + (folder / "device.sta").string() +
                         ": Failed to read files because the file system reported: " + fs_error(EIO) + ".";
    LayoutDocument document;
    stratatest::LogCapture capture;
    compile_directory(document, folder, "");
    EXPECT_EQ(capture.messages, std::vector<std::string>{report});
    EXPECT_EQ(stratatest::dump_tree(*document.root_layer()), "Ok\n");
    // Cleared so that the next check sees just the report of the direct read_file call, which
    // returns an empty text along with it.
    capture.messages.clear();
    EXPECT_EQ(read_file(folder / "device.sta"), "");
    EXPECT_EQ(capture.messages, std::vector<std::string>{report});
}

// A folder that cannot be listed and a file that cannot be opened; run as an unprivileged user when the
// tests run as root, since root reads everything.
TEST(CompileDirectory, UnlistableFolderAndUnreadableFile) {
    TempDir dir;
    fs::path folder = dir / "layouts";
    write_file(folder / "ok.sta", "Ok\n");
    write_file(folder / "locked" / "hidden.sta", "Hidden\n");
    write_file(folder / "secret.sta", "Secret\n");
    std::vector<std::string> argv{STRATA_DUMP, folder.string()};
    // Permission bits don't stop root, so the program is started under user and group 65534
    // instead, and the test is skipped where setpriv isn't installed.
    if (geteuid() == 0) {
        if (!fs::exists("/usr/bin/setpriv")) GTEST_SKIP() << "setpriv is needed to drop root";
        // The unprivileged user may have no access to the build folder, so it runs a copy from the
        // temporary one. Both the folder and the copy get read and execute rights for everyone,
        // but write rights for the owner alone.
        fs::copy_file(STRATA_DUMP, dir / "strata_dump");
        fs::permissions(dir.path(), fs::perms::all & ~fs::perms::others_write & ~fs::perms::group_write);
        fs::permissions(dir / "strata_dump", fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec |
                                                 fs::perms::group_read | fs::perms::others_read);
        argv = {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", (dir / "strata_dump").string(),
                folder.string()};
    }
    // Rights are removed only after the files inside have been written.
    fs::permissions(folder / "locked", fs::perms::none);
    fs::permissions(folder / "secret.sta", fs::perms::none);
    auto result = run_program(argv);
    // Gives back access to the folder so that its contents can be deleted. The file secret.sta
    // needs no such step, because deleting a file depends on the rights of its folder.
    fs::permissions(folder / "locked", fs::perms::owner_all);
    // Both reports come while listing, in the order of the folder's entries.
    EXPECT_EQ(sorted_lines(result.out),
              sorted_lines("Ok\nstrata.engine: " + (folder / "locked").string() +
                           ": Failed to read files because the file system reported: " + fs_error(EACCES) +
                           ".\nstrata.read_file: Could not read file: " + (folder / "secret.sta").string() + "\n"));
    // The sorted comparison loses the order, so this separately checks that the compiled layer is
    // printed after the reports.
    EXPECT_TRUE(result.out.ends_with("\nOk\n")) << result.out;
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.code, 0);
}

}  // namespace
