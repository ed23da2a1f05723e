// Painting of boxes (outlines, fills, gradients, borders, opacity) and the box's presses: clicks, window
// moves and resizes from its edges; the root container's reports.
#include <QMouseEvent>
#include <QtTest/QTest>
#include <gtest/gtest.h>

#include "lumora/desktop/widgets/box_widget.h"
#include "lumora/desktop/widgets/paint.h"
#include "qt_test_env.h"

namespace {

using namespace Lumora;
using qttest::near;
using qttest::pixel;

TEST(GradientStops, PartsWithoutAColonAreSkipped) {
    struct Case {
        const char* text;
        std::vector<std::pair<double, QColor>> stops;
    };
    // Parts are split at commas and colours are read as #AARRGGBB, so #80ffffff has alpha 128.
    // Spaces around the position and the colour do not matter, empty parts are dropped, and a
    // position that is not a number counts as 0: "x:#00ff00" gives a green stop at 0.
    for (const Case& c : {
             Case{"0:#ff0000,1:#0000ff", {{0, QColor(255, 0, 0)}, {1, QColor(0, 0, 255)}}},
             Case{"0:#ff0000,middle,1:#0000ff", {{0, QColor(255, 0, 0)}, {1, QColor(0, 0, 255)}}},
             Case{",, 0.25 : #80ffffff ,", {{0.25, QColor(255, 255, 255, 128)}}},
             Case{"x:#00ff00", {{0, QColor(0, 255, 0)}}},
             Case{"", {}},
         }) {
        QGradientStops stops = gradient_stops(c.text);
        // The count has to match before the loop indexes both lists; a mismatch ends the test
        // here.
        ASSERT_EQ(stops.size(), qsizetype(c.stops.size())) << c.text;
        for (std::size_t i = 0; i < c.stops.size(); ++i) {
            EXPECT_DOUBLE_EQ(stops[i].first, c.stops[i].first) << c.text;
            EXPECT_EQ(stops[i].second, c.stops[i].second) << c.text;
        }
    }
}

TEST(RoundedRectPath, CornersFollowTheRadii) {
    RenderProps props;
    props.radius_top_left = 10;
    QPainterPath path = rounded_rect_path(QRectF(0, 0, 100, 40), props);
    // The arc's centre is (10, 10), and (1, 1) lies 9 * sqrt(2), about 12.7 px, from it, which is
    // beyond the radius of 10.
    EXPECT_FALSE(path.contains(QPointF(1, 1)));   // cut off by the 10 px arc
    EXPECT_TRUE(path.contains(QPointF(99, 1)));   // the other corners stay square
    EXPECT_TRUE(path.contains(QPointF(1, 39)));
    EXPECT_EQ(path.boundingRect(), QRectF(0, 0, 100, 40));

    // A pill radius on a small box draws a pill: ends are half circles, not a tangle of arcs.
    props.radius_top_left = props.radius_top_right = props.radius_bottom_left = props.radius_bottom_right = 999;
    // The radius of 999 is cut down to half the height, 10. The left end is then a half circle
    // around (10, 10): (2, 10) is 8 px from the centre and inside, (2, 2) is about 11.3 px away
    // and outside.
    QPainterPath pill = rounded_rect_path(QRectF(0, 0, 100, 20), props);
    EXPECT_EQ(pill.boundingRect(), QRectF(0, 0, 100, 20));
    EXPECT_TRUE(pill.contains(QPointF(50, 10)));
    EXPECT_TRUE(pill.contains(QPointF(2, 10)));
    EXPECT_FALSE(pill.contains(QPointF(2, 2)));

    // The radii 0, 3, 0, 3 leave the top-left corner square and round the top-right and
    // bottom-left ones. The point (9.6, 0.4) is about 3.7 px from the arc's centre (7, 3), more
    // than the radius of 3.
    QPainterPath sparse = rounded_rect_path_sparse(QRectF(0, 0, 10, 10), 0, 3, 0, 3);
    EXPECT_TRUE(sparse.contains(QPointF(0.5, 0.5)));
    EXPECT_FALSE(sparse.contains(QPointF(9.6, 0.4)));
    EXPECT_FALSE(sparse.contains(QPointF(0.4, 9.6)));
}

// The box has no parent, so the caller owns it and has to delete it; the tests below put it into a
// unique_ptr at once. It is never shown, only given a size to be painted at.
VBoxWidget* painted_box(const RenderProps& props) {
    auto* box = new VBoxWidget();
    box->apply_props(props);
    box->resize(40, 40);
    return box;
}

TEST(BoxPainting, FillBorderGradientAndOpacity) {
    RenderProps props;
    props.fill = "#ffff0000";
    props.border_fill = "#ff0000ff";
    {
        // No thickness, no border: the fill reaches the very edge.
        std::unique_ptr<VBoxWidget> box(painted_box(props));
        EXPECT_TRUE(near(pixel(*box, 0, 20), QColor(255, 0, 0)));
        EXPECT_TRUE(near(pixel(*box, 20, 20), QColor(255, 0, 0)));
    }
    {
        // The props keep the fill and border colours from above. With 4 px of border, x = 1 falls
        // on the border and x = 20 on the fill.
        props.border_thickness = 4;
        std::unique_ptr<VBoxWidget> box(painted_box(props));
        EXPECT_TRUE(near(pixel(*box, 1, 20), QColor(0, 0, 255)));
        EXPECT_TRUE(near(pixel(*box, 20, 20), QColor(255, 0, 0)));
    }
    {
        RenderProps gradient;
        gradient.fill = "0:#ffff0000,1:#ff0000ff";
        gradient.fill_is_gradient = true;
        std::unique_ptr<VBoxWidget> box(painted_box(gradient));
        // The gradient runs from top to bottom. The first and last rows lie just inside the two
        // stops, so the colours are compared with thresholds and not for equality.
        QColor top = pixel(*box, 20, 0), bottom = pixel(*box, 20, 39);
        EXPECT_GT(top.red(), 230);
        EXPECT_LT(top.blue(), 25);
        EXPECT_GT(bottom.blue(), 230);
        EXPECT_LT(bottom.red(), 25);
    }
    {
        RenderProps faded;
        faded.fill = "#ff000000";
        std::unique_ptr<VBoxWidget> box(painted_box(faded));
        box->opacity = 0.5;
        // Half of 255 is 127.5; the tolerance of 2 allows for rounding while blending.
        EXPECT_NEAR(pixel(*box, 20, 20).alpha(), 128, 2);
        box->opacity = -1;  // counts as 0
        EXPECT_EQ(pixel(*box, 20, 20).alpha(), 0);
    }
}

TEST(BoxPresses, EdgesAreEightPixelsWide) {
    struct Case {
        QPoint at;
        Qt::Edges edges;
    };
    QSize size(100, 60);
    // Both limits belong to the edge. In a box 100 wide, x up to 8 is left and x from 92 (100 - 8)
    // is right, while 9 and 91 are already inside; in a height of 60 the bottom edge starts at 52.
    // A point near two sides gets both flags.
    for (const Case& c : {
             Case{{8, 30}, Qt::LeftEdge},
             Case{{9, 30}, {}},
             Case{{91, 30}, {}},
             Case{{92, 30}, Qt::RightEdge},
             Case{{50, 8}, Qt::TopEdge},
             Case{{50, 52}, Qt::BottomEdge},
             Case{{0, 0}, Qt::LeftEdge | Qt::TopEdge},
             Case{{99, 59}, Qt::RightEdge | Qt::BottomEdge},
         }) {
        EXPECT_EQ(window_edges_at(c.at, size), c.edges) << c.at.x() << "," << c.at.y();
    }
}

// Sends one press straight to the widget and tells whether the widget took it.
bool press(QWidget& widget, QPoint at, Qt::MouseButton button = Qt::LeftButton) {
    QMouseEvent event(QEvent::MouseButtonPress, QPointF(at), widget.mapToGlobal(QPointF(at)), button, button,
                      Qt::NoModifier);
    // The event starts out as not accepted, so a true result can only come from a handler that
    // accepted it.
    event.setAccepted(false);
    QCoreApplication::sendEvent(&widget, &event);
    return event.isAccepted();
}

TEST(BoxPresses, ResizeMoveClickOrPassOn) {
    VBoxWidget box;
    box.resize(100, 60);
    box.show();
    // System moves and resizes act on a native window, so the box has to be on screen before the
    // presses are sent.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));

    box.resizable = true;
    EXPECT_TRUE(press(box, {8, 30}));    // on the left edge: a system resize
    EXPECT_FALSE(press(box, {9, 30}));   // inside: neither resize nor move, the parent gets it
    box.movable = true;
    EXPECT_TRUE(press(box, {9, 30}));    // a movable box drags the window instead

    int clicks = 0;
    // From here on the box is resizable, movable and clickable at once. The press at (8, 30) is on
    // the resize edge, yet the handler comes first.
    box.on_click = [&] { ++clicks; };
    EXPECT_TRUE(press(box, {8, 30}, Qt::RightButton));  // a clickable box only clicks, on any button
    EXPECT_EQ(clicks, 1);

    // A handler that throws does not unwind through Qt's event delivery.
    box.on_click = [] { throw std::runtime_error("handler failed"); };
    // The press still counts as taken although its handler failed, so it is not passed on to a
    // parent.
    EXPECT_TRUE(press(box, {50, 30}));
}

TEST(BoxPresses, ResizableBoxShowsTheEdgeCursor) {
    VBoxWidget box;
    box.resizable = true;
    // Qt drops moves without a pressed button for a widget that does not track the mouse, even
    // those sent directly.
    box.setMouseTracking(true);
    box.resize(100, 60);
    box.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
    struct Case {
        QPoint at;
        Qt::CursorShape shape;
    };
    // Opposite corners share a diagonal cursor, and the top-left and top-right ones differ. The
    // point in the middle comes last, so it also proves that the arrow returns after an edge
    // cursor was set.
    for (const Case& c : {Case{{2, 2}, Qt::SizeFDiagCursor}, Case{{97, 2}, Qt::SizeBDiagCursor},
                          Case{{2, 30}, Qt::SizeHorCursor}, Case{{50, 58}, Qt::SizeVerCursor},
                          Case{{50, 30}, Qt::ArrowCursor}}) {
        QMouseEvent move(QEvent::MouseMove, QPointF(c.at), box.mapToGlobal(QPointF(c.at)), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&box, &move);
        EXPECT_EQ(box.cursor().shape(), c.shape) << c.at.x() << "," << c.at.y();
    }
}

TEST(RootContainer, ReportsWidthAndMaximisedState) {
    auto root = std::make_unique<RootContainer>();
    std::vector<int> widths;
    // Each report is kept, because showing the window may cause reports of its own; only the last
    // one is compared below.
    root->on_resize = [&](int width) { widths.push_back(width); };
    root->resize(640, 480);
    root->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(root.get()));
    root->resize(700, 480);
    qttest::pump();
    ASSERT_FALSE(widths.empty());
    EXPECT_EQ(widths.back(), 700);

    bool destroyed = false;
    root->on_destroy = [&] { destroyed = true; };
    // The container is destroyed here and not at the end of the scope: its callbacks refer to
    // locals declared after it, which would be gone before it.
    root.reset();
    EXPECT_TRUE(destroyed);
}

}  // namespace
