// Long lists in a scrolling box: widgets only near the view, the same extent and cards as the plain road
// where every item has widgets, patches to items without widgets shown once they scroll in, the hover
// state of a card that scrolls away, and Tab moving through items that had no widgets.
#include <gtest/gtest.h>
#include <QApplication>
#include <QEnterEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QtTest/QTest>
#include <climits>

#include "lumora/desktop/widgets/box_widget.h"
#include "lumora/desktop/widgets/label_widgets.h"
#include "qt_test_env.h"
#include "view_fixture.h"

namespace {

using namespace Lumora;
using viewtest::ViewFixture;

// The tests load this layout with a generated list, then scroll, patch or tab through it and read
// back which card lies under a point and how many items hold widgets. The fixture's open builds
// and shows the view, settle lets queued work run, and made and card_at inspect the result through
// the view's records and child slots. Most checks follow a settle; the hover test checks straight
// after the scroll instead. The paddings of 12 and the spacing of 8 enter the scroll arithmetic
// further down.
const char* const FEED = R"(Feed << Lumora/Box:
  Layout.Scroll: "Vertical"
  Cards << Lumora/Column:
    Bind: "List:cards"
    Padding.(Top, Bottom): 12
    Layout.Spacing: 8
    Card << Lumora/Button:
      Title << Lumora/Text:
        Bind: "Field:title"
      Detail << Lumora/Caption:
        Bind: "Field:detail"
)";

// Ids and texts come from the index alone, so two calls give equal entries except at changed:
// cards(5000, 2500) differs from cards(5000) only in the title of e2500. The default of -1 matches
// no index.
ListEntries cards(int count, int changed = -1) {
    ListEntries entries;
    for (int i = 0; i < count; ++i)
        entries.push_back({"e" + std::to_string(i),
                           {{"title", i == changed ? "Changed" : "Entry " + std::to_string(i)},
                            {"detail", "Detail of entry " + std::to_string(i)}}});
    return entries;
}

class ViewLists : public ViewFixture {
protected:
    void open(const ListEntries& entries, bool plain = false) {
        load(FEED, "Feed", [&](VApp& model) { model.set_list("cards", entries); });
        if (plain) {
            // The plain road: the view is made again with every item's widgets.
            delete root;
            // The old root goes before a second view is made on the same model, because deleting a
            // root clears the model's on_changed callback. The limit is set before build, which is
            // where the widgets are made.
            view = new DesktopView(*app);
            view->set_long_list_children(INT_MAX);
            root = view->build();
        }
        show(420, 300);
        settle();
    }
    void settle() {
        // Several short rounds, so that work queued during one round still runs in a later one.
        for (int round = 0; round < 4; ++round) qttest::pump(5);
    }
    QScrollBar* bar() { return record("Feed").scroll_area->verticalScrollBar(); }
    void scroll_to(int value) {
        bar()->setValue(value);
        settle();
    }
    // Every item has a slot, with or without widgets, so the number of slots is the list's length.
    // A serial of 0 marks an item without widgets.
    int made() {
        int count = 0;
        for (const DesktopView::ChildSlot& slot : record("Feed/Cards").child_slots) count += slot.serial != 0;
        return count;
    }
    // The card under a point of the scroll box's view, as "id:title".
    std::string card_at(int y) {
        // childAt returns the innermost widget, often a label inside the card, so the id is cut
        // out of its path. For "Feed/Cards/e7/Title" the prefix is 11 long and the next slash is
        // at 13, which leaves "e7". For the card itself find returns npos and substr takes the
        // rest. A point outside the cards gives "none at" and its y.
        QWidget* viewport = record("Feed").scroll_area->viewport();
        QWidget* at = viewport->childAt(viewport->width() / 2, y);
        std::string path = at ? view->path_of_widget(at) : std::string();
        const std::string prefix = "Feed/Cards/";
        if (path.rfind(prefix, 0) != 0) return "none at " + std::to_string(y);
        std::string id = path.substr(prefix.size(), path.find('/', prefix.size()) - prefix.size());
        return id + ":" + record(prefix + id + "/Title").label->text().toStdString();
    }
    std::string focused_card() {
        std::string path = view->path_of_widget(QApplication::focusWidget());
        return path.substr(path.rfind('/') + 1);
    }
};

TEST_F(ViewLists, SmallListsKeepEveryWidgetAndLongOnesOnlyThoseNearTheView) {
    struct Case {
        int entries;
        int grown;  // entries after a second render, inserted one by one
        bool long_list;
        int most_made;
    };
    // The third case starts as a short list and must turn into a long one through patches, without
    // being built again.
    for (const Case& c : {Case{60, 60, false, 60}, Case{5000, 5000, true, 40}, Case{60, 3000, true, 40}}) {
        SCOPED_TRACE(c.grown);
        open(cards(c.entries));
        if (c.grown != c.entries) {
            app->set_list("cards", cards(c.grown));
            view->apply_render();
            settle();
        }
        EXPECT_EQ(record("Feed/Cards").long_list, c.long_list);
        EXPECT_LE(made(), c.most_made);
        EXPECT_EQ(record("Feed/Cards").child_slots.size(), std::size_t(c.grown));
        scroll_to(bar()->maximum() / 2);
        EXPECT_LE(made(), c.most_made);
        scroll_to(bar()->maximum());
        const std::string last = std::to_string(c.grown - 1);
        // At the end of the scroll range the lowest 12 pixels are padding, so a point 20 above the
        // bottom edge lies 8 pixels inside the last card.
        EXPECT_EQ(card_at(bar()->pageStep() - 20), "e" + last + ":Entry " + last);
        // Each round loads a new view, so the old one is torn down here. The test framework calls
        // TearDown once more after the last round, so it has to bear a second call.
        TearDown();
    }
}

