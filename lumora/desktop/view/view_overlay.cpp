// Modal dialogs, floating bars and side sheets with their slide animations.
#include <QBoxLayout>
#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QMetaObject>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <algorithm>

#include "lumora/core/diff.h"
#include "lumora/desktop/view/desktop_view.h"
#include "lumora/desktop/widgets/box_widget.h"
#include "lumora/desktop/widgets/guard.h"
#include "lumora/desktop/widgets/label_widgets.h"

namespace Lumora {

namespace {

// Three of the four overlay kinds share the bar code; "SideSheet" has its own path. Callers split
// the three further by the same string: "PinnedBottom" sets neither flag, "BottomSheet" sets
// bar.sheet, "ModalSheet" sets bar.sheet and bar.modal.
bool is_bar(const std::string& overlay) {
    return overlay == "PinnedBottom" || overlay == "BottomSheet" || overlay == "ModalSheet";
}

// Both rectangles are in screen coordinates, since the dialog is a window of its own. A window at
// x 100 and 800 wide puts a 300 wide dialog at 100 + (800 - 300) / 2 = 350. A dialog larger than
// the window gets a negative offset and overhangs both sides.
void centre_over(QWidget* dialog, QWidget* window) {
    QRect frame = window->geometry();
    dialog->move(frame.x() + (frame.width() - dialog->width()) / 2,
                 frame.y() + (frame.height() - dialog->height()) / 2);
}

// A dialog takes its final size once its contents are shown and laid out, and the window it stands over
// may still be resized or moved (the first tree is shown before the window gets its size): it is centred
// again whenever either changes.
class KeepCentred : public QObject {
public:
    // Owned by the dialog, so the filter on the longer-lived window goes away together with the
    // dialog.
    KeepCentred(QWidget* dialog, QWidget* window) : QObject(dialog), dialog_(dialog), window_(window) {
        dialog->installEventFilter(this);
        window->installEventFilter(this);
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        bool resized = event->type() == QEvent::Resize;
        // A move of the dialog itself is left out: centre_over moves it, and reacting to that
        // would make the filter answer its own work.
        bool moved = event->type() == QEvent::Move && watched == window_;
        if ((resized || moved) && dialog_ && window_) centre_over(dialog_, window_);
        return false;
    }

private:
    QPointer<QWidget> dialog_;
    QPointer<QWidget> window_;
};

// What a dialog holds: as tall as its content up to the height of the window it stands over. Taller
// content scrolls, so every field and button stays reachable; moving the focus with Tab scrolls the
// focused control into view. The content is placed at its height for the width it gets (wrapped texts),
// which a resizable scroll area would take from its minimum instead.
class DialogScroll : public QScrollArea {
public:
    // The window is watched because its height is the limit in sizeHint. The scroll area is left
    // non-resizable, Qt's default, so place_content alone decides the size of the content.
    explicit DialogScroll(QWidget* window) : window_(window) {
        setFrameShape(QFrame::NoFrame);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setAutoFillBackground(false);
        viewport()->setAutoFillBackground(false);
        style_scroll_bars(*this);
        if (window) window->installEventFilter(this);
    }
    void hold(QWidget* content) {
        setWidget(content);
        content->setAutoFillBackground(false);  // after setWidget, which turns it on
        content->installEventFilter(this);
        place_content();
    }
    QSize sizeHint() const override {
        QWidget* content = widget();
        if (!content) return QScrollArea::sizeHint();
        // The size a layout would give it: its hint within its own limits (a dialog's fixed width).
        const QSize natural = content->sizeHint()
                                  .expandedTo(content->minimumSizeHint())
                                  .boundedTo(content->maximumSize())
                                  .expandedTo(content->minimumSize());
        // The height is asked for at the final width, because wrapped text is taller in a narrow
        // dialog. Content 400 wide and 900 tall over a 600 tall window gives a hint of 400 plus
        // the scroll bar's width by 600; the added width keeps the bar from taking room from the
        // content.
        const QSize hint(natural.width(), height_at(natural.width()));
        const int limit = window_ ? std::max(1, window_->height()) : hint.height();
        if (hint.height() <= limit) return hint;
        return QSize(hint.width() + verticalScrollBar()->sizeHint().width(), limit);
    }
    // The minimum equals the hint, so the dialog's layout has no room to squeeze the scroll area
    // below the size worked out above.
    QSize minimumSizeHint() const override { return sizeHint(); }
    bool eventFilter(QObject* watched, QEvent* event) override {
        // The hint depends on the window's height, so the dialog's layout must be told to ask for
        // it again.
        if (watched == window_ && event->type() == QEvent::Resize) updateGeometry();
        // Sent when something inside the content changed its size needs, such as a text growing by
        // a line. The dialog may then need another height, and the content has to be resized even
        // if the dialog stays as it is.
        if (watched == widget() && event->type() == QEvent::LayoutRequest) {
            updateGeometry();
            place_content();
        }
        // The base class watches the content too and updates the scroll bar ranges when it is
        // resized, so its filter has to run for every event.
        return QScrollArea::eventFilter(watched, event);
    }

protected:
    void resizeEvent(QResizeEvent* event) override {
        QScrollArea::resizeEvent(event);
        place_content();
    }

private:
    // Needs a content widget; both callers check for one first. The maximum wins over the minimum,
    // and the result is at least 1: a height of 120 with minimum 150 and maximum 140 gives 140.
    int height_at(int width) const {
        QWidget* content = widget();
        const int minimum = std::max(content->minimumSizeHint().height(), content->minimumHeight());
        const int height = content->hasHeightForWidth() ? content->heightForWidth(width) : content->sizeHint().height();
        return std::max(std::min(std::max(height, minimum), content->maximumHeight()), 1);
    }
    void place_content() {
        QWidget* content = widget();
        if (!content) return;
        const int width = viewport()->width();
        // Content shorter than the viewport is stretched to fill it, and taller content keeps its
        // full height and scrolls. If a scroll bar appears and narrows the viewport, resizeEvent
        // leads back here with the new width; the comparison below ends that round once the size
        // is settled.
        const QSize size(width, std::max(height_at(width), viewport()->height()));
        if (content->size() != size) content->resize(size);
    }

