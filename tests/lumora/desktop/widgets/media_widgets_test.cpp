// Icons from the icon folders (recoloured, animated), images from media files and SVG files, videos'
// controls and looping, and QR codes with their module shapes.
#include <QMediaPlayer>
#include <QMouseEvent>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include "lumora/desktop/widgets/icon_widget.h"
#include "lumora/desktop/widgets/media_paths.h"
#include "lumora/desktop/widgets/media_widget.h"
#include "lumora/desktop/widgets/qr_widget.h"
#include "qt_test_env.h"
#include "tests/support/test_support.h"

namespace {

using namespace Lumora;
using qttest::near;
using qttest::pixel;
using testsupport::TempDir;
using testsupport::write_file;

// Twice as wide as high, so that the ways of fitting give different results in a square widget,
// and black, so that recolouring shows.
const char* const square_svg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="24" height="12" viewBox="0 0 24 12">)"
    R"(<rect width="24" height="12" fill="#000000"/></svg>)";

// Sets up two icon folders, the first one empty, and a media folder. The folder lists are global
// to the process, so they are emptied again after each test.
struct MediaFolders : testing::Test {
    void SetUp() override {
        std::filesystem::create_directories(first / "");
        std::filesystem::create_directories(second / "");
        write_file(second / "wide.svg", square_svg);
        write_file(media.path() / "Logo.SVG", square_svg);
        set_icon_dirs({first.string(), second.string()});
        set_media_dirs({media.path().string()});
    }
    void TearDown() override {
        set_icon_dirs({});
        set_media_dirs({});
    }
    // The order matters: the two paths are built from the icons folder, which has to be
    // initialised before them.
    TempDir icons, media;
    std::filesystem::path first = icons / "first", second = icons / "second";
};

TEST_F(MediaFolders, LookupsTryTheFoldersInOrder) {
    EXPECT_EQ(find_icon_file("wide.svg"), (second / "wide.svg").string());
    EXPECT_EQ(find_icon_file("none.svg"), "");
    EXPECT_FALSE(load_icon_svg("wide").isEmpty());
    EXPECT_TRUE(load_icon_svg("none").isEmpty());
    // A file of the same name in the first folder now hides the one in the second.
    write_file(first / "wide.svg", "<svg/>");
    EXPECT_EQ(load_icon_svg_text("wide"), "<svg/>");

    // A relative name is looked up in the media folders; a name that leads to no file gives an
    // empty path, and so does an empty name.
    EXPECT_EQ(resolve_media_path("Logo.SVG"), QString::fromStdString((media.path() / "Logo.SVG").string()));
    EXPECT_EQ(resolve_media_path("missing.png"), "");
    EXPECT_EQ(resolve_media_path(""), "");
    std::string absolute = (second / "wide.svg").string();
    EXPECT_EQ(resolve_media_path(absolute), QString::fromStdString(absolute));  // used as it is
    EXPECT_EQ(resolve_media_path(absolute + ".gone"), "");

    for (auto [text, http] : std::vector<std::pair<std::string, bool>>{
             {"http://x", true}, {"https://x", true}, {"http://", true}, {"HTTP://x", false}, {"ftp://x", false},
             {"http:/x", false}}) {
        EXPECT_EQ(is_http_url(text), http) << text;
    }
}

TEST_F(MediaFolders, IconsAreRecolouredAndFitted) {
    IconWidget icon("wide");
    icon.resize(48, 48);
    icon.color = "#ffff0000";
    // The colour is set as a plain field, so the frame has to be made again before it shows.
    reload_icon_frame(icon);
    ASSERT_TRUE(icon.renderer.isValid());
    EXPECT_FALSE(icon.frame_timer);  // a static SVG has no timer
    // No Fit: the whole widget. "Contain": 48 x 24 in the middle.
    EXPECT_TRUE(near(pixel(icon, 24, 2), QColor(255, 0, 0)));
    icon.set_fit("Contain");
    EXPECT_EQ(pixel(icon, 24, 2).alpha(), 0);
    EXPECT_TRUE(near(pixel(icon, 24, 24), QColor(255, 0, 0)));
    // The picture is 24 x 12. "Cover" takes the larger scale, 48 / 12 = 4, which gives 96 x 48 and
    // an overhang of 24 on each side.
    EXPECT_EQ(fit_svg_rect(QRectF(0, 0, 48, 48), QSizeF(24, 12), "Cover"), QRectF(-24, 0, 96, 48));
    // "Aspect" takes the smaller scale, 48 / 24 = 2, which gives 48 x 24 with 12 free above and
    // below.
    EXPECT_EQ(fit_svg_rect(QRectF(0, 0, 48, 48), QSizeF(24, 12), "Aspect"), QRectF(0, 12, 48, 24));

    IconWidget missing("nowhere");
    missing.resize(24, 24);
    missing.color = "#ffff0000";
    // An icon that is not found leaves the renderer invalid, and nothing is drawn, not even in the
    // icon's colour.
    reload_icon_frame(missing);
    EXPECT_FALSE(missing.renderer.isValid());
    EXPECT_EQ(pixel(missing, 12, 12).alpha(), 0);
}