TEST_F(ViewLists, ScrolledCardsAndExtentMatchThePlainRoad) {
    // 300 cards through both roads: the same extent, and the same card under each point of the view.
    const std::vector<int> stops = {0, 1, 777, 4321, 9000, INT_MAX};
    std::vector<std::string> shown[2];
    int extent[2] = {0, 0};
    for (int road = 0; road < 2; ++road) {
        open(cards(300), road == 1);
        EXPECT_EQ(record("Feed/Cards").long_list, road == 0);
        extent[road] = bar()->maximum();
        for (int stop : stops) {
            // INT_MAX is clamped to the end of the range, while the recorded string keeps the
            // unclamped stop, so both roads label their samples alike.
            scroll_to(std::min(stop, bar()->maximum()));
            for (int y : {5, 150, 295}) shown[road].push_back(std::to_string(stop) + " " + card_at(y));
        }
        TearDown();
    }
    // Keeps the stops up to 9000 inside the range; with a shorter extent they would be clamped and
    // collapse into the last one.
    EXPECT_GT(extent[0], 10000);
    EXPECT_EQ(extent[0], extent[1]);
    EXPECT_EQ(shown[0], shown[1]);
}

TEST_F(ViewLists, ChangesToCardsOutOfViewShowOnceScrolledTo) {
    struct Case {
        const char* what;
        ListEntries after;
        const char* expected;  // the 2,501st card
    };
    ListEntries removed = cards(5000), inserted = cards(5000);
    removed.erase(removed.begin() + 2500);
    inserted.insert(inserted.begin() + 2500, {"new", {{"title", "Inserted"}, {"detail", "-"}}});
    for (const Case& c : {Case{"changed", cards(5000, 2500), "e2500:Changed"},
                          Case{"removed", removed, "e2501:Entry 2501"}, Case{"inserted", inserted, "new:Inserted"}}) {
        SCOPED_TRACE(c.what);
        open(cards(5000));
        // The patch has to meet an item without widgets; otherwise it would only exercise the
        // ordinary update.
        ASSERT_FALSE(has_record("Feed/Cards/e2500"));
        app->set_list("cards", c.after);
        view->apply_render();
        settle();
        // Every card has the same height: the 2,501st sits under the middle of the view scrolled so.
        const int count = int(c.after.size());
        // The content is 24 of padding, count cards and count - 1 gaps of 8. Taking off 24 and
        // adding one gap leaves count equal pitches. With cards 50 high and 5000 of them: 290016 -
        // 24 + 8 = 290000, a pitch of 58. The count comes from the changed list, since removing or
        // inserting a card alters the extent.
        const int pitch = (bar()->maximum() + bar()->pageStep() - 24 + 8) / count;
        scroll_to(12 + 2500 * pitch + pitch / 2 - bar()->pageStep() / 2);
        EXPECT_EQ(card_at(bar()->pageStep() / 2), c.expected);
        EXPECT_LE(made(), 40);
        TearDown();
    }
}

TEST_F(ViewLists, AHoveredCardThatScrollsAwayLosesItsHoverAndComesBackWithItsName) {
    open(cards(5000));
    QWidget* card = record("Feed/Cards/e5").box;
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), card->mapToGlobal(QPointF(5, 5)));
    QCoreApplication::sendEvent(card, &enter);
    EXPECT_TRUE(app->has_state("Feed/Cards/e5", "Hover"));
    // Set directly, without settle: the card's record and its hover must be gone by the time
    // setValue returns. The card pointer is not used from here on.
    bar()->setValue(bar()->maximum() / 2);
    EXPECT_FALSE(has_record("Feed/Cards/e5"));
    EXPECT_FALSE(app->has_state("Feed/Cards/e5", "Hover"));
    EXPECT_NE(view->hovered(), "Feed/Cards/e5");
    scroll_to(0);
    ASSERT_TRUE(has_record("Feed/Cards/e5"));
    EXPECT_EQ(record("Feed/Cards/e5").box->objectName(), "e5");
}

TEST_F(ViewLists, TabAndShiftTabReachCardsThatHadNoWidgets) {
    open(cards(5000));
    QWidget* first = record("Feed/Cards/e0").box;
    first->setFocus(Qt::TabFocusReason);
    settle();
    for (int i = 0; i < 30; ++i) {
        // The focused widget is looked up again for each key, because every Tab moves the focus to
        // another card, and the settle after it lets the view make widgets further along.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        settle();
    }
    EXPECT_EQ(focused_card(), "e30");
    QWidget* focus = QApplication::focusWidget();
    QWidget* viewport = record("Feed").scroll_area->viewport();
    QRect shown(focus->mapTo(viewport, QPoint(0, 0)), focus->size());
    EXPECT_TRUE(viewport->rect().contains(shown)) << shown.y();
    // Back to the first card, and round to the last one.
    for (int i = 0; i < 31; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        settle();
    }
    EXPECT_EQ(focused_card(), "e4999");
    EXPECT_EQ(record("Feed/Cards/e4999/Title").label->text(), "Entry 4999");
    // The last card ends 12 pixels above the end of the content, so bringing it into view may stop
    // short of the maximum.
    EXPECT_GE(bar()->value(), bar()->maximum() - 20);
    EXPECT_LE(made(), 40);
}

}  // namespace