    QPointer<QWidget> window_;
};

// A dialog window closed from outside (the window manager's close, Alt+F4, a taskbar) stays until the model
// hides it: the close is turned into the dialog's own close button, so the model and the window agree.
class CloseAsExit : public QObject {
public:
    CloseAsExit(QWidget* dialog, std::function<void()> close) : QObject(dialog), close_(std::move(close)) {
        dialog->installEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::Close) return false;
        // Ignoring the event keeps the window open, and returning true keeps it from the dialog's
        // own handler. The queued call has this object as its context, so it is dropped if the
        // dialog is deleted before the call runs.
        event->ignore();
        // After the close event has returned: the answer deletes this dialog.
        QMetaObject::invokeMethod(
            this, [this] { run_guarded("dialog close", close_); }, Qt::QueuedConnection);
        return true;
    }

private:
    std::function<void()> close_;
};

}  // namespace

// Builds the dialog inside out: dimmed root, window, content, scroll area, then size and position
// before it is shown. An earlier dialog of the same path is closed first, as modals holds one
// entry for each path.
void DesktopView::show_modal(const RenderNode& node, std::uint64_t parent_serial, int index) {
    close_modal(node.path);
    auto* dim = new QWidget(root);
    dim->setAttribute(Qt::WA_StyledBackground);
    dim->setStyleSheet("background-color: rgba(0, 0, 0, 0.5);");
    dim->setGeometry(root->rect());
    dim->show();
    dim->raise();

    auto* dialog = new QWidget(root, Qt::Dialog | Qt::FramelessWindowHint);
    dialog->setAttribute(Qt::WA_TranslucentBackground);
    // The path is copied into the closure, because the render node need not live as long as the
    // dialog.
    new CloseAsExit(dialog, [this, path = node.path] { close_dialog(path); });
    dialog->setWindowModality(Qt::ApplicationModal);
    auto* layout = new QVBoxLayout(dialog);
    layout->setContentsMargins(0, 0, 0, 0);
    QWidget* outer = create_subtree(node, parent_serial);
    auto* scroll = new DialogScroll(root->window());
    scroll->hold(outer);
    layout->addWidget(scroll);
    // The dialog follows its layout's size hint from now on. An updateGeometry in DialogScroll
    // thus resizes the window, and that resize makes KeepCentred centre it again.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    dialog->adjustSize();
    if (QWidget* window = root->window()) {
        centre_over(dialog, window);
        new KeepCentred(dialog, window);
    }
    dialog->show();
    dialog->activateWindow();
    modals[node.path] = {dialog, dim};
    focus_first_field(dialog);

    // The dialog is a child of its parent's box that takes no place in its layout.
    DNode* parent = record_by_serial(parent_serial);
    DNode* own = find_record(node.path);
    if (parent && own) {
        // The slot keeps the child's index among its siblings, while placed = false tells the
        // layout code to pass over it. The count in floated_children also stops grow_long_list
        // from turning this parent into a long list.
        int slot = std::clamp(index, 0, int(parent->child_slots.size()));
        parent->child_slots.insert(parent->child_slots.begin() + slot, ChildSlot{outer, own->serial, false});
        ++parent->floated_children;
    }
}

