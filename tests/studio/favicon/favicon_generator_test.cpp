// The favicon set from a raster or SVG logo: file names, sizes, centring, backgrounds, the ICO
// directory, and the messages of a run that cannot start. Runs without a display.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <cstdint>
#include <cstdlib>
#include <memory>

#include "studio/favicon/favicon_generator.h"
#include "tests/support/test_support.h"

namespace {

namespace fs = std::filesystem;
using namespace Quillmark;
using testsupport::read_file;
using testsupport::TempDir;
using testsupport::write_file;

// Builds one QGuiApplication before the first test and destroys it after the last, so all tests in
// the program share it.
class QtEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        // This must come before the application is constructed, because Qt picks its platform
        // plugin in the constructor.
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        app = std::make_unique<QGuiApplication>(argc, argv);
    }
    // Ends the application while the test program is still running, rather than leaving it until
    // static objects are destroyed.
    void TearDown() override { app.reset(); }

private:
    // Qt keeps a reference to argc and uses argv for as long as the application lives, so both are
    // members instead of locals of SetUp. They are declared before app and so outlive it.
    int argc = 1;
    char name[16] = "favicon_tests";
    char* argv[2] = {name, nullptr};
    std::unique_ptr<QGuiApplication> app;
};

// Registration happens during static initialisation, before the tests run. GoogleTest takes
// ownership of the environment, so nothing here deletes it.
[[maybe_unused]] ::testing::Environment* const qt_environment = ::testing::AddGlobalTestEnvironment(new QtEnvironment);

// Entry i here belongs to entry i of PNG_SIZES; keep both arrays in the same order and of the same
// length.
const char* const PNGS[] = {"favicon-16x16.png", "favicon-32x32.png", "apple-touch-icon.png",
                             "android-chrome-192x192.png", "android-chrome-512x512.png"};
const int PNG_SIZES[] = {16, 32, 180, 192, 512};
const int ICO_SIZES[] = {16, 32, 48};

// The text ends with the newline that the file program prints, so exact comparisons must include
// it.
std::string file_type(const fs::path& path) {
    return testsupport::run_program({"file", "-b", path.string()}).out;
}

void expect_png_sizes(const fs::path& folder) {
    for (int i = 0; i < 5; ++i) {
        const std::string side = std::to_string(PNG_SIZES[i]);
        EXPECT_EQ(file_type(folder / PNGS[i]), "PNG image data, " + side + " x " + side + ", 8-bit/color RGBA, non-interlaced\n");
    }
}

