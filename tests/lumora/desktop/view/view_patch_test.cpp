// Patch lists applied to the view: removals by path prefix, reordering, same-named siblings, replaced
// kinds keeping their place, children placed around floated ones, coalesced refreshes, editor texts,
// clicks, and completions that arrive after their widgets are gone.
#include <gtest/gtest.h>
#include <QLineEdit>
#include <QMouseEvent>
#include <QtTest/QTest>

#include "lumora/core/diff.h"
#include "lumora/desktop/widgets/box_widget.h"
#include "lumora/desktop/widgets/editor_widget.h"
#include "lumora/desktop/widgets/label_widgets.h"
#include "lumora/desktop/widgets/markdown_widget.h"
#include "qt_test_env.h"
#include "view_fixture.h"

namespace {

using namespace Lumora;
using viewtest::ViewFixture;

// These tests drive the view in two ways: by changing the model and calling apply_render, or by
// handing apply_patches a list made by hand or by diff_node. They then compare the layout's order
// and the path-keyed records with what the tree should give. In a patch, the parent path and index
// place a node among its siblings, so each list only fits the tree the view shows at that moment.
// The later tests cover the way back, from widget events to the model, and work still pending when
// nodes or the whole view go away.
class ViewPatches : public ViewFixture {};

// Sends only the press, at the widget's centre. sendEvent delivers it before returning, so callers
// can check the effect on the next line.
void press(QWidget* widget) {
    QPointF at(widget->width() / 2.0, widget->height() / 2.0);
    QMouseEvent event(QEvent::MouseButtonPress, at, widget->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &event);
}

TEST_F(ViewPatches, RemovingAPathKeepsSiblingsThatOnlyShareItsStart) {
    load(R"(A << Lumora/Box:
  B << Lumora/Box:
    X << Lumora/Text:
      Text: "x"
  BC << Lumora/Text:
    Text: "bc"
  B C << Lumora/Text:
    Text: "b c"
)",
         "A");
    // A removal has to match "A/B" itself or paths that go on with a slash. In byte order "A/B C"
    // falls between "A/B" and "A/B/X", because a space sorts before a slash, so the records under
    // B are not even one unbroken run.
    app->set_visible("A/B", false);
    view->apply_render();
    EXPECT_FALSE(has_record("A/B"));
    EXPECT_FALSE(has_record("A/B/X"));
    EXPECT_TRUE(has_record("A/BC"));
    EXPECT_TRUE(has_record("A/B C"));
    EXPECT_EQ(layout_order("A"), (std::vector<std::string>{"BC:bc", "B C:b c"}));
    app->set_visible("A/B", true);
    view->apply_render();
    // B comes back at its own index, ahead of the siblings that stayed, and not at the end. A box
    // has no text, so it is listed by name alone.
    EXPECT_EQ(layout_order("A"), (std::vector<std::string>{"B", "BC:bc", "B C:b c"}));
}

// Hand-made trees of Text children under "P", diffed by the core and applied by the view.
RenderNode child(const std::string& name, const std::string& text, NodeKind kind = NodeKind::Text) {
    RenderNode node;
    node.kind = kind;
    node.name = name;
    // The path follows from the name, so two children with the same name share one path, which
    // some cases below depend on.
    node.path = "P/" + name;
    node.text = text;
    return node;
}

RenderNode parent_of(std::vector<RenderNode> children) {
    RenderNode node;
    // Name and path are both "P", matching the prefix that child gives its nodes.
    node.name = node.path = "P";
    node.children = std::move(children);
    return node;
}

TEST_F(ViewPatches, TheViewShowsEveryNewOrder) {
    load_empty();
    struct Case {
        std::vector<RenderNode> before, after;
        std::vector<std::string> shown;
    };
    RenderNode a = child("a", "a"), b = child("b", "b"), c = child("c", "c");
    for (const Case& k : std::vector<Case>{
             {{a, b, c}, {c, a, b}, {"c:c", "a:a", "b:b"}},
             {{a, b, c}, {b, c, a}, {"b:b", "c:c", "a:a"}},
             {{a, b, c}, {c, b, a}, {"c:c", "b:b", "a:a"}},
             {{a, b, c}, {a, c}, {"a:a", "c:c"}},
             // Same-named siblings share a path: the earlier one goes, the later one is kept.
             {{child("a", "early"), b, child("a", "late")}, {b, child("a", "late")}, {"b:b", "a:late"}},
             {{child("a", "early"), b, child("a", "late")}, {child("a", "new"), b}, {"a:new", "b:b"}},
             // A child whose kind changed takes the old one's place, not its parent's first.
             {{a, b, c}, {a, child("b", "", NodeKind::Box), c}, {"a:a", "b", "c:c"}},
         }) {
        RenderNode before = parent_of(k.before), after = parent_of(k.after);
        // The patches are worked out against before, so the view has to show exactly that tree
        // when they are applied.
        view->apply_patches({Patch{PatchKind::Insert, "P", "", 0, before}});
        PatchList patches;
        diff_node(before, after, patches);
        view->apply_patches(patches);
        EXPECT_EQ(layout_order("P"), k.shown);
        // The order alone would not reveal records left behind by removed children, so those under
        // "P/" are counted too. No after list repeats a name, so each child has one record.
        std::size_t records = 0;
        for (const auto& [path, r] : view->records()) records += path.rfind("P/", 0) == 0;
        EXPECT_EQ(records, k.after.size());
        // Leaves the view empty, so that the next case can insert its own P.
        view->apply_patches({Patch{PatchKind::Remove, "P", "", 0, {}}});
        EXPECT_FALSE(has_record("P"));
    }
}

