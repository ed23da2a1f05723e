// The widget and record of each node kind, wrappers, size rules, opacity and the box layout rules.
#include <gtest/gtest.h>
#include <QScrollArea>

#include "lumora/desktop/widgets/box_widget.h"
#include "lumora/desktop/widgets/combo_widget.h"
#include "lumora/desktop/widgets/editor_widget.h"
#include "lumora/desktop/widgets/icon_widget.h"
#include "lumora/desktop/widgets/label_widgets.h"
#include "lumora/desktop/widgets/markdown_widget.h"
#include "lumora/desktop/widgets/media_widget.h"
#include "lumora/desktop/widgets/qr_widget.h"
#include "qt_test_env.h"
#include "view_fixture.h"

namespace {

using namespace Lumora;
using viewtest::ViewFixture;

// One layer of each kind under a single root, so one load covers them all. Go also holds a child
// box, which lets the test check where children land in a box that has a caption of its own.
const char* const every_kind = R"(All << Lumora/Box:
  Title << Lumora/Text:
    Text: "Title"
  Glyph << Lumora/Icon:
    Source: "close"
  Field << Lumora/Editor:
    Placeholder: "Name"
  Picture << Lumora/Image:
    Source: "nothing.png"
  Clip << Lumora/Video:
    Autoplay: 0
  Notes << Lumora/Markdown:
    Text: "Some *notes*"
  Code << Lumora/QR:
    Data: "HELLO"
  Toggle << Lumora/Check Box:
    Text: "Check"
  Choice << Lumora/Combo Box:
    Font.Size: 14
  Go << Lumora/Button:
    Text: "Go"
    Inner << Lumora/Box:
      Size.Height: 4
  Place << Lumora/Link:
    Text: "Place"
  Slot << Lumora/Host:
    Size.Height: 4
)";

class ViewBuild : public ViewFixture {};

TEST_F(ViewBuild, EveryKindGetsItsWidget) {
    load(every_kind, "All");
    struct Case {
        const char* path;
        std::function<bool(const DesktopView::DNode&)> holds;
    };
    // Makes a bool of a pointer to any widget type, since the std::function cases must return one
    // and the record's fields differ in type.
    auto is = [](auto* widget) { return widget != nullptr; };
    // Each case tests the record fields its kind must fill. Image and Video share the media field,
    // so only a dynamic_cast tells them apart. "HELLO" fits the smallest QR symbol, which is 21
    // modules a side.
    for (const Case& c : std::vector<Case>{
             {"All", [&](auto& r) { return is(r.box) && r.box_layout && r.box->objectName() == "All"; }},
             {"All/Title", [&](auto& r) { return r.label && r.label->wordWrap() && r.label->text() == "Title"; }},
             {"All/Glyph", [&](auto& r) { return r.icon && r.icon->renderer.isValid(); }},
             {"All/Field", [&](auto& r) { return r.editor && r.box == r.editor && r.editor->objectName() == "Field"; }},
             {"All/Picture", [&](auto& r) { return dynamic_cast<ImageWidget*>(r.media) != nullptr; }},
             {"All/Clip", [&](auto& r) { return dynamic_cast<VideoWidget*>(r.media) != nullptr; }},
             {"All/Notes", [&](auto& r) { return is(r.markdown); }},
             {"All/Code", [&](auto& r) { return r.qr && r.qr->qr_size == 21; }},
             {"All/Toggle", [&](auto& r) { return r.box && r.label && r.leading_items == 2; }},
             {"All/Choice", [&](auto& r) { return r.combo && r.box == r.combo && r.combo->objectName() == "Choice"; }},
             {"All/Go", [&](auto& r) { return r.box && r.box->on_click && r.label->text() == "Go"; }},
             {"All/Place", [&](auto& r) { return r.box && !r.box->on_click && r.box_layout; }},
             {"All/Slot", [&](auto& r) { return r.box && r.box_layout; }},
         }) {
        EXPECT_TRUE(c.holds(record(c.path))) << c.path;
    }
    // Only Clip counts here: Picture fills the same media field but must stay out of the list of
    // videos.
    EXPECT_EQ(view->video_widgets().size(), 1u);
    // The caption comes after the leading stretch, so the first child sits at layout position 2.
    EXPECT_EQ(record("All/Go").box_layout->indexOf(record("All/Go/Inner").outer), 2);
    // All has no caption, so its first child follows the leading stretch directly, at position 1.
    // The lookup uses outer because that is the widget the parent's layout holds, wrapper
    // included.
    EXPECT_EQ(record("All").box_layout->indexOf(record("All/Title").outer), 1);
}

