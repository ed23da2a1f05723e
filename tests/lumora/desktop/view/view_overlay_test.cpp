// Floating bars, side sheets, modal dialogs, the active video and scrolling as a swipe.
#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QGraphicsOpacityEffect>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>

#include "lumora/desktop/widgets/box_widget.h"
#include "lumora/desktop/widgets/media_widget.h"
#include "qt_test_env.h"
#include "view_fixture.h"

namespace {

using namespace Lumora;
using viewtest::ViewFixture;

// These tests load small layouts whose children float over their host, then check geometry,
// reserved margins and visibility through the view's records. State and visibility changes go to
// the model and reach the widgets through apply_render, while slides and the choice of the playing
// video finish later in the event loop, so those are waited for. Tests that load several layouts
// call TearDown between them, and references into the records are taken anew after each load.
class ViewOverlays : public ViewFixture {};

// The offset is the hidden share of the bar: 0 shows it whole and 1 slides it out. It starts at
// 0.5, so without any state half of the 60 pixels show.
std::string bar_layout(const std::string& overlay) {
    return R"(Host << Lumora/Box:
  Content << Lumora/Text:
    Text: "content"
  Bar << Lumora/Box:
    Overlay: ")" +
           overlay + R"("
    Transform.Offset Y: 0.5 @Away: 1 @Back: 0
    Size.Height: 60
    Fill: #ffff0000
)";
}

TEST_F(ViewOverlays, ABarAtHalfProgressShowsHalfItsHeight) {
    struct Case {
        const char* overlay;
        int reserve;
    };
    for (const Case& c : {Case{"PinnedBottom", 30}, Case{"BottomSheet", 0}, Case{"ModalSheet", 0}}) {
        load(bar_layout(c.overlay), "Host");
        show(400, 300);
        auto& bar = record("Host/Bar");
        ASSERT_TRUE(bar.bar.floating) << c.overlay;
        // Half of 60 is 30, so the bar starts at 300 - 30 = 270 and its lower half hangs below the
        // host. Only the pinned bar also takes those 30 pixels from the content, as a bottom
        // margin; sheets lie over it.
        EXPECT_EQ(bar.outer->geometry(), QRect(0, 270, 400, 60)) << c.overlay;
        EXPECT_DOUBLE_EQ(bar.bar.effect->opacity(), 0.5);
        EXPECT_TRUE(bar.outer->isVisible());
        EXPECT_EQ(record("Host").box_layout->contentsMargins().bottom(), c.reserve) << c.overlay;
        EXPECT_EQ(record("Host").floated_children, 1);
        TearDown();
    }
}

TEST_F(ViewOverlays, PinnedBarsSlideAndBottomSheetsStay) {
    load(bar_layout("PinnedBottom"), "Host");
    show(400, 300);
    app->toggle_state("Host/Bar", "Away");
    view->apply_render();
    // A reference, so the wait below sees the flag change in the record itself.
    auto& bar = record("Host/Bar");
    EXPECT_TRUE(bar.animating);
    ASSERT_TRUE(qttest::wait_until([&] { return !bar.animating; }));
    EXPECT_DOUBLE_EQ(bar.bar.progress, 1);
    EXPECT_FALSE(bar.outer->isVisible());  // slid out: hidden
    EXPECT_EQ(record("Host").box_layout->contentsMargins().bottom(), 0);
    TearDown();

    load(bar_layout("BottomSheet"), "Host");
    show(400, 300);
    app->toggle_state("Host/Bar", "Away");
    view->apply_render();
    // The same state change starts no slide for a bottom sheet, and its progress keeps the
    // starting value.
    EXPECT_FALSE(record("Host/Bar").animating);
    EXPECT_DOUBLE_EQ(record("Host/Bar").bar.progress, 0.5);
}

// The width is spliced in unquoted, as a number.
std::string side_layout(const std::string& width) {
    return R"(Host << Lumora/Box:
  Side << Lumora/Box:
    Overlay: "SideSheet"
    Size.Max Width: )" +
           width + R"(
    Fill: #ff202020
)";
}

TEST_F(ViewOverlays, SideSheetsTakeTheirWidthOrTheWholeHost) {
    struct Case {
        const char* width;
        QRect place;
    };
    // A sheet sits at the right edge: 250 wide in a host of 400 puts it at x = 400 - 250 = 150. A
    // maximum of 0 means no limit, and 2000 is cut to the host's width.
    for (const Case& c : {Case{"250", QRect(150, 0, 250, 300)}, Case{"0", QRect(0, 0, 400, 300)},
                          Case{"2000", QRect(0, 0, 400, 300)}}) {
        load(side_layout(c.width), "Host");
        show(400, 300);
        const auto& sheet = record("Host/Side");
        ASSERT_TRUE(sheet.side.floating);
        EXPECT_EQ(sheet.outer->geometry(), c.place) << c.width;
        ASSERT_NE(sheet.side.backdrop, nullptr);
        EXPECT_EQ(sheet.side.backdrop->geometry(), QRect(0, 0, 400, 300));
        TearDown();
    }
}