TEST(IconWidget, AnimatedIconsRunAFrameTimer) {
    set_icon_dirs({qttest::asset_root() + "/icons"});
    IconWidget icon("spinner");
    EXPECT_TRUE(icon.frame_timer);
    // 16 ms between frames is about 60 frames a second.
    EXPECT_EQ(icon.frame_timer->interval(), 16);
    icon.set_icon("close");
    EXPECT_FALSE(icon.animation && icon.animation->is_animated());
    // The timer is only checked after the event loop has run, since its removal may wait for that.
    qttest::pump();
    EXPECT_FALSE(icon.frame_timer);
    // This test does not use the fixture, so it has to empty the global folder list itself.
    set_icon_dirs({});
}

TEST_F(MediaFolders, ImagesFromFiles) {
    RenderProps props;
    props.media_source = "Logo.SVG";  // an upper-case extension is still SVG
    props.text_color = "#ff00ff00";
    ImageWidget image(props);
    image.resize(48, 24);
    EXPECT_TRUE(image.renderer.isValid());
    EXPECT_EQ(image.natural_size(), QSize(24, 12));
    // The file's rectangle is black; green proves that the text colour replaced it.
    EXPECT_TRUE(near(pixel(image, 24, 12), QColor(0, 255, 0)));  // takes its node's colour

    image.set_source("nowhere/logo.png");
    // A source that cannot be found also clears the picture shown before.
    EXPECT_TRUE(image.pixmap.isNull());
    EXPECT_FALSE(image.renderer.isValid());

    // A source that failed is tried again when it is set again.
    QImage red(8, 4, QImage::Format_ARGB32);
    red.fill(Qt::red);
    ASSERT_TRUE(red.save(QString::fromStdString((media.path() / "late.png").string())));
    image.set_source("late.png");
    EXPECT_FALSE(image.pixmap.isNull());
    // The size now comes from the bitmap and no longer from the SVG.
    EXPECT_EQ(image.natural_size(), QSize(8, 4));
    EXPECT_TRUE(near(pixel(image, 24, 12), QColor(255, 0, 0)));
}

TEST(MediaWidget, AspectRatioGivesHeightForWidth) {
    ImageWidget image{RenderProps{}};
    EXPECT_FALSE(image.hasHeightForWidth());
    image.aspect_ratio = 16.0 / 9.0;
    EXPECT_TRUE(image.hasHeightForWidth());
    // 320 * 9 / 16 is exactly 180; 100 * 9 / 16 is 56.25 and becomes 56.
    EXPECT_EQ(image.heightForWidth(320), 180);
    EXPECT_EQ(image.heightForWidth(100), 56);
}

TEST(VideoWidget, AspectCoversAndOnlyContainKeepsTheRatio) {
    VideoWidget video;
    video.resize(100, 50);
    // The frame is put in directly, so painting can be tested without a player or a video file.
    video.frame = QImage(10, 10, QImage::Format_ARGB32);
    video.frame.fill(Qt::red);
    RenderProps props;
    props.fit = "Aspect";
    video.apply_node(props);
    // The square frame grows to 100 x 100 and is cropped to the 100 x 50 widget, so even x = 3 is
    // red.
    EXPECT_TRUE(near(pixel(video, 3, 25), QColor(255, 0, 0)));  // covered
    props.fit = "Contain";
    video.apply_node(props);
    // Now the frame is 50 x 50 in the middle, from x = 25 to 75, which leaves x = 3 transparent.
    EXPECT_EQ(pixel(video, 3, 25).alpha(), 0);  // letterboxed
    EXPECT_TRUE(near(pixel(video, 50, 25), QColor(255, 0, 0)));
    // A frame alone does not give the widget a natural size.
    EXPECT_FALSE(video.natural_size().isValid());
}