// A model that keeps its earlier choice (it asks first) gets it shown again, though no patch changes it.
TEST_F(ViewBuild, AChoiceTheModelKeepsIsShownAgain) {
    load(R"(Pick << Lumora/Box:
  Choice << Lumora/Combo Box:
    Font.Size: 14
)",
         "Pick", [](Lumora::VApp& app) {
             app.set_options("Pick/Choice", {{"0", "First"}, {"1", "Second"}});
             // The handler ignores the value it is given and selects "0" again, so the model ends
             // where it began while the combo box has already moved to the second entry.
             app.on_select("Pick/Choice", [&app](const std::string&) { app.set_selected("Pick/Choice", "0"); });
         });
    QComboBox* box = record("Pick/Choice").combo->combo;
    ASSERT_EQ(box->currentIndex(), 0);
    box->setCurrentIndex(1);
    // In Qt, setCurrentIndex does not emit activated, which is kept for a choice made by the user,
    // so the test emits it by hand to stand for the click.
    emit box->activated(1);
    EXPECT_EQ(testsupport::text_or_none(app->selected("Pick/Choice")), "0");
    EXPECT_EQ(box->currentIndex(), 0);
}

TEST_F(ViewBuild, SizeRules) {
    load(R"(Sizes << Lumora/Box:
  Fixed << Lumora/Box:
    Size.Width: 120.9
    Size.Height: 30.6
  Glyph << Lumora/Icon:
    Source: "close"
    Size.Width: 120.9
    Size.Height: 0
  Free << Lumora/Box:
    Fill: #ff0000
)",
         "Sizes");
    QWidget* fixed = record("Sizes/Fixed").widget;
    // Equal minimum and maximum make the width fixed: 120.9 becomes 120 at both ends, and the
    // height of 30.6 becomes 30.
    EXPECT_EQ(fixed->minimumWidth(), 120);  // the fixed-size rule truncates
    EXPECT_EQ(fixed->maximumWidth(), 120);
    EXPECT_EQ(fixed->maximumHeight(), 30);
    QWidget* icon = record("Sizes/Glyph").widget;  // the icon-size rule rounds, the height from the SVG
    EXPECT_EQ(icon->maximumWidth(), 121);
    // A height of 0 asks for no height of its own: the width rounds from 120.9 to 121, and the
    // square drawing makes the height 121 as well.
    EXPECT_EQ(icon->maximumHeight(), 121);
    QWidget* free = record("Sizes/Free").widget;
    // Without size rules the widget keeps Qt's own limits, 0 and QWIDGETSIZE_MAX, so its layout is
    // free to size it.
    EXPECT_EQ(free->minimumWidth(), 0);
    EXPECT_EQ(free->maximumWidth(), QWIDGETSIZE_MAX);
}

TEST_F(ViewBuild, OpacityMultipliesDownTheTree) {
    load(R"(Faded << Lumora/Box:
  Opacity: 0.5
  Inner << Lumora/Box:
    Opacity: 0.5 @Bright: 1
    Words << Lumora/Text:
      Text: "faded"
      Text Color: #ffffffff @Warm: #ffff8000
)",
         "Faded");
    // The box's own 0.5 times its parent's 0.5 gives 0.25. Words sets no opacity and so takes over
    // the 0.25 unchanged.
    EXPECT_DOUBLE_EQ(record("Faded/Inner").effective_opacity, 0.25);
    EXPECT_DOUBLE_EQ(record("Faded/Inner").box->opacity, 0.25);
    EXPECT_DOUBLE_EQ(record("Faded/Inner/Words").label->opacity, 0.25);
    // The label fades through the alpha of its text colour: 0.25 of 255 is 63.75, rounded to 64,
    // which is 40 in hex.
    EXPECT_EQ(record("Faded/Inner/Words").label->palette().color(QPalette::WindowText).name(QColor::HexArgb),
              "#40ffffff");
    EXPECT_FALSE(record("Faded/Inner/Words").label->autoFillBackground());

    // Bright raises Inner's own opacity to 1, so the product becomes 0.5 * 1 = 0.5. It has to
    // reach Words too, though none of that layer's own properties changed; 0.5 of 255 rounds to
    // 128, hex 80.
    app->toggle_state("Faded/Inner", "Bright");
    view->apply_render();
    EXPECT_DOUBLE_EQ(record("Faded/Inner/Words").effective_opacity, 0.5);
    EXPECT_EQ(record("Faded/Inner/Words").label->palette().color(QPalette::WindowText).name(QColor::HexArgb),
              "#80ffffff");

    // A patch that changes the colour alone reaches the widget too.
    app->toggle_state("Faded/Inner/Words", "Warm");
    view->apply_render();
    // Bright is still on, so the new colour comes with the inherited half opacity: #ffff8000 turns
    // into #80ff8000.
    EXPECT_EQ(record("Faded/Inner/Words").label->palette().color(QPalette::WindowText).name(QColor::HexArgb),
              "#80ff8000");
}