TEST_F(ViewPatches, ARootOfAnotherKindReplacesTheWholeView) {
    load_empty();
    view->apply_patches({Patch{PatchKind::Insert, "P", "", 0, parent_of({child("a", "a")})}});
    RenderNode text = child("a", "now a text");
    // The helper gives the path "P/a"; a replacement for the root must carry the root's own path.
    text.path = text.name = "P";
    view->apply_patches({Patch{PatchKind::Replace, "P", "", 0, text}});
    EXPECT_EQ(record("P").kind, NodeKind::Text);
    EXPECT_FALSE(has_record("P/a"));
    // indexOf returns -1 for a widget that is not in the layout, so this checks that the new root
    // was put in and not just recorded.
    EXPECT_GE(view->top_layout()->indexOf(record("P").outer), 0);
}

TEST_F(ViewPatches, ChildrenArePlacedAroundFloatedOnes) {
    load_empty();
    RenderNode bar = child("bar", "", NodeKind::Box);
    bar.props.overlay = "PinnedBottom";
    RenderNode tree = parent_of({child("x", "x"), bar, child("y", "y")});
    view->apply_patches({Patch{PatchKind::Insert, "P", "", 0, tree}});
    ASSERT_TRUE(record("P/bar").bar.floating);
    EXPECT_EQ(layout_order("P"), (std::vector<std::string>{"x:x", "y:y"}));

    // Indexes count the floated bar as well. The children are x, bar, y, so index 3 puts z last
    // although the layout holds only two of them. Index 1 then puts w between x and the bar,
    // giving x, w, bar, y, z.
    view->apply_patches({Patch{PatchKind::Insert, "P/z", "P", 3, child("z", "z")}});
    view->apply_patches({Patch{PatchKind::Insert, "P/w", "P", 1, child("w", "w")}});
    EXPECT_EQ(layout_order("P"), (std::vector<std::string>{"x:x", "w:w", "y:y", "z:z"}));
    // An index past the end is placed last, never past the trailing stretch.
    view->apply_patches({Patch{PatchKind::Insert, "P/v", "P", 99, child("v", "v")}});
    QBoxLayout* layout = record("P").box_layout;
    // The last layout item is the stretch, which has no widget. A child placed after it would be
    // pushed away from its siblings.
    EXPECT_EQ(layout->itemAt(layout->count() - 1)->widget(), nullptr);

    // Back in the layout, the bar returns to its own place: after x and w.
    RenderNode plain = bar;
    plain.props.overlay.clear();
    // The update carries no index: the place comes from the bar's position among its siblings,
    // third after x and w.
    view->apply_patches({Patch{PatchKind::Update, "P/bar", "", 0, plain}});
    EXPECT_FALSE(record("P/bar").bar.floating);
    EXPECT_EQ(layout_order("P"), (std::vector<std::string>{"x:x", "w:w", "bar", "y:y", "z:z", "v:v"}));
}

TEST_F(ViewPatches, ChangeNotificationsInOneTurnCauseOneRender) {
    load(R"(Form << Lumora/Box:
  Name << Lumora/Editor:
    Placeholder: "Name"
)",
         "Form");
    int before = view->render_count();
    app->on_changed();
    app->on_changed();
    // Neither notification renders straight away; both share the one queued refresh, which the
    // pump then runs.
    EXPECT_TRUE(view->refresh_queued());
    qttest::pump();
    EXPECT_EQ(view->render_count(), before + 1);
    EXPECT_FALSE(view->refresh_queued());
}

TEST_F(ViewPatches, EditorTextsFromTheModelAreNoInput) {
    load(R"(Form << Lumora/Box:
  Name << Lumora/Editor:
    Placeholder: "Name"
  Notes << Lumora/Editor:
    Multiline: 1
)",
         "Form");
    std::vector<std::string> inputs;
    app->on_input("Form/Name", [&](const std::string& text) { inputs.push_back(text); });
    app->on_input("Form/Notes", [&](const std::string& text) { inputs.push_back(text); });
    // Queued texts are only shown in the editors. They neither call the input handlers nor become
    // the model's value, or the model would receive its own text back as typing.
    app->queue_editor_text("Form/Name", "Ada");
    app->queue_editor_text("Form/Notes", "line one\nline two");
    view->apply_render();
    EditorWidget* name = record("Form/Name").editor;
    EXPECT_EQ(name->line_edit->text(), "Ada");
    EXPECT_EQ(record("Form/Notes").editor->text_edit->toPlainText(), "line one\nline two");
    EXPECT_TRUE(inputs.empty());
    EXPECT_EQ(app->value("Form/Name"), "");

    show(400, 200);
    QTest::keyClicks(name->line_edit, "!");
    // The handler receives the whole text of the editor rather than the typed key, and only once
    // for the one key.
    EXPECT_EQ(inputs, (std::vector<std::string>{"Ada!"}));
    EXPECT_EQ(app->value("Form/Name"), "Ada!");
    EXPECT_TRUE(view->refresh_queued());  // typing renders on the next turn, not at once
}