// Reads from the highest byte down to the lowest: the two bytes 0x36 0x00 give 0, then 0 * 256 +
// 54 = 54. The cast to unsigned char stops bytes above 127 from being sign-extended into the
// result.
std::uint32_t little_endian(const std::string& bytes, std::size_t at, int width) {
    std::uint32_t value = 0;
    for (int i = width - 1; i >= 0; --i) value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

// A 400 x 100 logo: red, with a blue last column so that stretching or cropping would show.
fs::path wide_logo(const fs::path& folder) {
    QImage logo(400, 100, QImage::Format_ARGB32);
    logo.fill(Qt::red);
    // The temporary painter is destroyed at the end of this statement, so painting is finished
    // before the image is saved.
    QPainter(&logo).fillRect(399, 0, 1, 100, Qt::blue);
    const fs::path path = folder / "logo.png";
    // EXPECT is used because ASSERT returns without a value and cannot be used in a function that
    // returns one.
    EXPECT_TRUE(logo.save(QString::fromStdString(path.string())));
    return path;
}

TEST(FaviconSet, WideRasterLogo) {
    TempDir dir;
    // Neither "site" nor "favicon" exists yet, so the generator has to create both levels.
    const fs::path out = dir / "site" / "favicon";
    ASSERT_EQ(generate_favicon_set({wide_logo(dir.path()).string(), out.string(), "#102030"}), "");
    expect_png_sizes(out);
    // Centred with bands above and below: transparent on the small icons, the background on the large.
    QImage small(QString::fromStdString((out / "favicon-32x32.png").string()));
    // At 32 pixels wide the 4:1 logo is 8 pixels high and fills rows 12 to 19, so row 2 lies in
    // the upper band and row 16 in the logo.
    EXPECT_EQ(qAlpha(small.pixel(16, 2)), 0);
    EXPECT_EQ(small.pixelColor(16, 16), QColor(Qt::red));
    QImage large(QString::fromStdString((out / "android-chrome-512x512.png").string()));
    // At 512 pixels wide the logo is 128 high and fills rows 192 to 319; rows 100 and 450 are
    // therefore background and row 256 is logo.
    EXPECT_EQ(large.pixelColor(256, 100), QColor("#102030"));
    EXPECT_EQ(large.pixelColor(256, 256), QColor(Qt::red));
    EXPECT_EQ(large.pixelColor(256, 450), QColor("#102030"));
    EXPECT_EQ(large.pixelColor(1, 256), QColor(Qt::red));  // scaled up to the full width
    // The blue source column grows to 512 / 400 = 1.28 pixels, enough to cover the last column
    // completely.
    EXPECT_EQ(large.pixelColor(511, 256).blue(), 255);

    // favicon.ico: three PNG entries of 16, 32 and 48 pixels, data from offset 54.
    const std::string ico = read_file(out / "favicon.ico");
    // A 6-byte header and three 16-byte directory entries make 6 + 3 * 16 = 54 bytes; the check
    // also guards the reads below.
    ASSERT_GE(ico.size(), 54u);
    EXPECT_EQ(little_endian(ico, 0, 2), 0u);
    EXPECT_EQ(little_endian(ico, 2, 2), 1u);
    EXPECT_EQ(little_endian(ico, 4, 2), 3u);
    std::uint32_t expected_offset = 54;
    for (int i = 0; i < 3; ++i) {
        // The directory entries start at bytes 6, 22 and 38.
        const std::size_t entry = 6 + 16 * i;
        const int side = ICO_SIZES[i];
        EXPECT_EQ(static_cast<unsigned char>(ico[entry]), side);
        EXPECT_EQ(static_cast<unsigned char>(ico[entry + 1]), side);
        EXPECT_EQ(little_endian(ico, entry + 2, 2), 0u);
        EXPECT_EQ(little_endian(ico, entry + 4, 2), 1u);
        EXPECT_EQ(little_endian(ico, entry + 6, 2), 32u);
        const std::uint32_t size = little_endian(ico, entry + 8, 4);
        // Images must follow each other without gaps, so each offset equals the previous offset
        // plus the previous size.
        EXPECT_EQ(little_endian(ico, entry + 12, 4), expected_offset);
        // Stops the test before the substr and fromData calls below could read past the end of the
        // file.
        ASSERT_LE(expected_offset + size, ico.size());
        // Skips the first byte of the PNG signature, which is not a letter.
        EXPECT_EQ(ico.substr(expected_offset + 1, 3), "PNG");
        QImage image = QImage::fromData(reinterpret_cast<const uchar*>(ico.data() + expected_offset), static_cast<int>(size), "PNG");
        EXPECT_EQ(image.size(), QSize(side, side));
        expected_offset += size;
    }
    // Nothing may follow the last image.
    EXPECT_EQ(expected_offset, ico.size());
    EXPECT_NE(file_type(out / "favicon.ico").find("MS Windows icon resource - 3 icons"), std::string::npos);
}

TEST(FaviconSet, SvgLogoWithUpperCaseExtensionAndWhiteDefault) {
    TempDir dir;
    write_file(dir / "LOGO.SVG", R"(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="100">)"
                                 R"(<circle cx="50" cy="50" r="50" fill="#00ff00"/></svg>)");
    const fs::path out = dir / "favicon";
    ASSERT_EQ(generate_favicon_set({(dir / "LOGO.SVG").string(), out.string(), ""}), "");
    expect_png_sizes(out);
    QImage touch(QString::fromStdString((out / "apple-touch-icon.png").string()));
    // The circle has radius 90 at this size, and the corner pixel is about 125 pixels from the
    // centre.
    EXPECT_EQ(touch.pixelColor(1, 1), QColor("#ffffff"));  // corner outside the circle
    EXPECT_EQ(touch.pixelColor(90, 90), QColor("#00ff00"));
    EXPECT_TRUE(fs::exists(out / "favicon.ico"));
}

TEST(FaviconSet, SecondRunOverwritesEveryFile) {
    TempDir dir;
    const fs::path logo = wide_logo(dir.path());
    const fs::path out = dir / "favicon";
    ASSERT_EQ(generate_favicon_set({logo.string(), out.string(), "#000000"}), "");
    // Puts known wrong content in place, so that the last check fails if the second run leaves an
    // existing file alone.
    write_file(out / "favicon.ico", "stale");
    ASSERT_EQ(generate_favicon_set({logo.string(), out.string(), "white"}), "");
    // At 180 pixels wide the logo is 45 high, so row 2 lies in the band above it and shows the
    // second run's background instead of black.
    EXPECT_EQ(QImage(QString::fromStdString((out / "apple-touch-icon.png").string())).pixelColor(90, 2), QColor(Qt::white));
    EXPECT_NE(read_file(out / "favicon.ico"), "stale");
}

// Messages are compared whole, including the path as it was passed in. A file that exists but
// holds no image gives the same message as a missing one, and the last row fails because a regular
// file stands where a parent folder is needed.
TEST(FaviconSet, RunsThatCannotStartCreateNoFolder) {
    TempDir dir;
    const fs::path logo = wide_logo(dir.path());
    write_file(dir / "not-an-image.png", "text");
    write_file(dir / "broken.svg", "<svg");
    write_file(dir / "file", "a file where a folder should be");
    const std::string out = (dir / "favicon").string();
    struct Case {
        FaviconRequest request;
        std::string message;
    } cases[] = {
        {{logo.string(), out, "nope"}, "Background \"nope\" is not a valid color."},
        {{(dir / "not-an-image.png").string(), out, ""}, "Could not read " + (dir / "not-an-image.png").string() + " as an image."},
        {{(dir / "missing.png").string(), out, ""}, "Could not read " + (dir / "missing.png").string() + " as an image."},
        {{(dir / "broken.svg").string(), out, ""}, "Could not read " + (dir / "broken.svg").string() + " as an SVG."},
        {{logo.string(), (dir / "file" / "favicon").string(), ""}, "Could not create " + (dir / "file" / "favicon").string() + "."},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(generate_favicon_set(c.request), c.message);
        EXPECT_FALSE(fs::exists(out)) << c.message;
    }
}

TEST(FaviconSet, ReachedThroughTheProcessWideHook) {
    // The hook is shared by the whole process and must be empty until the generator is installed.
    EXPECT_FALSE(favicon_hook());
    install_favicon_generator();
    ASSERT_TRUE(favicon_hook());
    TempDir dir;
    // An invalid color is enough to show that the call reaches the generator, since its message
    // comes back and no icons need to be made.
    EXPECT_EQ(favicon_hook()({wide_logo(dir.path()).string(), (dir / "f").string(), "nope"}),
              "Background \"nope\" is not a valid color.");
    // Clears the shared hook so that later tests, or a repeat of this one, start without it.
    favicon_hook() = nullptr;
}

// The set the configurator writes into a site's favicon folder is what the site build publishes.
TEST(FaviconSet, PublishedBySiteBuild) {
    TempDir dir;
    const fs::path site = dir / "site";
    ASSERT_EQ(generate_favicon_set({wide_logo(dir.path()).string(), (site / "favicon").string(), "#102030"}), "");
    write_file(site / ".quillmark-site", "{\n  \"title\": \"T\",\n  \"output\": \"out\"\n}\n");
    const auto run = testsupport::run_program(
        {testsupport::built_program("quillmark-cli"), "site", "build", (site / ".quillmark-site").string(), "--porcelain"});
    EXPECT_EQ(run.code, 0) << run.out << run.err;
    // Six files are the five PNGs and favicon.ico.
    EXPECT_NE(run.out.find("I\t[Site] Favicon: 6 files\n"), std::string::npos) << run.out;
    EXPECT_TRUE(fs::is_regular_file(site / "out" / "favicon.ico"));
}

}  // namespace