TEST_F(ViewBuild, WrappersAndWidthCaps) {
    load(R"(Page << Lumora/Box:
  Column << Lumora/Box:
    Capped << Lumora/Box:
      Size.Max Width: 600
      Size.Height: 20
  Row << Lumora/Row:
    In Row << Lumora/Box:
      Size.Max Width: 100
      Size.Height: 20
    Spaced << Lumora/Box:
      Margins.Left: 10
      Size.Height: 20
)",
         "Page");
    // The positions checked below exist only once the window has a size and its layouts have run.
    show(1000, 400);
    auto* column_cap = dynamic_cast<MaxWidthContainer*>(record("Page/Column/Capped").outer);
    ASSERT_NE(column_cap, nullptr);
    // In a column the container itself stays uncapped and takes the full width, centring its child
    // within it: (1000 - 600) / 2 puts the child at x = 200.
    EXPECT_FALSE(column_cap->capped);
    EXPECT_EQ(column_cap->child->geometry().x(), 200);
    EXPECT_EQ(column_cap->child->geometry().width(), 600);
    auto* row_cap = dynamic_cast<MaxWidthContainer*>(record("Page/Row/In Row").outer);
    ASSERT_NE(row_cap, nullptr);
    EXPECT_TRUE(row_cap->capped);  // landing in a row caps it
    // In a row the limit sits on the container, so it claims no more than 100 of the row's width
    // and leaves the rest to its neighbours.
    EXPECT_EQ(row_cap->maximumWidth(), 100);
    auto& spaced = record("Page/Row/Spaced");
    ASSERT_NE(spaced.margin_layout, nullptr);
    // A margin needs a wrapper around the widget: outer is then that wrapper, and the wrapper's
    // layout holds the 10 as its left contents margin.
    EXPECT_NE(spaced.outer, spaced.widget);
    EXPECT_EQ(spaced.margin_layout->contentsMargins().left(), 10);
}

TEST_F(ViewBuild, EndStretchesFollowJustifyAndGrowth) {
    load(R"(Bar << Lumora/Box:
  Centered << Lumora/Box:
    Layout.Justify: "Center"
    Item << Lumora/Text:
      Text: "x"
  Ended << Lumora/Box:
    Layout.Justify: "End"
    Item << Lumora/Text:
      Text: "x"
  Grows << Lumora/Box:
    Layout.Justify: "Center"
    Item << Lumora/Box:
      Layout.Grow: 1
  Scrolled << Lumora/Box:
    Layout.Scroll: "Vertical"
    Item << Lumora/Text:
      Text: "x"
)",
         "Bar");
    struct Case {
        const char* path;
        int leading, trailing;
    };
    // Two equal stretches centre the content, and a leading one alone pushes it to the end. A
    // child that grows turns both off, as they would otherwise take a share of the room meant for
    // it. Without a justify rule the trailing stretch keeps the content at the start.
    for (const Case& c : {Case{"Bar/Centered", 1, 1}, Case{"Bar/Ended", 1, 0}, Case{"Bar/Grows", 0, 0},
                          Case{"Bar/Scrolled", 0, 1}, Case{"Bar", 0, 1}}) {
        QBoxLayout* layout = record(c.path).box_layout;
        // The end items are read by position, first and last in the layout. A leading stretch of
        // factor 0 still holds its place, so children start at position 1 either way.
        EXPECT_EQ(layout->stretch(0), c.leading) << c.path;
        EXPECT_EQ(layout->stretch(layout->count() - 1), c.trailing) << c.path;
    }
    auto& scrolled = record("Bar/Scrolled");
    ASSERT_NE(scrolled.scroll_area, nullptr);
    EXPECT_TRUE(view->tracks_scroll_bar(scrolled.scroll_area->verticalScrollBar()));
    // The children must sit inside the scroll area, not beside it, or they would not move with the
    // scroll bar.
    EXPECT_TRUE(scrolled.scroll_area->isAncestorOf(record("Bar/Scrolled/Item").outer));
}

TEST_F(ViewBuild, ScrollAndDirectionChangesRebuildTheBox) {
    load(R"(Box << Lumora/Box:
  Layout.Scroll: "" @Long: "Vertical"
  Layout.Direction: "Column" @Long: "Row"
  One << Lumora/Text:
    Text: "one"
  Two << Lumora/Text:
    Text: "two"
)",
         "Box");
    EXPECT_EQ(record("Box").scroll_area, nullptr);
    // One state changes both the scrolling and the direction, so a single render has to handle the
    // two together.
    app->toggle_state("Box", "Long");
    view->apply_render();
    // The record is looked up after the render, so the fields read are those of the rebuilt box.
    auto& box = record("Box");
    ASSERT_NE(box.scroll_area, nullptr);
    EXPECT_TRUE(box.is_row);
    EXPECT_EQ(box.box_layout->direction(), QBoxLayout::LeftToRight);
    // The children must come through the rebuild once each and in their old order; a lost, doubled
    // or swapped child would change this list.
    EXPECT_EQ(layout_order("Box"), (std::vector<std::string>{"One:one", "Two:two"}));
    // A second toggle takes the state off again, which checks the way back: the scroll area goes
    // and the children stay.
    app->toggle_state("Box", "Long");
    view->apply_render();
    EXPECT_EQ(record("Box").scroll_area, nullptr);
    EXPECT_EQ(layout_order("Box"), (std::vector<std::string>{"One:one", "Two:two"}));
}

}  // namespace
