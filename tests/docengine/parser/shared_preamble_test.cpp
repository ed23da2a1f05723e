// A precompiled preamble of shared headers: what it holds, what it leaves out, and that a file parsed after
// it gives the very model that it gives on its own.
#include "docengine/parser/shared_preamble.h"
#include "parser_harness.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace Quillmark {
namespace {

using namespace testing_support;

TEST(SharedPreamble, FilesParsedAfterItGiveTheSameModel) {
    testsupport::TempDir dir;
    const fs::path lib = dir / "lib";
    testsupport::write_file(lib / "common.h", R"(#pragma once
#include <string>
#include <vector>
namespace lib {
/// Shared by every header.
struct Base { std::string name; };
}
)");
    testsupport::write_file(lib / "widget.h", R"(#pragma once
#include "common.h"
#include <map>
namespace lib {
/// Draws.
class Widget : public Base {
public:
    /// The parts by name.
    std::map<std::string, std::vector<int>> parts;
    template <typename T> operator T() const; ///< Converts.
};
template <class T> T make(const Base& base); ///< Makes one.
}
)");
    ParseOptions options;
    options.system_include_dirs = system_include_dirs();
    options.include_dirs = {lib.string()};
    RecordingLogger recorder;
    const CppParser plain(recorder.logger, options);
    const std::string common = "\"" + (lib / "common.h").string() + "\"";
    auto preamble =
        SharedPreamble::build(plain, {"<string>", common, "<no_such_header.h>", "<vector>"}, recorder.logger);
    ASSERT_TRUE(preamble);
    // The lines end before one that does not compile, so that each file that names it still reports it, and
    // what follows is not read in another order.
    EXPECT_EQ(preamble->lines(), (std::vector<std::string>{"<string>", common}));
    EXPECT_TRUE(recorder.logged("[Parser] Not precompiled: <no_such_header.h>"));
    EXPECT_TRUE(recorder.logged("[Parser] Not precompiled: <vector>"));
    EXPECT_TRUE(preamble->holds_file((lib / "common.h").string()));
    EXPECT_FALSE(preamble->holds_file((lib / "widget.h").string()));
    EXPECT_TRUE(fs::exists(preamble->file()));

    const std::string widget = (lib / "widget.h").string();
    RecordingLogger quiet;
    const ParseResult alone = CppParser(quiet.logger, options).parse_file(widget);
    UnitPlan loading;
    loading.preamble = preamble->file();
    const ParseResult after = CppParser(quiet.logger, options).parse_unit(widget, loading).result;
    ASSERT_TRUE(after.ok);
    EXPECT_EQ(describe_model(after), describe_model(alone));
    ASSERT_EQ(after.classes.size(), 1u);
    EXPECT_EQ(after.classes[0].base_targets, (std::vector<std::string>{"lib::Base"}));
    EXPECT_TRUE(quiet.texts(Logger::Level::Error).empty());

    const std::string file = preamble->file();
    preamble.reset();
    EXPECT_FALSE(fs::exists(fs::path(file).parent_path()));
}

TEST(SharedPreamble, NothingToShareOrNothingThatCompiles) {
    RecordingLogger recorder;
    const CppParser plain(recorder.logger, {});
    EXPECT_FALSE(SharedPreamble::build(plain, {}, recorder.logger));
    EXPECT_FALSE(SharedPreamble::build(plain, {"<no_such_header.h>"}, recorder.logger));
    EXPECT_TRUE(recorder.logged("[Parser] No shared preamble: no header to share"));
}

}  // namespace
}  // namespace Quillmark