// Runs over a subtree whose widgets exist, parents before children. Nodes without a record, such
// as list children still held by a placeholder, are passed over; realize_child calls this again
// once it has made them.
void DesktopView::register_floats(const RenderNode& node) {
    if (DNode* r = find_record(node.path)) {
        const RenderProps& p = node.props;
        if (is_bar(p.overlay)) {
            // Both flags are set before float_bar, which reads sheet to lift the width cap and,
            // through position_bar, to decide whether space is reserved.
            r->bar.sheet = p.overlay != "PinnedBottom";
            r->bar.modal = p.overlay == "ModalSheet";
            float_bar(*r, p.offset_y);
        } else if (p.overlay == "SideSheet") {
            float_side(*r, node.path, p.offset_x, p.max_width);
        }
    }
    for (const RenderNode& child : node.children) register_floats(child);
}

// Takes the bar out of its parent's layout and lays it over the parent's box as a direct child.
// Progress runs from 0, fully shown, to 1, slid out and transparent. A bar that already floats, or
// whose host has no box, is left as it is.
void DesktopView::float_bar(DNode& r, double progress) {
    DNode* host = record_by_serial(r.parent_serial);
    if (!host || !host->box || !r.outer || r.bar.floating) return;
    r.host_serial = host->serial;
    if (r.bar.sheet)
        if (auto* container = dynamic_cast<MaxWidthContainer*>(r.outer)) container->set_capped(false);
    // float_side sets the same handler, so a bar and a side sheet in one host can replace each
    // other's without loss: layout_floats goes through all floats.
    host->box->on_resize = [this] { layout_floats(); };
    if (host->box_layout) host->box_layout->removeWidget(r.outer);
    r.outer->setParent(host->box);
    // The effect must exist before position_bar below, which sets its opacity. The widget owns it.
    if (!r.bar.effect) {
        r.bar.effect = new QGraphicsOpacityEffect(r.outer);
        r.outer->setGraphicsEffect(r.bar.effect);
    }
    r.outer->show();
    r.outer->raise();
    r.bar.floating = true;
    r.animating = false;
    set_slot_placed(*host, r.serial, false);
    position_bar(r, progress);
    r.outer->setVisible(r.bar.progress < 1);
}

void DesktopView::position_bar(DNode& r, double progress) {
    DNode* host = record_by_serial(r.host_serial);
    if (!host || !host->box || !r.outer) return;
    int a = host->inset;
    int width = std::max(0, host->box->width() - 2 * a);
    // Widgets whose height does not depend on their width, and those that answer with nothing
    // usable, fall through to the size hint.
    int height = r.outer->hasHeightForWidth() ? r.outer->heightForWidth(width) : 0;
    if (height <= 0) height = r.outer->sizeHint().height();
    // The height a layout would give it: a bar of fixed height is that tall whatever its hint says.
    height = std::clamp(height, r.outer->minimumHeight(), std::max(r.outer->minimumHeight(), r.outer->maximumHeight()));
    QRect place(a, host->box->height() + int(height * progress) - a - height, width, height);
    if (r.outer->geometry() != place) r.outer->setGeometry(place);
    r.outer->raise();
    r.bar.progress = progress;
    if (r.bar.effect) r.bar.effect->setOpacity(1 - progress);
    // A pinned bar pushes the content up by the part that shows: 50 tall at progress 0.5 reserves
    // 25. A sheet covers the content and reserves nothing.
    reserve_bottom(r, r.bar.sheet ? 0 : int((1 - progress) * height));
}

// The height comes on top of the host's own bottom inset, so 0 restores the plain margin. The
// margins are set only when they differ, which spares the host a new layout on slide steps that
// round to the same pixel.
void DesktopView::reserve_bottom(DNode& r, int height) {
    DNode* host = record_by_serial(r.host_serial);
    if (!host || !host->box_layout) return;
    QMargins margins = host->box_layout->contentsMargins();
    int bottom = height + host->bottom_inset;
    if (margins.bottom() != bottom)
        host->box_layout->setContentsMargins(margins.left(), margins.top(), margins.right(), bottom);
}