TEST(VideoWidget, ControlsTakeThePressOthersPassItOn) {
    VideoWidget video;
    video.resize(40, 40);
    auto press = [&] {
        QMouseEvent event(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        // The event starts out as accepted, so a false result means that the widget itself let it
        // go.
        event.setAccepted(true);
        QCoreApplication::sendEvent(&video, &event);
        return event.isAccepted();
    };
    EXPECT_FALSE(press());
    RenderProps props;
    props.controls = true;
    video.apply_node(props);
    EXPECT_TRUE(press());
    EXPECT_EQ(video.player, nullptr);  // no source: play does nothing, not even make a player
}

TEST_F(MediaFolders, LoopingRestartsOnlyTheActiveVideo) {
    // The content does not matter: the test emits the end-of-media status itself and only watches
    // the player's source.
    write_file(media.path() / "clip.mp4", "not really a video");
    VideoWidget video;
    RenderProps props;
    props.loop = true;
    video.apply_node(props);
    video.set_source("clip.mp4");
    EXPECT_EQ(video.url, QUrl::fromLocalFile(QString::fromStdString((media.path() / "clip.mp4").string())));
    video.set_active(true);  // no autoplay: active, but nothing plays
    EXPECT_EQ(video.player, nullptr);
    video.play();
    ASSERT_NE(video.player, nullptr);
    // The spy is attached after play() made the player, so that it only counts the changes caused
    // by the loop.
    QSignalSpy sources(video.player, &QMediaPlayer::sourceChanged);
    emit video.player->mediaStatusChanged(QMediaPlayer::EndOfMedia);
    qttest::pump(20);
    EXPECT_EQ(sources.count(), 2);  // cleared, then the same clip again
    EXPECT_EQ(video.player->source(), video.url);

    video.set_active(false);
    // Cleared after the video became inactive, so that a source change made by that step would not
    // count.
    sources.clear();
    emit video.player->mediaStatusChanged(QMediaPlayer::EndOfMedia);
    qttest::pump(20);
    EXPECT_EQ(sources.count(), 0);
}

TEST(QrCodes, CapacityOfVersion40AtMedium) {
    struct Case {
        std::string text;
        int size;
    };
    // A code of version v has 17 + 4v modules a side: 21 for version 1 and 177 for version 40. At
    // medium correction 2331 bytes is the most that fits, so one more gives size 0, as does an
    // empty text.
    for (const Case& c : {Case{"HELLO", 21}, Case{std::string(2331, 'a'), 177}, Case{std::string(2332, 'a'), 0},
                          Case{"", 0}}) {
        QrMatrix matrix = qr_matrix_for_text(c.text);
        EXPECT_EQ(matrix.size, c.size) << c.text.size();
        EXPECT_EQ(matrix.modules.size(), std::size_t(c.size) * c.size);
    }
}

TEST(QrCodes, TouchingModulesMergeWithSquareCorners) {
    // Two dark modules side by side: square where they meet, rounded outside.
    QPainterPath path = qr_modules_path(3, {1, 1, 0, 0, 0, 0, 0, 0, 0}, 0, 0, 10);
    EXPECT_FALSE(path.contains(QPointF(0.5, 0.5)));    // outer top-left corner: rounded
    EXPECT_TRUE(path.contains(QPointF(9.5, 0.5)));     // shared edge, top: square
    EXPECT_TRUE(path.contains(QPointF(10.5, 9.5)));    // shared edge, bottom: square
    EXPECT_FALSE(path.contains(QPointF(19.5, 0.5)));   // outer top-right corner: rounded
    EXPECT_FALSE(path.contains(QPointF(25, 5)));       // the light module
}

TEST(QrCodes, WidgetDrawsInsideItsPadding) {
    QrWidget qr;
    qr.resize(100, 100);
    qr.props.padding_left = qr.props.padding_top = qr.props.padding_right = qr.props.padding_bottom = 10;
    qr.props.fill = "#ffffffff";
    set_qr_text(qr, "HELLO");
    // The padding leaves 80 px for 21 modules, about 3.8 px each, so x = 12 below falls in the
    // first column, which is dark along the finder pattern.
    ASSERT_EQ(qr.qr_size, 21);
    EXPECT_TRUE(near(pixel(qr, 5, 50), QColor(255, 255, 255)));  // padding: fill only
    // The finder pattern's corner module is dark, in black when the text colour does not parse.
    EXPECT_TRUE(near(pixel(qr, 12, 14), QColor(0, 0, 0), 40));

    // 3000 bytes do not fit in any version, so the former code has to vanish and leave only the
    // fill.
    set_qr_text(qr, std::string(3000, 'a'));
    EXPECT_EQ(qr.qr_size, 0);
    EXPECT_TRUE(near(pixel(qr, 12, 14), QColor(255, 255, 255)));
}

}  // namespace
