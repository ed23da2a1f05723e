// Long lists: a column of many children in a scrolling box makes widgets only for the children near the
// view. The others hold their place with a spacer of their height, so the scroll extent and every
// position stay those of the whole list, and their nodes wait in the model's last tree: patches to them
// need no widget, and the widgets made later show the node as it is then.
#include <QApplication>
#include <QBoxLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpacerItem>
#include <QTimer>
#include <algorithm>
#include <cstdlib>

#include "lumora/desktop/view/desktop_view.h"
#include "lumora/desktop/widgets/box_widget.h"

namespace Lumora {

namespace {

// A spacer that counts as an item, so the box puts its spacing around it as around the widgets it
// stands for.
class ListPlaceholder : public QSpacerItem {
public:
    explicit ListPlaceholder(int height) : QSpacerItem(0, height, QSizePolicy::Minimum, QSizePolicy::Fixed) {}
    bool isEmpty() const override { return false; }
    void set_height(int height) {
        if (sizeHint().height() != height) changeSize(0, height, QSizePolicy::Minimum, QSizePolicy::Fixed);
    }
};

bool within(const std::string& path, const std::string& prefix) {
    return path.size() > prefix.size() && path.compare(0, prefix.size(), prefix) == 0 && path[prefix.size()] == '/';
}

// The node of the path in a render tree, or null.
const RenderNode* tree_node(const RenderNode* at, const std::string& path) {
    while (at && at->path != path) {
        const RenderNode* next = nullptr;
        for (const RenderNode& child : at->children)
            if (child.path == path || within(path, child.path)) {
                next = &child;
                break;
            }
        at = next;
    }
    return at;
}

// The height the box gives the item: nothing grows in a long list, so each item gets its preferred one.
int item_height(const QBoxLayout& layout, QLayoutItem& item) {
    int height = item.sizeHint().height();
    if (item.hasHeightForWidth()) {
        QMargins margins = layout.contentsMargins();
        int width = layout.geometry().width() - margins.left() - margins.right();
        if (width > 0) height = item.heightForWidth(width);
    }
    return std::clamp(height, item.minimumSize().height(), item.maximumSize().height());
}

constexpr int MAX_MADE_PER_PASS = 200;  // bounds one pass even where children have no height

}  // namespace

bool DesktopView::makes_long_list(const DNode& r, const RenderNode& node) {
    if (int(node.children.size()) < long_list_children || !r.box_layout || r.is_row || r.has_growing_child || r.label ||
        r.leading_items != 1 || r.box_layout->direction() != QBoxLayout::TopToBottom)
        return false;
    for (const RenderNode& child : node.children)
        if (!child.props.overlay.empty()) return false;
    bool scrolls = false;
    for (const DNode* up = &r; up && !scrolls; up = record_by_serial(up->parent_serial))
        scrolls = up->scroll_area && up->scroll_area->verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff;
    if (!scrolls || !app->last_tree()) return false;
    // Children without widgets are made later from the model's tree, so that tree must hold this node.
    const RenderNode* held = tree_node(app->last_tree(), node.path);
    return held && held->children.size() == node.children.size();
}

void DesktopView::fill_long_list(DNode& list, const RenderNode& node) {
    list.long_list = true;
    long_lists.push_back(list.serial);
    list.child_slots.reserve(node.children.size());
    for (const RenderNode& child : node.children) {
        auto* placeholder = new ListPlaceholder(0);
        list.child_slots.push_back(ChildSlot{nullptr, 0, true, placeholder, child.path, 0});
        list.box_layout->addItem(placeholder);
    }
    // The first screen is made now, from the first child's height, so the first frame shows it; the
    // pass after the layout corrects what that guess got wrong.
    realize_child(list, 0, &node.children[0]);
    QLayoutItem* first = list.box_layout->itemAt(list.leading_items);
    list.typical_height = std::max(1, first ? item_height(*list.box_layout, *first) : 1);
    for (ChildSlot& slot : list.child_slots)
        if (slot.placeholder) static_cast<ListPlaceholder*>(slot.placeholder)->set_height(list.typical_height);
    int screen = std::max(root ? root->height() : 0, MIN_WINDOW_HEIGHT) * 2;
    int step = list.typical_height + std::max(0, list.box_layout->spacing());
    int count = int(node.children.size());
    for (int i = 1; i < count && i * step < screen; ++i) realize_child(list, i, &node.children[std::size_t(i)]);
    realize_child(list, count - 1, &node.children.back());
}

void DesktopView::grow_long_list(DNode& list) {
    const RenderNode* held = app->last_tree() ? tree_node(app->last_tree(), list.path) : nullptr;
    if (list.long_list || list.floated_children > 0 || !held || !makes_long_list(list, *held)) return;
    list.long_list = true;
    long_lists.push_back(list.serial);
    for (ChildSlot& slot : list.child_slots)
        if (const DNode* child = record_by_serial(slot.serial)) slot.path = child->path;
    QLayoutItem* first =
        list.box_layout->count() > list.leading_items ? list.box_layout->itemAt(list.leading_items) : nullptr;
    list.typical_height = std::max(1, first && first->widget() ? item_height(*list.box_layout, *first) : 1);
    schedule_list_sync();
}

void DesktopView::insert_list_placeholder(DNode& list, int index, const RenderNode& node) {
    int slot = std::clamp(index, 0, int(list.child_slots.size()));
    auto* placeholder = new ListPlaceholder(list.typical_height);
    list.child_slots.insert(list.child_slots.begin() + slot, ChildSlot{nullptr, 0, true, placeholder, node.path, 0});
    list.box_layout->insertItem(layout_position(list, slot), placeholder);
    schedule_list_sync();
}

int DesktopView::remove_list_placeholder(const std::string& path) {
    std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return -1;
    DNode* list = find_record(path.substr(0, slash));
    if (!list || !list->long_list) return -1;
    for (std::size_t i = 0; i < list->child_slots.size(); ++i) {
        ChildSlot& slot = list->child_slots[i];
        if (!slot.placeholder || slot.path != path) continue;
        list->box_layout->removeItem(slot.placeholder);
        delete slot.placeholder;
        list->child_slots.erase(list->child_slots.begin() + std::ptrdiff_t(i));
        schedule_list_sync();
        return int(i);
    }
    return -1;
}

bool DesktopView::realize_child(DNode& list, int index, const RenderNode* node) {
    if (index < 0 || index >= int(list.child_slots.size())) return false;
    ChildSlot& slot = list.child_slots[std::size_t(index)];
    if (!slot.placeholder) return true;
    if (!node) {
        const RenderNode* column = app->last_tree() ? tree_node(app->last_tree(), list.path) : nullptr;
        if (!column) return false;
        const std::vector<RenderNode>& children = column->children;
        if (std::size_t(index) < children.size() && children[std::size_t(index)].path == slot.path) {
            node = &children[std::size_t(index)];
        } else {
            auto found = std::find_if(children.begin(), children.end(),
                                      [&](const RenderNode& child) { return child.path == slot.path; });
            if (found == children.end()) return false;
            node = &*found;
        }
    }
    const int height = slot.height;
    list.box_layout->removeItem(slot.placeholder);
    delete slot.placeholder;
    list.child_slots.erase(list.child_slots.begin() + index);
    QWidget* outer = create_subtree(*node, list.serial);
    place_child(list, outer, index, *node, find_record(node->path)->serial);
    ChildSlot& made = list.child_slots[std::size_t(index)];
    made.path = node->path;
    made.height = height;
    QWidget* holder = outer->parentWidget();
    if (holder && holder->isVisible()) outer->show();
    register_floats(*node);
    return true;
}

void DesktopView::drop_child(DNode& list, int index) {
    ChildSlot& slot = list.child_slots[std::size_t(index)];
    if (slot.placeholder || !slot.placed) return;
    DNode* child = record_by_serial(slot.serial);
    if (!child || child->bar.floating || child->side.floating) return;
    QWidget* outer = slot.outer;
    int position = list.box_layout->indexOf(outer);
    if (position < 0) return;
    QLayoutItem* item = list.box_layout->itemAt(position);
    int height = item_height(*list.box_layout, *item);
    erase_records(*child);
    delete list.box_layout->takeAt(position);
    auto* placeholder = new ListPlaceholder(height);
    list.box_layout->insertItem(position, placeholder);
    slot.outer = nullptr;
    slot.serial = 0;
    slot.placeholder = placeholder;
    slot.height = height;
    // Later, as removed widgets go: the widget may be the one whose event led here.
    outer->hide();
    outer->setParent(nullptr);
    outer->deleteLater();
}

int DesktopView::list_child_of(const DNode& list, const QWidget* widget) const {
    if (!widget) return -1;
    for (std::size_t i = 0; i < list.child_slots.size(); ++i) {
        const QWidget* outer = list.child_slots[i].outer;
        if (outer && (outer == widget || outer->isAncestorOf(widget))) return int(i);
    }
    return -1;
}

bool DesktopView::sync_long_list(DNode& list) {
    QWidget* holder = list.box_layout->parentWidget();
    if (!holder || !holder->isVisible()) return false;
    QScrollArea* area = nullptr;
    for (QWidget* up = holder; up && !area; up = up->parentWidget()) area = qobject_cast<QScrollArea*>(up);
    if (!area) return false;
    QWidget* viewport = area->viewport();
    const int view_top = holder->mapFrom(viewport, QPoint(0, 0)).y();
    const int view_height = viewport->height();
    const int margin = std::max(view_height / 2, 200);
    const int top = view_top - margin, bottom = view_top + view_height + margin;
    const int focused = list_child_of(list, QApplication::focusWidget());
    const int count = int(list.child_slots.size());
    const int spacing = std::max(0, list.box_layout->spacing());
    if (int width = list.box_layout->geometry().width(); width != list.measured_width) {
        // Heights measured at another width may not hold (text wraps anew): all count as unmeasured.
        list.measured_width = width;
        list.typical_height = 0;
        for (ChildSlot& slot : list.child_slots)
            if (slot.placeholder) slot.height = 0;
    }

    // Positions follow from the heights alone, the way the box stacks its items, so a pass needs no
    // layout of its own.
    std::vector<int> make, drop, heights;
    int y = list.box_layout->contentsMargins().top();
    for (int i = 0; i < count; ++i) {
        ChildSlot& slot = list.child_slots[std::size_t(i)];
        if (!slot.placed) continue;
        int height = 0;
        if (slot.placeholder) {
            height = slot.placeholder->sizeHint().height();
        } else {
            QLayoutItem* item = list.box_layout->itemAt(layout_position(list, i));
            if (!item || item->widget() != slot.outer)
                item = list.box_layout->itemAt(list.box_layout->indexOf(slot.outer));
            if (item) height = item_height(*list.box_layout, *item);
            slot.height = height;
            heights.push_back(height);
        }
        bool wanted = (y < bottom && y + height > top) || i == 0 || i == count - 1 ||
                      (focused >= 0 && std::abs(i - focused) <= 1);
        if (wanted && slot.placeholder && int(make.size()) < MAX_MADE_PER_PASS)
            make.push_back(i);
        else if (!wanted && !slot.placeholder)
            drop.push_back(i);
        y += height + spacing;
    }
    if (!heights.empty()) {
        std::nth_element(heights.begin(), heights.begin() + std::ptrdiff_t(heights.size() / 2), heights.end());
        int typical = std::max(1, heights[heights.size() / 2]);
        if (typical != list.typical_height) {
            list.typical_height = typical;
            for (ChildSlot& slot : list.child_slots)
                if (slot.placeholder && slot.height == 0)
                    static_cast<ListPlaceholder*>(slot.placeholder)->set_height(typical);
            list.box_layout->invalidate();
        }
    }
    if (make.empty() && drop.empty()) return false;
    std::uint64_t serial = list.serial;
    for (int i : drop) drop_child(list, i);
    for (int i : make) {
        DNode* same = record_by_serial(serial);
        if (!same || !realize_child(*same, i)) break;
    }
    // The new widgets take their places now, so that what looks at them next (the focus moving into
    // view, a paint) sees them where the spacers were.
    if (DNode* same = record_by_serial(serial); same && same->box_layout) same->box_layout->activate();
    return true;
}

void DesktopView::sync_long_lists() {
    if (syncing_lists || long_lists.empty()) return;
    syncing_lists = true;
    bool changed = false;
    std::vector<std::uint64_t> serials = long_lists;
    for (std::uint64_t serial : serials)
        if (DNode* list = record_by_serial(serial)) changed = sync_long_list(*list) || changed;
    syncing_lists = false;
    // Widgets just made may be taller or shorter than the spacers they replace: one more pass once
    // they are laid out.
    if (changed) schedule_list_sync();
}

void DesktopView::schedule_list_sync() {
    if (list_sync_pending || long_lists.empty() || !root) return;
    list_sync_pending = true;
    QTimer::singleShot(0, root, [this] {
        list_sync_pending = false;
        sync_long_lists();
    });
}

void DesktopView::prepare_focus_move() {
    QWidget* focused = QApplication::focusWidget();
    for (std::uint64_t serial : std::vector<std::uint64_t>(long_lists)) {
        DNode* list = record_by_serial(serial);
        int at = list ? list_child_of(*list, focused) : -1;
        if (at < 0) continue;
        bool made = false;
        for (int i : {at - 1, at + 1}) {
            DNode* same = record_by_serial(serial);
            if (same && i >= 0 && i < int(same->child_slots.size()) && same->child_slots[std::size_t(i)].placeholder)
                made = realize_child(*same, i) || made;
        }
        if (DNode* same = record_by_serial(serial); made && same && same->box_layout) same->box_layout->activate();
    }
}

}  // namespace Lumora