// Calls step with each value between from and to, then end once. The callbacks get the record anew
// each time, so they should capture no DNode pointer. The animation belongs to root and deletes
// itself when it stops.
void DesktopView::start_slide(std::uint64_t serial, double from, double to, std::function<void(DNode&, double)> step,
                              std::function<void(DNode&)> end) {
    auto* animation = new QVariantAnimation(root);
    animation->setDuration(200);
    animation->setEasingCurve(QEasingCurve::InOutQuad);
    animation->setStartValue(from);
    animation->setEndValue(to);
    // The record is looked up on every value: it may be gone, or stopped floating, by then.
    QObject::connect(animation, &QVariantAnimation::valueChanged, root, [this, serial, step](const QVariant& value) {
        if (DNode* record = record_by_serial(serial)) step(*record, value.toDouble());
    });
    QObject::connect(animation, &QVariantAnimation::finished, root, [this, serial, end] {
        if (DNode* record = record_by_serial(serial)) end(*record);
    });
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void DesktopView::animate_bar(const std::string& path, double from, double to) {
    DNode* r = find_record(path);
    if (!r || !r->outer) return;
    r->outer->setVisible(true);
    // While this is set, layout_floats leaves the bar alone; the next animation value places it by
    // the host's new size anyway.
    r->animating = true;
    start_slide(
        r->serial, from, to,
        [this](DNode& record, double value) {
            if (record.bar.floating) position_bar(record, value);
        },
        [this, to](DNode& record) {
            // unfloat_bar may have put the bar back into the layout during the slide, and then its
            // geometry and visibility are no longer ours to set.
            if (!record.bar.floating) return;
            record.animating = false;
            position_bar(record, to);
            record.outer->setVisible(record.bar.progress < 1);
        });
}

// Undoes float_bar when the node has lost its overlay, and puts the widget back where its siblings
// expect it.
void DesktopView::unfloat_bar(DNode& r, const RenderNode& node) {
    if (!r.bar.floating) return;
    r.bar.floating = r.bar.sheet = r.bar.modal = r.animating = false;
    if (DNode* host = record_by_serial(r.host_serial)) {
        // Must come before host_serial is cleared, because reserve_bottom finds the host through
        // it.
        reserve_bottom(r, 0);
        set_slot_placed(*host, r.serial, true);
    }
    r.host_serial = 0;
    // Qt deletes the old effect here, so the pointer to it is cleared right after.
    r.outer->setGraphicsEffect(nullptr);
    r.bar.effect = nullptr;
    r.outer->setVisible(true);
    r.bar.progress = 0;
    r.outer->setParent(nullptr);
    DNode* parent = parent_record(r);
    if (parent && parent->box_layout) {
        // Back at its own place among its siblings.
        int slot = child_index_of(r);
        bool capped = node.props.max_width > 0;
        // In a row, a child with a width limit gets no stretch: grow 2 with max_width 300 gives 0,
        // while the same child in a column keeps 2.
        int stretch = parent->is_row && capped ? 0 : int(node.props.grow);
        Qt::Alignment alignment = capped ? Qt::Alignment() : cross_alignment(parent->is_row, parent->align);
        parent->box_layout->insertWidget(layout_position(*parent, std::max(slot, 0)), r.outer, stretch, alignment);
        if (auto* container = dynamic_cast<MaxWidthContainer*>(r.outer); container && parent->is_row)
            container->set_capped(true);
        // Taking the parent away above also hid the widget, so it has to be shown again.
        r.outer->show();
        update_end_stretches(*parent);
    } else if (r.parent_serial == 0) {
        root_layout->addWidget(r.outer);
        r.outer->show();
    }
}

// Floats like a bar, with a backdrop between the host's content and the sheet. The sheet reserves
// no margin, so the content beneath keeps its layout.
void DesktopView::float_side(DNode& r, const std::string& path, double progress, double width) {
    DNode* host = record_by_serial(r.parent_serial);
    if (!host || !host->box || !r.outer || r.side.floating) return;
    r.host_serial = host->serial;
    r.side.width = width;
    host->box->on_resize = [this] { layout_floats(); };
    if (host->box_layout) host->box_layout->removeWidget(r.outer);
    r.outer->setParent(host->box);
    r.outer->show();
    auto* backdrop = new VBoxWidget(host->box);
    RenderProps dim;
    dim.fill = "#80000000";
    backdrop->apply_props(dim);
    // A click beside the sheet is reported as a click on the sheet's own path. The model decides
    // what follows, and apply_render brings its answer to the screen.
    backdrop->on_click = [this, path] {
        dispatch_event(*app, path, "click");
        apply_render();
    };
    auto* effect = new QGraphicsOpacityEffect(backdrop);
    backdrop->setGraphicsEffect(effect);
    backdrop->show();
    r.side.backdrop = backdrop;
    r.side.backdrop_effect = effect;
    r.side.floating = true;
    r.animating = false;
    set_slot_placed(*host, r.serial, false);
    position_side(r, progress);
    bool shown = r.side.progress < 1;
    r.outer->setVisible(shown);
    backdrop->setVisible(shown);
}

// In a box 1000 wide with inset 10, a sheet of width 300 has its left edge at 690 for progress 0
// and at 990 for 1. A width of 0, or one at least as wide as the 980 available, takes all 980.
void DesktopView::position_side(DNode& r, double progress) {
    DNode* host = record_by_serial(r.host_serial);
    if (!host || !host->box || !r.outer) return;
    int a = host->inset;
    int width = std::max(0, host->box->width() - 2 * a);
    int height = std::max(0, host->box->height() - 2 * a);
    int wanted = int(r.side.width);
    int d = wanted > 0 && wanted < width ? wanted : width;
    QRect place(int(d * progress) + width + a - d, a, d, height);
    if (r.outer->geometry() != place) r.outer->setGeometry(place);
    r.side.progress = progress;
    if (r.side.backdrop) {
        r.side.backdrop->setGeometry(a, a, width, height);
        // Both are children of the host's box, which stackUnder requires. The backdrop stays right
        // below the sheet, above the rest of the content.
        r.side.backdrop->stackUnder(r.outer);
        if (r.side.backdrop_effect) r.side.backdrop_effect->setOpacity(1 - progress);
    }
    r.outer->raise();
}

void DesktopView::animate_side(const std::string& path, double from, double to) {
    DNode* r = find_record(path);
    if (!r || !r->outer) return;
    r->outer->setVisible(true);
    // Both may be hidden from an earlier slide that ended at 1, so they are shown before the first
    // step.
    if (r->side.backdrop) r->side.backdrop->setVisible(true);
    r->animating = true;
    start_slide(
        r->serial, from, to,
        [this](DNode& record, double value) {
            if (record.side.floating) position_side(record, value);
        },
        [this, to](DNode& record) {
            if (!record.side.floating) return;
            record.animating = false;
            position_side(record, to);
            bool shown = record.side.progress < 1;
            record.outer->setVisible(shown);
            if (record.side.backdrop) record.side.backdrop->setVisible(shown);
        });
}

// Brings a patched node's overlay in line with its props. A node that starts to float lands at its
// offset at once; one that floats already slides there from where it stands.
void DesktopView::update_overlay(DNode& r, const RenderNode& node) {
    const RenderProps& p = node.props;
    if (p.overlay == "SideSheet") {
        if (!r.side.floating) {
            float_side(r, node.path, p.offset_x, p.max_width);
        } else {
            // Stored before either branch, since position_side reads it. With an unchanged offset,
            // the direct call is what makes a new width take effect.
            r.side.width = p.max_width;
            if (r.side.progress != p.offset_x)
                animate_side(node.path, r.side.progress, p.offset_x);
            else
                position_side(r, r.side.progress);
        }
    } else if (is_bar(p.overlay)) {
        if (!r.bar.floating) {
            r.bar.sheet = p.overlay != "PinnedBottom";
            r.bar.modal = p.overlay == "ModalSheet";
            float_bar(r, p.offset_y);
        } else if (!(r.bar.sheet && !r.bar.modal) && r.bar.progress != p.offset_y) {
            // A bottom sheet stays where it is; pinned bars and modal sheets slide.
            animate_bar(node.path, r.bar.progress, p.offset_y);
        }
    } else if (r.bar.floating) {
        unfloat_bar(r, node);
    }
}

// Runs when a host box is resized and places the resting floats again at their present progress.
// It covers every record, not only those of the resized host, and repeats the rule that a float at
// progress 1 is hidden.
void DesktopView::layout_floats() {
    for (auto& [path, r] : nodes) {
        if (r.bar.floating && !r.animating) {
            position_bar(r, r.bar.progress);
            r.outer->setVisible(r.bar.progress < 1);
        }
        if (r.side.floating && !r.animating) {
            position_side(r, r.side.progress);
            bool shown = r.side.progress < 1;
            r.outer->setVisible(shown);
            if (r.side.backdrop) r.side.backdrop->setVisible(shown);
        }
    }
}

}  // namespace Lumora