TEST_F(ViewPatches, ClicksReachTheModelAndFailuresStayInside) {
    load(R"(Bar << Lumora/Row:
  Go << Lumora/Button:
    Text: "Go"
  Tick << Lumora/Check Box:
    Text: "Tick"
  Label << Lumora/Text:
    Text: "idle" @Busy: "busy"
)",
         "Bar");
    show(400, 100);
    app->on_click("Bar/Go", [&] { app->toggle_state("Bar/Label", "Busy"); });
    press(record("Bar/Go").widget);
    EXPECT_EQ(record("Bar/Label").label->text(), "busy");  // rendered at once

    press(record("Bar/Tick").widget);
    EXPECT_TRUE(app->is_checked("Bar/Tick"));

    // The new handler replaces the first one for this path. Its exception must not escape into
    // Qt's event delivery, which does not support exceptions passing through it.
    app->on_click("Bar/Go", [] { throw std::runtime_error("the handler failed"); });
    press(record("Bar/Go").widget);
    // The first click left Busy set, so this toggle clears it and the label returns to "idle".
    // That shows the view still renders after the failure.
    app->toggle_state("Bar/Label", "Busy");
    view->apply_render();
    EXPECT_EQ(record("Bar/Label").label->text(), "idle");
}

TEST_F(ViewPatches, MarkdownLinksOpenThroughTheModel) {
    // The raw string needs the ~ delimiter because the text contains a closing bracket followed by
    // a quote, which would end a plain one early.
    load(R"~(Doc << Lumora/Box:
  Notes << Lumora/Markdown:
    Text: "[site](https://example.org)"
)~",
         "Doc");
    std::vector<std::string> opened;
    app->open_url_handler = [&](const std::string& url) { opened.push_back(url); };
    MarkdownWidget* notes = record("Doc/Notes").markdown;
    emit notes->anchorClicked(QUrl("https://example.org"));
    emit notes->anchorClicked(QUrl("file:///etc/passwd"));
    // Only the web link arrives at the handler; the link with the file scheme is dropped.
    EXPECT_EQ(opened, (std::vector<std::string>{"https://example.org"}));
}

TEST_F(ViewPatches, AnimationsOfRemovedNodesChangeNothing) {
    load(R"(Page << Lumora/Box:
  Panel << Lumora/Box:
    Collapsed: 0 @Shut: 1
    Words << Lumora/Text:
      Text: "words"
  Bar << Lumora/Box:
    Overlay: "PinnedBottom"
    Transform.Offset Y: 0 @Away: 1
    Size.Height: 40
)",
         "Page");
    show(400, 300);
    app->toggle_state("Page/Panel", "Shut");
    view->apply_render();
    ASSERT_TRUE(record("Page/Panel").collapse_animation);
    // The record is looked up in every round until the animation is gone; only then is the final
    // maximum height of 0 in place.
    ASSERT_TRUE(qttest::wait_until([&] { return !record("Page/Panel").collapse_animation; }));
    EXPECT_EQ(record("Page/Panel").widget->maximumHeight(), 0);

    app->toggle_state("Page/Panel", "Shut");
    app->toggle_state("Page/Bar", "Away");
    view->apply_render();
    // Makes sure the slide is really under way, since the removals below are meant to hit running
    // animations.
    ASSERT_TRUE(record("Page/Bar").animating);
    app->set_visible("Page/Panel", false);
    app->set_visible("Page/Bar", false);
    view->apply_render();
    EXPECT_FALSE(has_record("Page/Panel"));
    EXPECT_FALSE(has_record("Page/Bar"));
    // Pumps long enough for late steps or completions to arrive. One that still acted for the
    // removed bar could bring back its bottom margin on Page.
    qttest::pump(300);
    EXPECT_EQ(record("Page").box_layout->contentsMargins().bottom(), 0);  // the bar's reserve went with it
}

TEST_F(ViewPatches, TearDownClearsTheModelsCallbackFirst) {
    load(R"(Page << Lumora/Box:
  Clip << Lumora/Video:
    Autoplay: 1
)",
         "Page");
    ASSERT_TRUE(app->on_changed);
    // Leaves a refresh pending when the root is deleted. The model outlives the view, so a
    // callback left in it would reach into a destroyed object.
    view->schedule_refresh();
    delete root;
    // Cleared so that nothing later uses or deletes the old pointer again.
    root = nullptr;
    EXPECT_FALSE(app->on_changed);
    qttest::pump(60);  // the queued refresh and video pass died with the root
}

}  // namespace
