// Box layouts, wrappers, size rules, opacity, label style and collapsing of the view's nodes.
#include <QBoxLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QVariant>
#include <algorithm>
#include <functional>
#include <unordered_set>
#include <utility>
#include <vector>

#include "lumora/desktop/view/desktop_view.h"
#include "lumora/desktop/view/priority_box_layout.h"
#include "lumora/desktop/widgets/box_widget.h"
#include "lumora/desktop/widgets/icon_widget.h"
#include "lumora/desktop/widgets/label_widgets.h"
#include "lumora/desktop/widgets/media_widget.h"
#include "lumora/desktop/widgets/qr_widget.h"

namespace Lumora {

namespace {

// Builds and maintains the Qt layouts behind the view's nodes. make_children_area() gives a box
// its layout, inside a scroll area when one is asked for; wrap_widget() puts margins and a width
// cap around a child, and place_child() inserts the resulting outer widget between two end
// stretches that express the justification. rewrap_node() and rebuild_box_layout() redo these
// stages around existing widgets. Layout positions are derived from the child slots, so slots and
// layout have to change together. Opacity and collapsing work on the same node records.
bool starts_with(const std::string& text, const std::string& prefix) {
    return text.compare(0, prefix.size(), prefix) == 0;
}

bool ends_with(const std::string& text, const std::string& suffix) {
    // The size test has to come first: the subtraction is unsigned, so a text shorter than the
    // suffix would wrap to a huge position and compare() would throw.
    return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// Whatever does not begin with "Row" is a column. "Row-Reverse" gives RightToLeft and still sets
// is_row.
QBoxLayout::Direction direction_of(const std::string& direction, bool& is_row) {
    is_row = starts_with(direction, "Row");
    bool reverse = ends_with(direction, "-Reverse");
    if (is_row) return reverse ? QBoxLayout::RightToLeft : QBoxLayout::LeftToRight;
    return reverse ? QBoxLayout::BottomToTop : QBoxLayout::TopToBottom;
}

bool has_margins(const RenderProps& p) {
    return p.margin_left > 0 || p.margin_top > 0 || p.margin_right > 0 || p.margin_bottom > 0;
}

}  // namespace

// Thin bars that suit a light and a dark theme alike: a translucent grey handle on no groove, no arrows.
// The sheet is the bars' own, so nothing inside the scroll area pays for style sheets.
void style_scroll_bars(QScrollArea& scroll) {
    static const QString sheet = QStringLiteral(
        "QScrollBar { background: transparent; margin: 0; }"
        "QScrollBar:vertical { width: 10px; } QScrollBar:horizontal { height: 10px; }"
        "QScrollBar::handle { background: rgba(128, 128, 128, 0.45); border-radius: 3px; margin: 2px; }"
        "QScrollBar::handle:hover { background: rgba(128, 128, 128, 0.7); }"
        "QScrollBar::handle:vertical { min-height: 24px; } QScrollBar::handle:horizontal { min-width: 24px; }"
        "QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0; }"
        "QScrollBar::add-page, QScrollBar::sub-page { background: transparent; }");
    scroll.verticalScrollBar()->setStyleSheet(sheet);
    scroll.horizontalScrollBar()->setStyleSheet(sheet);
}

Qt::Alignment cross_alignment(bool is_row, const std::string& align) {
    // An empty alignment lets the box layout stretch the widget across its whole cross axis; any
    // other flag keeps it at its preferred size. Words not known here are centred.
    if (align == "Stretch") return {};
    if (is_row) return align == "Start" ? Qt::AlignTop : align == "End" ? Qt::AlignBottom : Qt::AlignVCenter;
    return align == "Start" ? Qt::AlignLeft : align == "End" ? Qt::AlignRight : Qt::AlignHCenter;
}

// Returns the factors of the leading and trailing stretch. A growing child takes the free space
// itself, so both are 0; scrolled content stays at the start whatever the justification. Otherwise
// {1, 1} centres: 100 spare pixels become 50 on each side.
std::pair<int, int> justify_factors(bool has_growing_child, bool has_scroll, const std::string& justify) {
    if (has_growing_child) return {0, 0};
    if (has_scroll || justify == "Start") return {0, 1};
    if (justify == "End") return {1, 0};
    return {1, 1};
}

// A size of 0 or less means free. Both bounds are reset then, because an earlier setFixedWidth()
// or setFixedHeight() pinned the minimum as well as the maximum.
void fixed_size_rule(QWidget* widget, const RenderProps& p) {
    if (p.width > 0) {
        widget->setFixedWidth(int(p.width));
    } else {
        widget->setMinimumWidth(0);
        widget->setMaximumWidth(QWIDGETSIZE_MAX);
    }
    if (p.height > 0) {
        widget->setFixedHeight(int(p.height));
    } else {
        widget->setMinimumHeight(0);
        widget->setMaximumHeight(QWIDGETSIZE_MAX);
    }
}

void natural_size_rule(QWidget* widget, const RenderProps& p, QSizeF natural) {
    double w = p.width, h = p.height;
    // Only when exactly one side is given is the other derived from the natural ratio: 200 x 100
    // with a width of 50 gives a height of 25. Two given sides are kept even if they distort, and
    // an empty natural size is skipped, which also avoids a division by zero.
    if (natural.isValid() && !natural.isEmpty() && (w > 0) != (h > 0)) {
        double ratio = natural.width() / natural.height();
        if (w > 0)
            h = w / ratio;
        else
            w = ratio * h;
    }
    if (w > 0) {
        widget->setFixedWidth(int(w + 0.5));
    } else {
        widget->setMinimumWidth(0);
        widget->setMaximumWidth(QWIDGETSIZE_MAX);
    }
    if (h > 0) {
        widget->setFixedHeight(int(h + 0.5));
    } else {
        widget->setMinimumHeight(0);
        widget->setMaximumHeight(QWIDGETSIZE_MAX);
    }
}

void DesktopView::apply_size_rule(DNode& r, const RenderProps& p) {
    if (r.icon) {
        // An icon that failed to load yields an invalid size, so natural_size_rule() uses just the
        // sides that were given.
        QSizeF natural = r.icon->renderer.isValid() ? QSizeF(r.icon->renderer.defaultSize()) : QSizeF();
        natural_size_rule(r.icon, p, natural);
        return;
    }
    if (MediaWidget* media = r.media) {
        // The height-for-width flag makes the layout ask the widget for a height to match its
        // width. It changes only with the ratio, which spares a new layout pass on each refresh.
        if (p.aspect_ratio != media->aspect_ratio) {
            media->aspect_ratio = p.aspect_ratio;
            QSizePolicy policy = media->sizePolicy();
            policy.setHeightForWidth(p.aspect_ratio > 0);
            media->setSizePolicy(policy);
            media->updateGeometry();
        }
        if (media->aspect_ratio > 0) {
            if (p.width > 0) {
                media->setFixedWidth(int(p.width + 0.5));
            } else {
                media->setMinimumWidth(0);
                media->setMaximumWidth(QWIDGETSIZE_MAX);
            }
            // With a ratio set, the height stays free even if one is given, since a fixed height
            // would override the one derived from the width.
            media->setMinimumHeight(0);
            media->setMaximumHeight(QWIDGETSIZE_MAX);
        } else if (p.fit == "Aspect") {
            natural_size_rule(media, p, QSizeF(media->natural_size()));
        } else {
            fixed_size_rule(media, p);
        }
        return;
    }
    // Markdown nodes are left out, so their width and height are not applied here.
    if (!r.markdown && r.widget) fixed_size_rule(r.widget, p);
}

void apply_label_style(WrapLabel& label) {
    QColor color = QColor::fromString(label.text_color);
    if (label.opacity < 1) {
        if (label.text_color.isEmpty()) color = label.palette().color(QPalette::WindowText);
        if (color.isValid()) color.setAlphaF(color.alphaF() * std::max(label.opacity, 0.0));
    }
    // The colour goes into the palette rather than a style sheet of its own: a label is transparent
    // anyway, and a style sheet per label doubles what building and re-parenting thousands of widgets
    // costs. A label without a colour keeps the inherited one.
    label.setAutoFillBackground(false);
    if (!color.isValid()) {
        // WA_SetPalette tells whether the label has a palette of its own. Only then is an empty
        // one set, which returns the label to the inherited colours without a needless palette
        // change on other labels.
        if (label.testAttribute(Qt::WA_SetPalette)) label.setPalette(QPalette());
        return;
    }
    QPalette palette = label.palette();
    // The colour alone is not enough to stop here: an inherited colour that happens to match must
    // still be set on the label, or a later change of the parent's palette would alter it.
    if (palette.color(QPalette::WindowText) == color && label.testAttribute(Qt::WA_SetPalette)) return;
    palette.setColor(QPalette::WindowText, color);
    palette.setColor(QPalette::Text, color);
    label.setPalette(palette);
}

// Needs a box without a layout, as Qt refuses a second one; rebuild_box_layout() deletes the old
// one first. The new layout is left empty, and the stretches and children are for the caller to
// add.
void DesktopView::make_children_area(DNode& r, const RenderProps& p) {
    QWidget* area = r.box;
    r.has_scroll = !p.layout_scroll.empty();
    r.scroll_area = nullptr;
    if (r.has_scroll) {
        auto* frame = new QVBoxLayout(r.box);
        frame->setContentsMargins(0, 0, 0, 0);
        auto* scroll = new QScrollArea();
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        // Transparent through its fill flags, not a style sheet, which every widget inside would pay for.
        scroll->setAutoFillBackground(false);
        scroll->viewport()->setAutoFillBackground(false);
        const std::string& mode = p.layout_scroll;
        // A mode other than these three still gets a scroll area, but with both bars switched off.
        bool vertical = mode == "Vertical" || mode == "Both";
        bool horizontal = mode == "Horizontal" || mode == "Both";
        scroll->setVerticalScrollBarPolicy(vertical ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
        scroll->setHorizontalScrollBarPolicy(horizontal ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
        auto* inner = new QWidget();
        scroll->setWidget(inner);
        inner->setAutoFillBackground(false);  // after setWidget, which turns it on
        style_scroll_bars(*scroll);
        frame->addWidget(scroll);
        area = inner;
        r.scroll_area = scroll;
        if (vertical) {
            QScrollBar* bar = scroll->verticalScrollBar();
            // Seeding the current value lets on_scroll() measure the first movement from where the
            // bar really stands.
            scroll_positions[bar] = bar->value();
            QObject::connect(bar, &QScrollBar::valueChanged, root, [this, bar](int value) { on_scroll(bar, value); });
            // The map is keyed by address, so the entry has to go with the bar: a new bar at the
            // same address would otherwise start from a stale position.
            QObject::connect(bar, &QObject::destroyed, root, [this, bar] { scroll_positions.erase(bar); });
        }
    }
    bool is_row = false;
    auto* layout = make_priority_box_layout(direction_of(p.layout_direction, is_row), area);
    apply_box_margins(layout, p);
    layout->setSpacing(int(p.spacing));
    r.box_layout = layout;
    r.is_row = is_row;
    r.align = p.layout_align;
    r.justify = p.layout_justify;
    r.inset = int(p.border_thickness);
    r.bottom_inset = int(p.border_thickness) + int(p.padding_bottom);
}

// Wraps from the inside out: the widget, then the margins, then the width cap, so the margins lie
// within the capped width. With neither, the result is the widget itself and margin_layout stays
// null.
QWidget* DesktopView::wrap_widget(DNode& r, const RenderProps& p, bool capped_in_row) {
    QWidget* outer = r.widget;
    r.margin_layout = nullptr;
    if (has_margins(p)) {
        auto* wrapper = new QWidget();
        auto* layout = new QVBoxLayout(wrapper);
        layout->setContentsMargins(int(p.margin_left), int(p.margin_top), int(p.margin_right), int(p.margin_bottom));
        layout->setSpacing(0);
        layout->addWidget(r.widget);
        r.margin_layout = layout;
        outer = wrapper;
    }
    if (p.max_width > 0 && p.overlay != "SideSheet") {
        auto* container = new MaxWidthContainer(outer, int(p.max_width));
        if (capped_in_row) container->set_capped(true);
        outer = container;
    }
    return outer;
}

// Turns a slot index into a layout index. Slots taken out of the layout are not counted: with one
// leading item, slot 3 and one unplaced slot before it, the position is 1 + 3 - 1 = 3. The clamp
// keeps the child in front of the trailing stretch.
int DesktopView::layout_position(const DNode& parent, int slot_index) const {
    int unplaced = 0;
    if (parent.floated_children > 0)
        for (int k = 0; k < slot_index && k < int(parent.child_slots.size()); ++k)
            if (!parent.child_slots[k].placed) ++unplaced;
    int position = parent.leading_items + slot_index - unplaced;
    int limit = parent.box_layout->count() - (parent.trailing_added ? 1 : 0);
    return std::clamp(position, 0, std::max(limit, 0));
}

void DesktopView::place_child(DNode& parent, QWidget* outer, int index, const RenderNode& node, std::uint64_t serial) {
    int slot = std::clamp(index, 0, int(parent.child_slots.size()));
    // The slot can go in before the position is computed, because layout_position() looks only at
    // the slots ahead of it.
    parent.child_slots.insert(parent.child_slots.begin() + slot, ChildSlot{outer, serial, true});
    bool capped_child = false;
    // A child with a maximum width gets no alignment, so its container may fill the cross axis and
    // apply the cap itself. In a row it also gets no stretch, whatever its grow value.
    Qt::Alignment alignment = node.props.max_width > 0 ? Qt::Alignment() : cross_alignment(parent.is_row, parent.align);
    if (parent.is_row && node.props.max_width > 0) {
        if (auto* container = dynamic_cast<MaxWidthContainer*>(outer)) {
            if (!container->capped) container->set_capped(true);
            capped_child = true;
        }
    }
    int stretch = capped_child ? 0 : int(node.props.grow);
    mark_shrink(outer, node.props.shrink);
    parent.box_layout->insertWidget(layout_position(parent, slot), outer, stretch, alignment);
}

void DesktopView::set_slot_placed(DNode& parent, std::uint64_t serial, bool placed) {
    for (ChildSlot& slot : parent.child_slots) {
        // A slot already in the wanted state is passed over, so a repeated call does not skew
        // floated_children. Just the bookkeeping changes here; moving the widget in or out of the
        // layout is up to the caller.
        if (slot.serial != serial || slot.placed == placed) continue;
        slot.placed = placed;
        parent.floated_children = std::max(0, parent.floated_children + (placed ? -1 : 1));
        return;
    }
}

void DesktopView::update_end_stretches(DNode& r) {
    if (!r.box_layout) return;
    QBoxLayout* layout = r.box_layout;
    bool growing = false;
    int count = layout->count();
    for (int i = 0; i < count && !growing; ++i) {
        QWidget* widget = layout->itemAt(i)->widget();
        // Spacers are skipped, since the end stretches have factors of their own and would
        // otherwise count as growing children.
        if (!widget || layout->stretch(i) <= 0) continue;
        // A capped child in a row cannot absorb all the free space, so the end stretches are still
        // needed beside it.
        if (r.is_row && dynamic_cast<MaxWidthContainer*>(widget)) continue;
        growing = true;
    }
    r.has_growing_child = growing;
    auto [leading, trailing] = justify_factors(growing, r.has_scroll, r.justify);
    // The first and last items are taken to be the end stretches, so both must be in the layout by
    // now. Factors are set only when they differ, because setStretch() invalidates the layout each
    // time.
    if (count > 0) {
        if (layout->stretch(0) != leading) layout->setStretch(0, leading);
        if (layout->stretch(count - 1) != trailing) layout->setStretch(count - 1, trailing);
    }
    r.trailing_stretch = trailing;
}

void DesktopView::rewrap_node(DNode& r, const RenderNode& node) {
    if (r.bar.floating || !r.outer || !r.widget) return;
    DNode* parent = parent_record(r);
    // A parent serial of 0 marks a node placed directly in the root layout. A missing parent with
    // any other serial ends the call.
    QBoxLayout* layout = parent ? parent->box_layout : (r.parent_serial == 0 ? root_layout : nullptr);
    if (!layout) return;
    int position = layout->indexOf(r.outer);
    if (position < 0) return;
    // Stretch and alignment belong to the layout item, so they are read before it is deleted and
    // given to the new one.
    int stretch = layout->stretch(position);
    Qt::Alignment alignment = layout->itemAt(position)->alignment();
    delete layout->takeAt(position);
    if (auto* container = dynamic_cast<MaxWidthContainer*>(r.outer)) container->release_child();
    if (r.margin_layout) r.margin_layout->removeWidget(r.widget);
    // The widget must be detached before its old wrapper goes, since Qt destroys children together
    // with their parent.
    r.widget->setParent(nullptr);
    r.margin_layout = nullptr;
    if (r.outer != r.widget) {
        r.outer->hide();
        // Deletion waits for the event loop, as this may run inside an event of the wrapper;
        // hiding it first keeps it off the screen meanwhile.
        r.outer->deleteLater();
    }
    QWidget* old_outer = r.outer;
    r.outer = wrap_widget(r, node.props, parent && parent->is_row);
    mark_shrink(r.outer, node.props.shrink);
    layout->insertWidget(position, r.outer, stretch, alignment);
    // setParent() hides a widget, so both have to be shown again.
    r.outer->show();
    r.widget->show();
    // The parent's slots still hold the old pointer; rebuild_box_layout() finds a child's stretch
    // through it.
    if (parent)
        for (ChildSlot& slot : parent->child_slots)
            if (slot.outer == old_outer) slot.outer = r.outer;
}

void DesktopView::rebuild_box_layout(DNode& r) {
    if (!r.box || !r.box_layout || !r.widget) return;
    // The children in order: widgets, and the spacers of a long list's children that have none.
    std::unordered_set<const QLayoutItem*> placeholders;
    for (const ChildSlot& slot : r.child_slots)
        if (slot.placeholder) placeholders.insert(slot.placeholder);
    std::vector<QWidget*> kept;
    std::vector<QLayoutItem*> kept_items;
    // Empties the layout into two parallel lists, where each index holds either a widget or a
    // spacer. Widgets lose their parent so that they outlive the scroll area deleted below, and
    // placeholder items are kept alive because the slots point to them.
    while (QLayoutItem* item = r.box_layout->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            kept.push_back(widget);
            kept_items.push_back(nullptr);
            widget->setParent(nullptr);
        } else if (placeholders.count(item)) {
            kept.push_back(nullptr);
            kept_items.push_back(item);
            continue;
        }
        delete item;
    }
    // The position is erased while the scroll area still exists, as its bar is the key.
    if (r.scroll_area) scroll_positions.erase(r.scroll_area->verticalScrollBar());
    delete r.box_layout;
    r.box_layout = nullptr;
    if (r.scroll_area) {
        delete r.scroll_area;
        r.scroll_area = nullptr;
    }
    // With a scroll area this is the outer frame layout. Without one, the box's layout was
    // r.box_layout, already deleted, so layout() is null and the delete does nothing.
    delete r.box->layout();

    const RenderProps& p = r.box->props;
    make_children_area(r, p);
    auto [leading, trailing] = justify_factors(r.has_growing_child, r.has_scroll, r.justify);
    r.box_layout->addStretch(leading);
    // For a labelled button or check box the label follows the stretch ahead of the slots, so slot
    // 0 sits at index 2 instead of 1.
    r.leading_items = r.label && (r.kind == NodeKind::Button || r.kind == NodeKind::CheckBox) ? 2 : 1;
    std::unordered_map<QWidget*, const DNode*> records;
    for (const ChildSlot& slot : r.child_slots)
        if (const DNode* child = record_by_serial(slot.serial)) records[slot.outer] = child;
    for (std::size_t i = 0; i < kept.size(); ++i) {
        QWidget* widget = kept[i];
        if (!widget) {
            r.box_layout->addItem(kept_items[i]);
            continue;
        }
        auto* container = dynamic_cast<MaxWidthContainer*>(widget);
        auto found = records.find(widget);
        // A widget that no slot's record matches, such as a button's label, does not stretch.
        int stretch = (container && r.is_row) || found == records.end() ? 0 : int(found->second->grow);
        Qt::Alignment alignment = container ? Qt::Alignment() : cross_alignment(r.is_row, r.align);
        r.box_layout->addWidget(widget, stretch, alignment);
        widget->show();
    }
    r.box_layout->addStretch(trailing);
    // From here on layout_position() keeps new children in front of this last item.
    r.trailing_added = true;
    r.trailing_stretch = trailing;
    if (r.scroll_area) r.scroll_area->show();
}

double DesktopView::inherited_opacity(const DNode& r) {
    const DNode* parent = record_by_serial(r.parent_serial);
    return parent ? parent->effective_opacity : 1.0;
}

void DesktopView::push_opacity(DNode& r) {
    double e = r.effective_opacity;
    auto take = [&](auto* widget) {
        if (widget && widget->opacity != e) {
            widget->opacity = e;
            widget->update();
        }
    };
    take(r.icon);
    take(r.box);
    take(r.media);
    take(r.qr);
    // The label takes its opacity through the alpha of its text colour, so a new value means a new
    // palette and not merely a repaint.
    if (r.label && r.label->opacity != e) {
        r.label->opacity = e;
        apply_label_style(*r.label);
    }
}

void DesktopView::set_opacity(DNode& r, double opacity) {
    r.own_opacity = opacity;
    double e = inherited_opacity(r) * opacity;
    // The node's own value is stored even when this returns: under a parent at 0 the product stays
    // 0, but the new value counts once the parent reappears.
    if (e == r.effective_opacity) return;
    r.effective_opacity = e;
    push_opacity(r);
    std::string prefix = r.path + "/";
    // The nodes are sorted by path, so a parent is updated before its children read it: 0.5 under
    // a parent at 0.8 gives 0.4, and a child with 0.5 then gets 0.2. The slash in the prefix keeps
    // out siblings such as "a2" beside "a".
    for (auto it = nodes.lower_bound(prefix); it != nodes.end() && starts_with(it->first, prefix); ++it) {
        DNode& d = it->second;
        double de = d.own_opacity * inherited_opacity(d);
        if (de == d.effective_opacity) continue;
        d.effective_opacity = de;
        push_opacity(d);
    }
}

void DesktopView::collapse(DNode& r, bool collapsed) {
    QWidget* widget = r.widget;
    if (!widget) return;
    if (collapsed == r.collapsed) {
        // The limit is set again because fixed_size_rule() may have lifted it since. A running
        // animation is left to control the height.
        if (!r.collapse_animation) widget->setMaximumHeight(collapsed ? 0 : QWIDGETSIZE_MAX);
        return;
    }
    r.collapsed = collapsed;
    if (r.collapse_animation) {
        // The animation was started with DeleteWhenStopped, so stopping it also disposes of it and
        // the pointer must be cleared.
        r.collapse_animation->stop();
        r.collapse_animation = nullptr;
    }
    widget->setMaximumHeight(QWIDGETSIZE_MAX);
    int h = widget->sizeHint().height();
    int start = collapsed ? h : 0;
    // Equal bounds pin the height. With a size hint of 120, collapsing runs from 120 to 0 and
    // expanding from 0 to 120.
    widget->setMinimumHeight(start);
    widget->setMaximumHeight(start);
    auto* animation = new QVariantAnimation(widget);
    animation->setDuration(150);
    animation->setEasingCurve(QEasingCurve::InOutQuad);
    animation->setStartValue(start);
    animation->setEndValue(collapsed ? 0 : h);
    QObject::connect(animation, &QVariantAnimation::valueChanged, widget, [this, widget](const QVariant& value) {
        widget->setMinimumHeight(value.toInt());
        widget->setMaximumHeight(value.toInt());
        layout_floats();
    });
    // The serial is captured instead of the record, which may be gone when the animation ends; the
    // lookup then returns null and nothing is touched.
    std::uint64_t serial = r.serial;
    QObject::connect(animation, &QVariantAnimation::finished, widget, [this, widget, serial, animation] {
        DNode* record = record_by_serial(serial);
        if (!record) return;
        // Cleared only if it is still this animation, so a newer one keeps its pointer.
        if (record->collapse_animation == animation) record->collapse_animation = nullptr;
        widget->setMinimumHeight(0);
        // An expanded node is released from the animated height, so it can follow its content
        // again.
        widget->setMaximumHeight(record->collapsed ? 0 : QWIDGETSIZE_MAX);
        layout_floats();
    });
    r.collapse_animation = animation;
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

}  // namespace Lumora
