// The box layout that gives way in order, probed at the exact widths where each rank's turn begins.
#include <gtest/gtest.h>
#include <QWidget>

#include "lumora/desktop/view/priority_box_layout.h"
#include "qt_test_env.h"

namespace {

using namespace Lumora;

class Sized : public QWidget {
public:
    Sized(int natural, int minimum) : natural_(natural), minimum_(minimum) {}
    QSize sizeHint() const override { return {natural_, 20}; }
    QSize minimumSizeHint() const override { return {minimum_, 20}; }

private:
    int natural_;
    int minimum_;
};

bool shrinks(const QWidget& widget) { return widget.sizePolicy().horizontalPolicy() & QSizePolicy::ShrinkFlag; }

// Three ranked children (3 gives way first) with a spacing of 6 between them: natural 100, 80 and 60,
// minimum 30, 20 and 10. At each rank's exact fit nothing more gives way; one pixel less, the next rank
// does. A spacing counted once too often, or a minimum taken for a natural length, moves every boundary.
TEST(PriorityBoxLayout, EachRankGivesWayOnlyWhenTheRoomIsShortByAPixel) {
    struct Case {
        int width;
        bool second_shrinks, third_shrinks;
        int widths[3];  // 0: not checked (Qt shares the shortage out as it likes)
    };
    const Case cases[] = {
        {252, false, false, {100, 80, 60}},  // everything at its natural length
        {182, false, false, {30, 80, 60}},   // the first rank at its minimum, the others whole
        {181, true, false, {0, 0, 60}},
        {122, true, false, {30, 20, 60}},  // two ranks at their minimums, the last whole
        {121, true, true, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        QWidget host;
        QBoxLayout* row = make_priority_box_layout(QBoxLayout::LeftToRight, &host);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(6);
        Sized* children[3] = {new Sized(100, 30), new Sized(80, 20), new Sized(60, 10)};
        const double ranks[3] = {3, 2, 1};
        for (int i = 0; i < 3; ++i) {
            mark_shrink(children[i], ranks[i]);
            row->addWidget(children[i]);
        }
        host.setMinimumSize(1, 1);
        host.resize(c.width, 20);
        host.show();
        qttest::pump(20);
        EXPECT_TRUE(shrinks(*children[0])) << c.width;
        EXPECT_EQ(shrinks(*children[1]), c.second_shrinks) << c.width;
        EXPECT_EQ(shrinks(*children[2]), c.third_shrinks) << c.width;
        for (int i = 0; i < 3; ++i) {
            if (c.widths[i] > 0) {
                EXPECT_EQ(children[i]->width(), c.widths[i]) << c.width << " child " << i;
            }
        }
    }
}

}  // namespace
