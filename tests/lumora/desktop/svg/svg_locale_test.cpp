// Under a comma-decimal locale, as the desktop program may run, every number is still read and written
// with a point: frames and recolourings come out byte for byte as under the C locale.
#include <gtest/gtest.h>

#include <clocale>
#include <string>

#include "lumora/desktop/svg/svg_animation.h"
#include "lumora/desktop/svg/svg_frame.h"
#include "lumora/desktop/svg/svg_values.h"
#include "svg_test_cases.h"
#include "tests/support/test_support.h"

using namespace Lumora;

namespace {

// Checks number reading and writing while the C library's decimal point is a comma, first inside
// the test process and then in a separately started tool. The fixture switches the process locale
// before its test and puts the old one back afterwards. The tool test leaves the process locale
// alone and hands LC_ALL to the child through its environment. The last test pins the exit codes:
// 2 with a usage text for bad arguments, 1 for a file that does not exist.
const char* COMMA_LOCALE = "de_DE.UTF-8";

class CommaLocale : public ::testing::Test {
protected:
    void SetUp() override {
        // A null locale only queries. The returned text may be overwritten by the next setlocale
        // call, so it is copied into a string before the switch below.
        saved_ = std::setlocale(LC_ALL, nullptr);
        ASSERT_NE(std::setlocale(LC_ALL, COMMA_LOCALE), nullptr) << COMMA_LOCALE << " is missing (locales-all)";
        // Guards the point of the test: with a locale that kept the point, the checks would pass
        // and prove nothing.
        ASSERT_STREQ(std::localeconv()->decimal_point, ",");
    }
    // GoogleTest runs this even when an assertion in SetUp fails, so saved_ is filled before the
    // first of them.
    void TearDown() override { std::setlocale(LC_ALL, saved_.c_str()); }

private:
    std::string saved_;
};

}  // namespace

TEST_F(CommaLocale, FramesAreTheSame) {
    for (const FrameCase& c : frame_cases()) {
        SCOPED_TRACE(c.svg);
        EXPECT_EQ(render_svg_frame(parse_svg_animation(c.svg), c.t_ms), c.expected);
    }
    // Commas separate the items while points mark the fractions, so a reader that followed the
    // locale would split or cut these numbers differently.
    EXPECT_EQ(parse_number_list("0.5, 1e-2,2.5e+1"), (std::vector<double>{0.5, 0.01, 25}));
    EXPECT_EQ(parse_duration_ms("0.25s"), 250);
    EXPECT_EQ(format_svg_number(1234.5), "1234.5");
}

TEST(SvgTool, PrintsFramesAndRecolouringsTheSameUnderAnyLocale) {
    testsupport::TempDir dir;
    testsupport::write_file(dir / "a.svg", frame_cases()[0].svg);
    testsupport::write_file(dir / "icon.svg", R"(<svg><path fill="#000" d="M0 0.5"/></svg>)");
    const std::string tool = testsupport::built_program("lumora-svgtool");
    for (const char* locale : {"C", COMMA_LOCALE}) {
        SCOPED_TRACE(locale);
        testsupport::RunOptions options;
        options.env["LC_ALL"] = locale;
        testsupport::RunResult frame = testsupport::run_program({tool, "frame", (dir / "a.svg").string(), "500"}, options);
        EXPECT_EQ(frame.code, 0) << frame.err;
        EXPECT_EQ(frame.out, frame_cases()[0].expected);
        EXPECT_EQ(frame.err, "");
        testsupport::RunResult half = testsupport::run_program({tool, "frame", (dir / "a.svg").string(), "250.5"}, options);
        // 250.5 ms into a one-second run from 0 to 1 gives 0.2505, so the fraction has to survive
        // both the argument and the output.
        EXPECT_EQ(half.out, R"(<svg><rect opacity="0.2505" width="10"></rect></svg>)");
        testsupport::RunResult recolor =
            testsupport::run_program({tool, "recolor", (dir / "icon.svg").string(), "#abcdef"}, options);
        EXPECT_EQ(recolor.code, 0) << recolor.err;
        EXPECT_EQ(recolor.out, R"(<svg><path fill="#abcdef" d="M0 0.5"/></svg>)");
    }
}

TEST(SvgTool, BadArgumentsGiveUsage) {
    testsupport::TempDir dir;
    testsupport::write_file(dir / "a.svg", "<svg/>");
    const std::string tool = testsupport::built_program("lumora-svgtool");
    const std::string file = (dir / "a.svg").string();
    const std::vector<std::vector<std::string>> bad = {
        {tool}, {tool, "frame", file}, {tool, "frame", file, "0,5"}, {tool, "frame", file, "soon"},
        {tool, "frame", file, "inf"}, {tool, "paint", file, "red"}, {tool, "recolor", file, "red", "extra"},
    };
    // "0,5" and "soon" are no numbers here, and "inf" is refused although C's own number parsing
    // accepts it.
    for (const auto& argv : bad) {
        testsupport::RunResult r = testsupport::run_program(argv);
        EXPECT_EQ(r.code, 2) << argv.size();
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err.find("usage: lumora-svgtool frame FILE MS"), std::string::npos) << r.err;
    }
    testsupport::RunResult missing = testsupport::run_program({tool, "frame", (dir / "none.svg").string(), "0"});
    EXPECT_EQ(missing.code, 1);
    EXPECT_NE(missing.err.find("none.svg"), std::string::npos) << missing.err;
}