TEST_F(ViewOverlays, TheBackdropClicksForItsSheet) {
    load(side_layout("250"), "Host");
    show(400, 300);
    int clicks = 0;
    app->on_click("Host/Side", [&] { ++clicks; });
    VBoxWidget* backdrop = record("Host/Side").side.backdrop;
    // The point (10, 10) is left of the sheet, which starts at x = 150. A press alone counts as
    // the click; no release is sent.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(10, 10), backdrop->mapToGlobal(QPointF(10, 10)), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(backdrop, &press);
    EXPECT_EQ(clicks, 1);

    app->set_visible("Host/Side", false);
    view->apply_render();
    qttest::pump();
    EXPECT_FALSE(has_record("Host/Side"));
    // findChildren searches all levels below the host, so a leftover sheet or backdrop at any
    // depth would show up here.
    EXPECT_TRUE(record("Host").box->findChildren<VBoxWidget*>().empty());  // the backdrop went too
}

const char* const modal_layout = R"(Main << Lumora/Box:
  Words << Lumora/Text:
    Text: "main"
  Ask << Lumora/Panel:
    Overlay: "Modal"
    Question << Lumora/Text:
      Text: "Sure?"
)";

TEST_F(ViewOverlays, AModalDialogIsCentredOverTheWindow) {
    load(modal_layout, "Main", [](VApp& model) { model.set_visible("Main/Ask", false); });
    // Away from the screen's origin, so that centring has to add the window's position. A dialog
    // 300 wide would sit at 100 + (800 - 300) / 2 = 350.
    root->move(100, 80);
    show(800, 600);
    app->set_visible("Main/Ask", true);
    view->apply_render();
    ASSERT_EQ(view->dialogs().count("Main/Ask"), 1u);
    auto [dialog, dim] = view->dialogs().at("Main/Ask");
    QRect window = root->geometry();
    EXPECT_EQ(dialog->x(), window.x() + (window.width() - dialog->width()) / 2);
    EXPECT_EQ(dialog->y(), window.y() + (window.height() - dialog->height()) / 2);
    // The dim layer is placed in the window's own coordinates, unlike the dialog, which uses
    // screen coordinates.
    EXPECT_EQ(dim->geometry(), root->rect());
    EXPECT_TRUE(dialog->isModal());
    EXPECT_TRUE(has_record("Main/Ask/Question"));
    // The dialog takes no place in its parent's layout, although its node is a child of Main.
    EXPECT_EQ(layout_order("Main"), (std::vector<std::string>{"Words:main"}));

    app->set_visible("Main/Ask", false);
    view->apply_render();
    EXPECT_TRUE(view->dialogs().empty());
    EXPECT_FALSE(has_record("Main/Ask/Question"));
}

TEST_F(ViewOverlays, AModalInTheFirstTreeIsADialogToo) {
    load(modal_layout, "Main");
    // Nothing changes after loading here, so the dialog must come from the first build rather than
    // from a patch.
    EXPECT_EQ(view->dialogs().count("Main/Ask"), 1u);
    EXPECT_EQ(layout_order("Main"), (std::vector<std::string>{"Words:main"}));
}

TEST_F(ViewOverlays, TheFirstOfTwoEquidistantVideosPlays) {
    load(R"(Wall << Lumora/Row:
  Left << Lumora/Video:
    Size.Width: 100
    Size.Height: 60
  Right << Lumora/Video:
    Size.Width: 100
    Size.Height: 60
)",
         "Wall");
    show(400, 300);
    auto* left = dynamic_cast<VideoWidget*>(record("Wall/Left").media);
    auto* right = dynamic_cast<VideoWidget*>(record("Wall/Right").media);
    // The video is chosen some time after the layout is shown, hence the wait. Both lie in one row
    // at the same height, so the tie goes to the earlier child.
    ASSERT_TRUE(qttest::wait_until([&] { return left->active; }, 500));
    EXPECT_FALSE(right->active);

    app->set_visible("Wall/Left", false);
    view->apply_render();
    ASSERT_TRUE(qttest::wait_until([&] { return right->active; }, 500));
    EXPECT_EQ(view->video_widgets().size(), 1u);
}

TEST_F(ViewOverlays, ScrollingANarrowWindowHidesAndShowsTheControls) {
    load(R"(Feed << Lumora/Box:
  Layout.Scroll: "Vertical"
  Tall << Lumora/Box:
    Size.Height: 2000
)",
         "Feed");
    show(500, 300);
    // The scroll checks below rest on the window counting as narrow at a width of 500.
    ASSERT_TRUE(app->is_narrow());
    QScrollBar* bar = record("Feed").scroll_area->verticalScrollBar();
    bar->setValue(40);
    // Checked without pumping events: the state follows the scroll bar's change at once. The box
    // of 2000 in a view of 300 leaves enough range for the value 40.
    EXPECT_EQ(app->has_app_state("ControlsHidden"), 1u);
    bar->setValue(0);
    EXPECT_EQ(app->has_app_state("ControlsHidden"), 0u);
}

}  // namespace
