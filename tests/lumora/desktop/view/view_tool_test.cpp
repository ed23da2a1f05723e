// lumora-view: a screenshot of a layout at a given size, and clear failures for folders that do not load.
#include <QImage>
#include <gtest/gtest.h>

#include "qt_test_env.h"
#include "tests/support/test_support.h"

namespace {

using testsupport::run_program;
using testsupport::TempDir;

TEST(LumoraView, WritesAScreenshotOfTheGivenSize) {
    // The showcase holds every node kind, a modal-free screen drawn from the theme.
    TempDir dir;
    std::string png = (dir / "shot.png").string();
    std::string showcase = std::string(QUILLMARK_TEST_DIR) + "/showcase/styles";
    // The arguments are the asset root, the layout folder, the theme, the layer to draw, the
    // output file and the size. The offscreen platform lets the tool run without a display.
    auto result = run_program({testsupport::built_program("lumora-view"), qttest::asset_root(), showcase,
                               "Light (viravurododazede)", "Showcase", png, "640x400"},
                              {{}, {{"QT_QPA_PLATFORM", "offscreen"}}});
    ASSERT_EQ(result.code, 0) << result.err;
    // Exit code 0 is not enough: anything written to the error stream fails the test too.
    EXPECT_EQ(result.err, "");
    QImage image(QString::fromStdString(png));
    ASSERT_EQ(image.size(), QSize(640, 400));
    EXPECT_EQ(image.pixelColor(600, 390), QColor("#ffffff"));  // the light theme's Primary
}

TEST(LumoraView, FoldersThatDoNotLoadAreNamed) {
    TempDir dir;
    // The fill opens a parenthesis that is never closed, so this folder fails while it is parsed.
    testsupport::write_file(dir / "bad" / "broken.sta", "Broken << Lumora/Box:\n  Fill: (\n");
    testsupport::write_file(dir / "good" / "fine.sta", "Fine << Lumora/Box:\n  Fill: #ff000000\n");
    std::string tool = testsupport::built_program("lumora-view");
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    // Each case spoils one argument: the layout folder, the asset root, a layout file, then the
    // layer's name.
    for (const Case& c : std::vector<Case>{
             {{qttest::asset_root(), (dir / "missing").string(), "Dark", "Fine"}, (dir / "missing").string()},
             {{dir.path().string(), (dir / "good").string(), "Dark", "Fine"}, "/themes is not a folder"},
             {{qttest::asset_root(), (dir / "bad").string(), "Dark", "Broken"}, "broken.sta"},
             {{qttest::asset_root(), (dir / "good").string(), "Dark", "Elsewhere"}, "no layer 'Elsewhere'"},
         }) {
        std::vector<std::string> argv{tool};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        // The output file and the size are valid in each case, so only the spoilt argument can be
        // the reason for exit code 1.
        argv.insert(argv.end(), {(dir / "out.png").string(), "100x100"});
        auto result = run_program(argv, {{}, {{"QT_QPA_PLATFORM", "offscreen"}}});
        EXPECT_EQ(result.code, 1) << c.message;
        EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
    }
    auto usage = run_program({tool, "a", "b"});
    // A malformed command line ends with 2, which tells it apart from folders that do not load.
    EXPECT_EQ(usage.code, 2);
    // "wide" is not a width and height joined by an x. The message has to quote the refused word.
    auto size = run_program({tool, "a", "b", "c", "d", "e.png", "wide"});
    EXPECT_EQ(size.code, 2);
    EXPECT_NE(size.err.find("'wide'"), std::string::npos);
}

}  // namespace
