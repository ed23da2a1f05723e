// Applying patch lists: inserts, removals, updates, replacements and editor texts.
#include <QBoxLayout>
#include <QGraphicsOpacityEffect>

#include "lumora/core/diff.h"
#include "lumora/desktop/view/desktop_view.h"
#include "lumora/desktop/widgets/box_widget.h"
#include "lumora/desktop/widgets/combo_widget.h"
#include "lumora/desktop/widgets/editor_widget.h"
#include "lumora/desktop/widgets/guard.h"
#include "lumora/desktop/widgets/icon_widget.h"
#include "lumora/desktop/widgets/label_widgets.h"
#include "lumora/desktop/widgets/markdown_widget.h"
#include "lumora/desktop/widgets/media_widget.h"
#include "lumora/desktop/widgets/qr_widget.h"

namespace Lumora {

namespace {

// compare clamps the length to the text, so a text shorter than the prefix comes out unequal
// instead of throwing; an empty prefix matches any text.
bool starts_with(const std::string& text, const std::string& prefix) {
    return text.compare(0, prefix.size(), prefix) == 0;
}

// One positive side is enough. A margin of 0.5 counts here even though the cast to int later makes
// it 0, and a negative margin alone does not count.
bool has_margins(const RenderProps& p) {
    return p.margin_left > 0 || p.margin_top > 0 || p.margin_right > 0 || p.margin_bottom > 0;
}

}  // namespace

// The focus request is handled last, so it can name a control that this same render has just
// inserted.
void DesktopView::apply_render() {
    run_guarded("render", [&] { apply_patches(app->render()); });
    sync_palette();
    take_focus_request();
}

void DesktopView::take_focus_request() {
    if (app->focus_request().empty()) return;
    const std::string request = app->take_focus_request();
    focus_first_control(request);
}

// Patches run strictly in list order, and each path is looked up among the records as the earlier
// patches left them. The video pass and the list sync are scheduled once for the whole list, not
// once per patch.
void DesktopView::apply_patches(const PatchList& patches) {
    for (const Patch& patch : patches) {
        switch (patch.kind) {
        case PatchKind::Insert: insert_node(patch, patch.index); break;
        case PatchKind::Remove: remove_node(patch.path); break;
        case PatchKind::Update: update_node(patch); break;
        case PatchKind::Replace: {
            // The patch carries index 0: the new node takes the old one's place among its siblings.
            int index = patch.index;
            // Modal nodes are handed to show_modal and looked up in their own map by path, so the
            // old one is closed apart from the record lookup that follows.
            close_modal(patch.path);
            if (DNode* old = find_record(patch.path)) {
                // The position has to be read before remove_record, which erases both the record
                // and its slot in the parent. A negative answer means there is no such position,
                // and the index from the patch stands.
                int own = child_index_of(*old);
                if (own >= 0) index = own;
                remove_record(*old);
            } else if (int own = remove_list_placeholder(patch.path); own >= 0) {
                index = own;
            }
            insert_node(patch, index);
            break;
        }
        case PatchKind::SetText:
            // Text goes only to a record that has an editor; for other records, or a path without
            // one, the patch does nothing.
            if (DNode* record = find_record(patch.path); record && record->editor)
                set_widget_text(*record->editor, patch.node.text);
            break;
        }
    }
    ++renders;
    layout_floats();
    schedule_video_pass();
    schedule_list_sync();
}

// Picks one of three ways in: a modal goes to show_modal, a child of a long list without an
// overlay becomes a placeholder, and the rest get their widgets built at once. An empty parent
// path means the node has no parent record, and its parent serial is then 0.
void DesktopView::insert_node(const Patch& patch, int index) {
    const RenderNode& node = patch.node;
    DNode* parent = patch.parent_path.empty() ? nullptr : find_record(patch.parent_path);
    // A node under a missing parent, or under one that holds no children, has nowhere to go.
    if (!patch.parent_path.empty() && (!parent || !parent->box_layout)) return;
    std::uint64_t parent_serial = parent ? parent->serial : 0;
    if (node.props.overlay == "Modal") {
        show_modal(node, parent_serial, index);
        return;
    }
    // The test counts the child about to be added: if long_list_children were 100, a parent with
    // 99 slots would grow now. It comes before the long_list test below, so the child that tips
    // the count can already go in as a placeholder.
    if (parent && !parent->long_list && int(parent->child_slots.size()) + 1 == long_list_children)
        grow_long_list(*parent);
    if (parent && parent->long_list && node.props.overlay.empty()) {
        insert_list_placeholder(*parent, index, node);
        return;
    }
    QWidget* outer = create_subtree(node, parent_serial);
    insert_into_parent(outer, patch.parent_path, index, node);
    // Under a parent not shown yet, the widget shows with it; showing it now would lay out the hidden
    // tree once more for nothing.
    QWidget* holder = outer->parentWidget();
    if (!holder || holder->isVisible()) outer->show();
    register_floats(node);
    layout_floats();
    // The parent is looked up again by serial, not through the pointer taken at the start, so one
    // that went away during the insert is skipped.
    if (DNode* p = record_by_serial(parent_serial)) update_end_stretches(*p);
}

// Does nothing for a path without a modal, so callers need not check first. Either widget of the
// pair may be null. deleteLater keeps them alive until control returns to the event loop, so a
// handler still running inside one does not lose its widget.
void DesktopView::close_modal(const std::string& path) {
    auto modal = modals.find(path);
    if (modal == modals.end()) return;
    if (modal->second.first) modal->second.first->deleteLater();
    if (modal->second.second) modal->second.second->deleteLater();
    modals.erase(modal);
}

void DesktopView::remove_node(const std::string& path) {
    close_modal(path);
    if (DNode* record = first_record(path))
        remove_record(*record);
    else
        remove_list_placeholder(path);
}

// The backdrop is hidden at once because deleteLater alone would leave it on screen until the
// event loop runs. The host is looked up by serial: when a whole subtree goes and the host was
// erased before this record, the lookup fails and no space is given back.
void DesktopView::release_float(DNode& r) {
    if (r.side.floating && r.side.backdrop) {
        r.side.backdrop->hide();
        r.side.backdrop->deleteLater();
        r.side.backdrop = nullptr;
    }
    // A pinned bar that goes gives its host's bottom back.
    if (r.bar.floating && record_by_serial(r.host_serial)) reserve_bottom(r, 0);
}

// Erases the target and its descendants from the records, but leaves the target's outer widget to
// remove_record. Siblings may share a path, so the serial decides which of the records under that
// path is meant. The reference passed in is dangling afterwards.
void DesktopView::erase_records(DNode& target) {
    // The target goes first, with the rest: only copies of its path and serial are used below.
    const std::string path = target.path;
    const std::uint64_t serial = target.serial;
    // A control that goes while the pointer is on it gets no leave event.
    if (!hovered_path.empty() && (hovered_path == path || starts_with(hovered_path, path + "/"))) {
        app->set_node_state(hovered_path, "Hover", false);
        hovered_path.clear();
    }
    // Descendants come after their parents in path order, so one pass finds every record made below the
    // target, and none of a same-named sibling's.
    std::unordered_map<std::uint64_t, bool> erased{{serial, true}};
    // Iterators are gathered first and erased afterwards; erasing from a multimap invalidates only
    // the erased element's iterator, so the others stay usable.
    std::vector<std::multimap<std::string, DNode>::iterator> doomed;
    auto [first, last] = nodes.equal_range(path);
    for (auto it = first; it != last; ++it)
        if (it->second.serial == serial) doomed.push_back(it);
    // The slash keeps longer names out: for the path "a", the prefix "a/" matches "a/b" and
    // "a/b/c" but not "ab". A match is taken only if its parent's serial is already in the erased
    // set.
    std::string prefix = path + "/";
    for (auto it = nodes.lower_bound(prefix); it != nodes.end() && starts_with(it->first, prefix); ++it) {
        if (!erased.count(it->second.parent_serial)) continue;
        erased[it->second.serial] = true;
        doomed.push_back(it);
    }
    for (auto it : doomed) {
        // r refers into the map, so nodes.erase has to come last.
        DNode& r = it->second;
        release_float(r);
        if (r.collapse_animation) r.collapse_animation->stop();
        by_serial.erase(r.serial);
        if (r.long_list) std::erase(long_lists, r.serial);
        // Only modals below the target are closed here; remove_node and the Replace patch close
        // the one at the target's own path themselves.
        if (it->first != path) close_modal(it->first);
        nodes.erase(it);
    }
}

// Everything needed later is copied out first, since erase_records destroys the record. The parent
// is fetched only after that, by serial.
void DesktopView::remove_record(DNode& record) {
    QWidget* outer = record.outer;
    std::uint64_t serial = record.serial;
    std::uint64_t parent_serial = record.parent_serial;
    erase_records(record);
    DNode* parent = record_by_serial(parent_serial);
    if (parent) {
        for (auto it = parent->child_slots.begin(); it != parent->child_slots.end(); ++it) {
            if (it->serial != serial) continue;
            // A slot that is not placed was counted in floated_children, so the count goes down
            // with it, but never below zero.
            if (!it->placed) parent->floated_children = std::max(0, parent->floated_children - 1);
            parent->child_slots.erase(it);
            break;
        }
    }
    if (outer) {
        // The widget may sit in its holder's layout, in the parent's box layout or in both being
        // the same one; removing it from a layout that does not hold it has no effect.
        if (QWidget* holder = outer->parentWidget())
            if (QLayout* layout = holder->layout()) layout->removeWidget(outer);
        if (parent && parent->box_layout) parent->box_layout->removeWidget(outer);
        outer->hide();
        // Without a parent the widget would count as a window of its own, so it is hidden first.
        // Detaching it now takes it out of the holder's children while it waits for deletion.
        outer->setParent(nullptr);
        outer->deleteLater();
    }
    if (parent) update_end_stretches(*parent);
}

// Brings an existing record in line with new props without building the node anew. The box layout
// comes first, then the margin and width wrappers, then the content, and last the size, the
// stretch in the parent and the overlay.
void DesktopView::update_node(const Patch& patch) {
    DNode* found = find_record(patch.path);
    if (!found) return;
    DNode& r = *found;
    const RenderNode& node = patch.node;
    const RenderProps& p = node.props;

    r.grow = p.grow;
    set_opacity(r, p.opacity);

    if (r.box) {
        r.box->apply_props(p);
        if (r.box_layout) {
            // This needs the old has_scroll, which is overwritten only further down. The lines
            // below read r.box_layout afresh after a rebuild.
            if (r.has_scroll != !p.layout_scroll.empty()) rebuild_box_layout(r);
            bool is_row = p.layout_direction.rfind("Row", 0) == 0;
            // "-Reverse" has 8 characters, and the size test keeps the subtraction from wrapping
            // around on shorter text. "Row-Reverse" has 11, so the comparison starts at 3 and the
            // row runs right to left.
            bool reverse = p.layout_direction.size() >= 8 &&
                           p.layout_direction.compare(p.layout_direction.size() - 8, 8, "-Reverse") == 0;
            QBoxLayout::Direction direction = is_row ? (reverse ? QBoxLayout::RightToLeft : QBoxLayout::LeftToRight)
                                                     : (reverse ? QBoxLayout::BottomToTop : QBoxLayout::TopToBottom);
            if (r.box_layout->direction() != direction) r.box_layout->setDirection(direction);
            r.is_row = is_row;
            apply_box_margins(r.box_layout, p);
            r.inset = int(p.border_thickness);
            // Border and padding are cut to whole pixels separately: 1.5 and 1.5 give 2, not 3.
            r.bottom_inset = int(p.border_thickness) + int(p.padding_bottom);
            if (r.box_layout->spacing() != int(p.spacing)) r.box_layout->setSpacing(int(p.spacing));
            r.align = p.layout_align;
            r.justify = p.layout_justify;
            r.has_scroll = !p.layout_scroll.empty();
            // Maps each child's outer widget to its record, because the layout below yields only
            // widgets. Slots without a record are left out.
            std::unordered_map<QWidget*, const DNode*> records;
            for (const ChildSlot& slot : r.child_slots)
                if (const DNode* child = record_by_serial(slot.serial)) records[slot.outer] = child;
            Qt::Alignment cross = cross_alignment(r.is_row, r.align);
            for (int i = 0; i < r.box_layout->count(); ++i) {
                QWidget* widget = r.box_layout->itemAt(i)->widget();
                if (!widget) continue;
                // A width container gets no alignment of its own. In a row its stretch is 0; in a
                // column it takes the child's grow cut to an integer, so 2 stays 2 and 0.5 becomes
                // 0.
                if (auto* container = dynamic_cast<MaxWidthContainer*>(widget)) {
                    if (container->capped != r.is_row) container->set_capped(r.is_row);
                    r.box_layout->setAlignment(widget, Qt::Alignment());
                    auto child = records.find(widget);
                    int stretch = r.is_row || child == records.end() ? 0 : int(child->second->grow);
                    if (r.box_layout->stretch(i) != stretch) r.box_layout->setStretch(i, stretch);
                } else if (r.box_layout->itemAt(i)->alignment() != cross) {
                    r.box_layout->setAlignment(widget, cross);
                }
            }
            update_end_stretches(r);
        }
    }

    bool margins = has_margins(p);
    auto* container = dynamic_cast<MaxWidthContainer*>(r.outer);
    bool capped = p.max_width > 0 && p.overlay != "SideSheet";  // side sheets take their width themselves
    // If the wrappers present are the ones the props ask for, their numbers are changed in place.
    // Otherwise the node is rewrapped: a max_width going from 0 to 400 asks for a container that
    // is not there yet.
    if (margins == (r.margin_layout != nullptr) && capped == (container != nullptr)) {
        if (r.margin_layout)
            r.margin_layout->setContentsMargins(int(p.margin_left), int(p.margin_top), int(p.margin_right),
                                                int(p.margin_bottom));
        if (container && container->max_width != int(p.max_width)) container->set_max_width(int(p.max_width));
    } else {
        rewrap_node(r, node);
    }

    if (r.editor) style_text_editor(*r.editor, p, p.placeholder, node.text, false);
    if (r.combo) style_combo_box(*r.combo, p, node.options, node.selected);
    if (r.label) {
        QString text = QString::fromStdString(node.text);
        if (r.label->text() != text) {
            r.label->setText(text);
            r.label->update_tooltip();
        }
        r.label->text_color = QString::fromStdString(p.text_color);
        apply_label_style(*r.label);
    }
    if (r.media) {
        r.media->apply_node(p);
        r.media->set_source(p.media_source);
    }
    if (r.qr) {
        r.qr->props = p;
        r.qr->update();
        set_qr_text(*r.qr, p.data);
    }
    if (r.markdown) {
        r.markdown->apply_style(p);
        r.markdown->set_markdown(QString::fromStdString(node.text));
    }
    if (r.icon) {
        r.icon->set_fit(p.fit);
        r.icon->color = p.text_color;
        reload_icon_frame(*r.icon);
        r.icon->set_icon(p.source);
        if (r.icon->rotation != p.rotation) {
            r.icon->rotation = p.rotation;
            r.icon->update();
        }
    }
    apply_size_rule(r, p);
    if (!r.icon && !r.editor && !r.combo && !r.markdown) collapse(r, p.collapsed);

    if (DNode* parent = parent_record(r); parent && parent->box_layout) {
        // The index is -1 when the node does not sit in the parent's layout, and then there is no
        // stretch to set.
        int position = parent->box_layout->indexOf(r.outer);
        if (position >= 0) {
            // The cast is done again because the container found above was read before any
            // rewrapping.
            int stretch = parent->is_row && dynamic_cast<MaxWidthContainer*>(r.outer) ? 0 : int(r.grow);
            if (parent->box_layout->stretch(position) != stretch) parent->box_layout->setStretch(position, stretch);
            update_end_stretches(*parent);
        }
    }
    update_overlay(r, node);
}

}  // namespace Lumora
